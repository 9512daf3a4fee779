/*
 * Lets the player pick boat, driver and skin for a quick race. Loading restores the remembered
 * indices, builds a skin table per boat and then makes the selections; the preview queries and the
 * skin strip read that table through one shared skin index. Accepting writes the full choice to
 * the game data under "QuickRaceConfig", while release stores just the indices under
 * "QuickRaceBoatSelector" for the next visit. The strip callbacks handle the skin strip here and
 * pass other strips to the base.
 */
#include "KyQuickRaceBoatSelectorEntity.h"

#include "KyGameConfig.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyParams.h"
#include "KyRand.h"
#include "KyScriptComponent.h"
#include "KyScriptRef.h"
#include "KyStorageManager.h"

#include <algorithm>

const KyTypeRecord KyQuickRaceBoatSelectorEntity::kTypeRecord{"KyQuickRaceBoatSelectorEntity",
                                                              &KyBoatSelectorBaseEntity::kTypeRecord};

namespace {
bool ownedForQuickRace(const char* database, const std::string& name) {
    const KyGameUtil* util = KyGameUtil::instance();
    if (!util) return false;
    const KyJsonContainer& flag = util->getDatabase(database)[name.c_str()]["Owned QuickRace"];
    // A flag that is absent or not a bool counts as not owned.
    return flag.getType() == KyJsonContainer::kBool && flag.asBool();
}

// Leaves the output alone on failure, so the caller's default stands when nothing usable is
// stored.
bool storedIndex(const char* key, int32_t& out) {
    KyStorageManager* storage = KyStorageManager::instance();
    if (!storage) return false;
    const KyJsonContainer& data = static_cast<const KyJsonContainer&>(storage->getGameData());
    const KyJsonContainer& v = data["QuickRaceBoatSelector"][key];
    if (v.getType() != KyJsonContainer::kInt) return false;
    out = v.asInt();
    return true;
}
}  // namespace

KyQuickRaceBoatSelectorEntity::KyQuickRaceBoatSelectorEntity() {
    m_script->addInputPlug("SelectNextSkin", KyParamDecl(), [this](const KyParams&) {
        stepSkin(1);
        return KyRetVal::none();
    });
    m_script->addInputPlug("SelectPrevSkin", KyParamDecl(), [this](const KyParams&) {
        stepSkin(-1);
        return KyRetVal::none();
    });
    m_script->addRef("SkinThumbList", &KyBoatSelectorThumbListEntity::kTypeRecord);
}

void KyQuickRaceBoatSelectorEntity::onPostLoad() {
    KyBoatSelectorBaseEntity::onPostLoad();
    bindStrip("SkinThumbList");
    const KyGameUtil* util = KyGameUtil::instance();
    m_statCap = util ? util->getMaxStatLevelForDifficulty(KyGameConfig::current().difficulty) : 0;

    const KyGameManager* game = KyGameManager::instance();
    // The profile's boat and driver are the defaults; stored indices replace them below.
    int32_t boat = indexOf(m_boatNames, game ? game->getCurrentBoatName() : std::string());
    int32_t driver = indexOf(m_driverNames, game ? game->getCurrentDriverName() : std::string());
    storedIndex("BoatIndex", boat);
    storedIndex("DriverIndex", driver);
    storedIndex("SkinIndex", m_skinIndex);
    buildSkinTable();
    // Entry 0 is the boat's own look, so the size less one is the highest valid index: 5
    // quick-race skins make 6 entries, 0 to 5. The first boat's list stands for the others.
    const int32_t quickSkins = m_skins.empty() ? 0 : int32_t(m_skins.begin()->second.size()) - 1;
    // The stored index may come from a longer skin list, so it is clamped once the table exists.
    m_skinIndex = std::clamp(m_skinIndex, 0, std::max(0, quickSkins));
    m_entrySkinIndex = m_skinIndex;
    // Selections come last, when the skin index and table are ready for preview queries.
    selectBoat(boat);
    selectDriver(driver);
}

// Gives each boat its own look at index 0, then the quick-race skins in database order. A boat the
// profile lacks still gets a default entry, which keeps the indices aligned between boats; without
// a game utility the list ends there.
void KyQuickRaceBoatSelectorEntity::buildSkinTable() {
    m_skins.clear();
    const KyGameUtil* util = KyGameUtil::instance();
    const KyGameManager* game = KyGameManager::instance();
    for (const std::string& name : m_boatNames) {
        Skin own;
        if (const KyGameManager::Boat* boat = game ? game->findBoat(name) : nullptr) {
            own.decal = boat->decalName;
            own.number = boat->decalNumber;
            own.colors[0] = boat->color1;
            own.colors[1] = boat->color2;
            own.colors[2] = boat->color3;
        }
        m_skins[name].push_back(own);
    }
    if (!util) return;
    const KyJsonContainer& names = util->getDatabase("ConstantDB")["Names"]["QuickRaceSkins"];
    for (int i = 0; i < names.size(); ++i) {
        std::string skinName;
        names[i].getValue(skinName);
        Skin skin;
        util->getSkinNames(skinName, skin.decal, skin.colors[0], skin.colors[1], skin.colors[2]);
        for (const std::string& boat : m_boatNames) {
            // Drawn per boat as well as per skin, and kept in the table so that the preview and
            // the accepted configuration show the same number.
            skin.number = KyRand::global().range(20, 100);
            m_skins[boat].push_back(skin);
        }
    }
}

void KyQuickRaceBoatSelectorEntity::onPreRelease() {
    KyStorageManager* storage = KyStorageManager::instance();
    if (!storage) return;
    KyJsonContainer& memory = storage->getGameData()["QuickRaceBoatSelector"];
    if (memory.getType() != KyJsonContainer::kObject) memory.makeObject();
    // A negative index means no selection and is not written, so an earlier stored value survives.
    if (m_boatIndex >= 0) memory["BoatIndex"].putValue(m_boatIndex);
    if (m_driverIndex >= 0) memory["DriverIndex"].putValue(m_driverIndex);
    memory["SkinIndex"].putValue(m_skinIndex);
}

const std::vector<KyQuickRaceBoatSelectorEntity::Skin>& KyQuickRaceBoatSelectorEntity::getSkins(
    const std::string& boat) const {
    // Static, so the returned reference stays valid for a boat without a table entry.
    static const std::vector<Skin> none;
    const auto it = m_skins.find(boat);
    return it == m_skins.end() ? none : it->second;
}

// The pointer leads into the skin table and must not be kept across buildSkinTable; it is null
// when the shared index does not fit the boat's list.
const KyQuickRaceBoatSelectorEntity::Skin* KyQuickRaceBoatSelectorEntity::currentSkin(const std::string& boat) const {
    const std::vector<Skin>& skins = getSkins(boat);
    return m_skinIndex >= 0 && m_skinIndex < int32_t(skins.size()) ? &skins[size_t(m_skinIndex)] : nullptr;
}

void KyQuickRaceBoatSelectorEntity::stepSkin(int32_t delta) {
    const int32_t k = int32_t(getSkins(getBoatName()).size());
    if (k < 1) return;
    // The remainder in C++ takes the sign of the dividend, hence the added k: with 6 skins,
    // stepping back from 0 gives (-1 + 6) % 6 = 5.
    m_skinIndex = ((m_skinIndex + delta) % k + k) % k;
}

// Either source can unlock: the base's own rule or the database's quick-race flag.
bool KyQuickRaceBoatSelectorEntity::isBoatLocked(const std::string& boat) const {
    return KyBoatSelectorBaseEntity::isBoatLocked(boat) && !ownedForQuickRace("BoatDB", boat);
}

bool KyQuickRaceBoatSelectorEntity::isDriverLocked(const std::string& driver) const {
    return KyBoatSelectorBaseEntity::isDriverLocked(driver) && !ownedForQuickRace("DriverDB", driver);
}

// Each boat shows the same stats, all at the cap read from the difficulty on load. Levels count
// from 0, so 6 levels give a maximum of 5.
KyBoatSelectorBaseEntity::Stats KyQuickRaceBoatSelectorEntity::getBoatStats(const std::string&) const {
    const KyGameUtil* util = KyGameUtil::instance();
    Stats s;
    s.maxLevel = util ? util->getNumBoatStatLevels() - 1 : 0;
    s.accel = s.speed = s.handling = s.boost = m_statCap;
    return s;
}

// Without a current skin both outputs keep the caller's values.
void KyQuickRaceBoatSelectorEntity::getBoatDecal(const std::string& boat, std::string& decal, int32_t& number) const {
    if (const Skin* skin = currentSkin(boat)) {
        decal = skin->decal;
        number = skin->number;
    }
}

void KyQuickRaceBoatSelectorEntity::getBoatColors(const std::string& boat, std::string colors[3]) const {
    if (const Skin* skin = currentSkin(boat))
        for (int i = 0; i < 3; ++i) colors[i] = skin->colors[i];
}

void KyQuickRaceBoatSelectorEntity::accept() {
    KyStorageManager* storage = KyStorageManager::instance();
    // An incomplete selection leaves the previous configuration in place.
    if (!storage || m_boatIndex < 0 || m_driverIndex < 0) return;
    KyJsonContainer& config = storage->getGameData()["QuickRaceConfig"];
    config.makeObject();
    const std::string boat = getBoatName();
    config["BoatName"].putValue(boat);
    config["DriverName"].putValue(getDriverName());
    // A default skin stands in when the index has no entry, so each key is still written.
    Skin skin;
    if (const Skin* current = currentSkin(boat)) skin = *current;
    config["DecalName"].putValue(skin.decal);
    config["DecalNumber"].putValue(skin.number);
    config["Color1"].putValue(skin.colors[0]);
    config["Color2"].putValue(skin.colors[1]);
    config["Color3"].putValue(skin.colors[2]);
}

// Returns to the clamped index found on load.
void KyQuickRaceBoatSelectorEntity::onRevert() { m_skinIndex = m_entrySkinIndex; }

bool KyQuickRaceBoatSelectorEntity::isStrip(const KyBoatSelectorThumbListEntity* strip) const {
    // Strips are matched by address; testing for null first keeps a null strip from matching an
    // unset reference.
    return strip && strip == m_script->getRef("SkinThumbList")->getRefEntity<KyBoatSelectorThumbListEntity>();
}

int32_t KyQuickRaceBoatSelectorEntity::getItemCount(const KyBoatSelectorThumbListEntity* strip) const {
    if (isStrip(strip)) return int32_t(getSkins(getBoatName()).size());
    return KyBoatSelectorBaseEntity::getItemCount(strip);
}

int32_t KyQuickRaceBoatSelectorEntity::getSelectedIndex(const KyBoatSelectorThumbListEntity* strip) const {
    if (isStrip(strip)) return m_skinIndex;
    return KyBoatSelectorBaseEntity::getSelectedIndex(strip);
}

bool KyQuickRaceBoatSelectorEntity::isItemLocked(const KyBoatSelectorThumbListEntity* strip, int32_t index) const {
    if (isStrip(strip)) return false;
    return KyBoatSelectorBaseEntity::isItemLocked(strip, index);
}

void KyQuickRaceBoatSelectorEntity::onItemSelected(const KyBoatSelectorThumbListEntity* strip, int32_t index) {
    if (!isStrip(strip)) {
        KyBoatSelectorBaseEntity::onItemSelected(strip, index);
        return;
    }
    // An index outside the current boat's list is ignored, which keeps the shared index valid for
    // the lookups.
    if (index >= 0 && index < int32_t(getSkins(getBoatName()).size())) m_skinIndex = index;
}
