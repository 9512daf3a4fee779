/*
 * Builds a traffic vehicle type from its JSON entry: loads the models and coronas with their
 * placements, grows one box around them and settles the draw distance. Construction does all the
 * loading; the KyTrafficModel objects sharing the set then read its records. The entry is kept
 * too, because each of them picks its paint from it later.
 */
#include "KyTrafficModelSet.h"

#include "KyConfigManager.h"
#include "KyDataUtil.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyMathUtil.h"

#include <cfloat>

namespace {
constexpr float kTrafficDegToRad = 3.14159265358979f / 180.0f;

// The translation is set after the rotation is built, so Position is an offset in the vehicle's
// frame that Rotation does not turn.
KyMatrix trafficPlacement(const KyJsonContainer& data) {
    KyVector3 position, rotation;
    KyDataUtil::getValue(data["Position"], position);
    KyDataUtil::getValue(data["Rotation"], rotation);
    KyMatrix m = KyMathUtil::eulerAnglesToMatrix(rotation * kTrafficDegToRad);
    m.setTranslation(position);
    return m;
}
}  // namespace

KyTrafficModelSet::KyTrafficModelSet(const std::string& name) : m_name(name) {
    const KyGameUtil* util = KyGameUtil::instance();
    load(util ? util->getDatabase("TrafficDB")[name.c_str()] : KyJsonContainer::null);
}

KyTrafficModelSet::KyTrafficModelSet(const std::string& name, const KyJsonContainer& entry) : m_name(name) {
    load(entry);
}

const KyJsonContainer& KyTrafficModelSet::getEntry() const { return m_entry ? *m_entry : KyJsonContainer::null; }

void KyTrafficModelSet::load(const KyJsonContainer& entry) {
    m_entry = std::make_unique<KyJsonContainer>(entry);
    m_bounds = KyAabb();
    // Stands when the entry gives no distance, which leaves the vehicle without a practical limit.
    m_drawDistance = FLT_MAX;
    KyDataUtil::getValue(entry["Draw Distance"], m_drawDistance);
    const KyJsonContainer& models = entry["Models"];
    for (int i = 0; models.getType() == KyJsonContainer::kArray && i < models.size() && i < kMaxRecords; ++i) {
        auto record = std::make_unique<ModelRecord>();
        record->placement = trafficPlacement(models[i]);
        std::string model;
        KyDataUtil::getValue(models[i]["Model"], model);
        record->instance.setModelAsset(model);
        const KyAabb box = record->instance.getAabb();
        // The model's box goes through its placement first, so the total is in the vehicle's
        // frame.
        m_bounds.add(KyAabb(box, record->placement));
        m_models.push_back(std::move(record));
    }
    const KyJsonContainer& coronas = entry["Coronas"];
    for (int i = 0; coronas.getType() == KyJsonContainer::kArray && i < coronas.size() && i < kMaxRecords; ++i) {
        const KyJsonContainer& c = coronas[i];
        auto record = std::make_unique<CoronaRecord>();
        record->placement = trafficPlacement(c);
        KyCorona& corona = record->corona;
        KyDataUtil::getValue(c["DrawDist"], corona.drawDistance);
        // Converted only when the key was read; otherwise the corona's default would be scaled
        // too.
        if (KyDataUtil::getValue(c["ConeAngle"], corona.coneAngle)) corona.coneAngle *= kTrafficDegToRad;
        if (KyDataUtil::getValue(c["PenumbraAngle"], corona.penumbraAngle)) corona.penumbraAngle *= kTrafficDegToRad;
        KyDataUtil::getValue(c["TextureColor"], corona.color);
        KyDataUtil::getValue(c["TextureSize"], corona.size);
        std::string texture;
        KyDataUtil::getValue(c["TextureName"], texture);
        corona.loadTexture(texture);
        // Traffic lights draw wherever their cone and distance allow.
        corona.cheap = true;
        // Only the corona's position counts, not the size of its glow.
        m_bounds.add(record->placement.getTranslation());
        m_coronas.push_back(std::move(record));
    }
    KyConfigManager* config = KyConfigManager::instance();
    // Comes last so that it overrides both the entry's distance and the DrawDist values read
    // above.
    const bool* highQuality = config ? config->findBool("HighQualityScreenShots") : nullptr;
    if (highQuality && *highQuality) {
        m_drawDistance = FLT_MAX;
        for (auto& record : m_coronas) record->corona.drawDistance = FLT_MAX;
    }
}

// Afterwards getEntry() falls back to the null container, while the bounds and draw distance keep
// their values.
void KyTrafficModelSet::clear() {
    m_models.clear();
    m_coronas.clear();
    m_name.clear();
    m_entry.reset();
}
