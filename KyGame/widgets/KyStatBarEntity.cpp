/*
 * Computes how far each layer of a boat's stat bar reaches, as a fraction from 0 to 1.
 * getLayerValue() asks getSourceBoat() for a name, a level and a maximum level, picks the level
 * that belongs to the layer, and has getStatValue() turn it into a fraction. The career and
 * split-screen sources are read afresh on each call, while the boat select source relies on what
 * the event handler stored last.
 */
#include "KyStatBarEntity.h"

#include "KyBasicProperty.h"
#include "KyGameConfig.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyParams.h"
#include "KyStaticIntEnumProperty.h"
#include "KyStaticStringEnumProperty.h"
#include "KyStorageManager.h"
#include "KyViewportContainerEntity.h"

#include <algorithm>

const KyTypeRecord KyStatBarEntity::kTypeRecord{"KyStatBarEntity", &KyBaseStatEntity::kTypeRecord};

namespace {
const KyStaticIntEnumProperty::Entry kKyStatBarSources[] = {
    {"Career", KyStatBarEntity::kCareer},
    {"SplitScreen", KyStatBarEntity::kSplitScreen},
    {"BoatSelect", KyStatBarEntity::kBoatSelect},
    {nullptr, 0},
};
// The position of a name is also its index into m_selectedLevels, so the order must match the
// levels in the "OnBoatSelectorBoatChange" event. A fifth name would need a fifth level there. The
// null entry ends the loop in getSourceBoat().
const char* const kKyStatBarStats[] = {"Accel", "Speed", "Handling", "Boost", nullptr};

// Accepts whole and fractional cells alike. For other types it leaves `out` alone, so the caller's
// default bound survives.
bool statBarNumber(const KyJsonContainer& v, float& out) {
    if (v.getType() == KyJsonContainer::kInt) {
        out = float(v.asInt());
        return true;
    }
    if (v.getType() == KyJsonContainer::kFloat) {
        out = v.asFloat();
        return true;
    }
    return false;
}
}  // namespace

KyStatBarEntity::KyStatBarEntity() : KyBaseStatEntity(kLayers) {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    using Color = KyBasicProperty<KyColor, KyProperty::kColor>;
    m_layers[kNext].color = KyColor{192, 192, 192, 255};
    m_layers[kFullPotential].color = KyColor{64, 64, 64, 255};
    m_layers[kEmpty].color = KyColor{0, 0, 0, 255};

    KyProperties& p = getProperties();
    p.add(new KyStaticIntEnumProperty("Data Source", m_source, kKyStatBarSources));
    p.add(new KyStaticStringEnumProperty("Stat", m_stat, kKyStatBarStats));
    p.add(new Bool("Normalize", m_normalize));
    p.add(new Bool("Clamp", m_clamp));
    p.add(new Color("Filled Color", m_layers[kFilled].color));
    addTickProperty(kFilled, "Filled Tick Mark");
    p.add(new Color("Clamped Color", m_layers[kClamped].color));
    addTickProperty(kClamped, "Clamped Tick Mark");
    p.add(new Color("Next Color", m_layers[kNext].color));
    p.add(new Color("Full Potential Color", m_layers[kFullPotential].color));
    p.add(new Color("Empty Color", m_layers[kEmpty].color));

    // The parameters are read in sequence: boat name, maximum level, then four stat levels. A
    // missing or mistyped one becomes an empty name or 0.
    getEventMap().registerHandler("OnBoatSelectorBoatChange", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        m_selectedBoat = in.verifyNextType(KyParams::kString) ? in.getString() : "";
        m_selectedMaxLevel = in.verifyNextType(KyParams::kInt) ? in.getInt() : 0;
        for (int32_t& level : m_selectedLevels) level = in.verifyNextType(KyParams::kInt) ? in.getInt() : 0;
    });
}

KyStatBarEntity::Boat KyStatBarEntity::getSourceBoat() const {
    Boat out;
    const KyGameUtil* util = KyGameUtil::instance();
    switch (m_source) {
        case kCareer: {
            const KyGameManager* game = KyGameManager::instance();
            const KyGameManager::Boat* boat = game ? game->findBoat(game->getCurrentBoatName()) : nullptr;
            if (!boat) break;
            out.name = boat->name;
            out.level = boat->getStatLevel(m_stat);
            out.maxLevel = boat->maxStatLevel;
            break;
        }
        case kSplitScreen: {
            int32_t viewport = 0;
            KyViewportContainerEntity::findViewport(this, viewport);
            if (KyStorageManager* storage = KyStorageManager::instance()) {
                const KyJsonContainer& data = storage->getGameData();
                const KyJsonContainer& players = data["SplitScreenConfig"];
                if (players.getType() == KyJsonContainer::kArray && viewport >= 0 && viewport < players.size()) {
                    const KyJsonContainer& name = players[viewport]["Boat"];
                    if (name.getType() == KyJsonContainer::kString) out.name = name.asString();
                }
            }
            out.level = util ? util->getMaxStatLevelForDifficulty(KyGameConfig::current().difficulty) : 0;
            // Levels count from 0, so with 10 levels the highest is 9.
            out.maxLevel = util ? util->getNumBoatStatLevels() - 1 : 0;
            break;
        }
        case kBoatSelect: {
            out.name = m_selectedBoat;
            out.maxLevel = m_selectedMaxLevel;
            for (int32_t i = 0; kKyStatBarStats[i]; ++i)
                if (m_stat == kKyStatBarStats[i]) out.level = m_selectedLevels[i];
            break;
        }
        default:
            break;
    }
    return out;
}

float KyStatBarEntity::getStatValue(const std::string& boat, int32_t level) const {
    const KyGameUtil* util = KyGameUtil::instance();
    if (!util) return 0.0f;
    float s = 0.0f;
    if (!util->getBoatStatValue(boat, float(level), m_stat, s)) s = 0.0f;
    float lo = 0.0f, hi = util->getMaxBoatStatValue();
    if (m_normalize) {
        const int32_t levels = util->getNumBoatStatLevels();
        // Spreads the levels evenly over the difficulties, rounding down. With 10 levels and 3
        // difficulties, levels 0 to 3 give tier 0, 4 to 6 tier 1 and 7 to 9 tier 2. The product is
        // taken in 64 bits so that a large level cannot overflow.
        const int64_t tier = levels > 0 ? int64_t(level) * util->getNumDifficulties() / levels : 0;
        const KyJsonContainer& ranges = util->getDatabase("ConstantDB")["Game"]["BoatStatRanges"];
        if (ranges.getType() == KyJsonContainer::kArray && tier >= 0 && tier < ranges.size()) {
            const KyJsonContainer& range = ranges[int(tier)];
            if (range.getType() == KyJsonContainer::kArray) {
                if (range.size() > 0) statBarNumber(range[0], lo);
                if (range.size() > 1) statBarNumber(range[1], hi);
            }
        }
    }
    // The two early returns leave the division only for lo < s < hi, so an empty range cannot
    // divide by zero. For a range of 20 to 60, a value of 30 gives 0.25.
    if (s <= lo) return 0.0f;
    if (s >= hi) return 1.0f;
    return (s - lo) / (hi - lo);
}

float KyStatBarEntity::getLayerValue(int32_t index) const {
    if (index == kEmpty) return 1.0f;
    if (index < kFilled || index > kEmpty) return 0.0f;
    const Boat b = getSourceBoat();
    switch (index) {
        case kFilled: {
            int32_t level = b.level;
            // With level 6 and a cap of 4, this layer stops at level 4 while kClamped reaches
            // level 6, so the difference is what the cap holds back.
            if (m_clamp) level = std::min(level, KyGameConfig::current().statLevelCap);
            return getStatValue(b.name, level);
        }
        case kClamped:
            return getStatValue(b.name, b.level);
        case kNext:
            // The test against INT32_MAX keeps the increment from overflowing. At the maximum
            // level the next level is the current one, so this layer adds nothing beyond kClamped.
            return getStatValue(b.name, std::min(b.level < INT32_MAX ? b.level + 1 : b.level, b.maxLevel));
        default:
            return getStatValue(b.name, b.maxLevel);
    }
}
