// libs: ky_games
// User documents as a save or a cloud copy brings them back, read by the
// career profile and the statistics: any "Game" and "Stats" content loads,
// takes a finished race on top, saves and reads back; the profile saved
// from the reread document is the one saved before it.
#include "KyEventManager.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyStatsManager.h"
#include "KyStorageManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
// Built once, by the static in the entry point, so these managers and tables stay up for the whole
// process while the user document changes with each input. The tables go in before the statistics
// and game managers are created, so both find them from the start.
struct World {
    World() {
        KyEventManager::create();
        KyStorageManager::create();
        KyGameUtil* util = KyGameUtil::create();
        KyJsonReader reader;
        KyJsonContainer doc;
        reader.loadFromString(doc, R"({"Names": {"Boats": ["BoatA", "BoatB"], "Drivers": ["DriverMale"]},
            "Leveling": [{"Experience": 0}, {"Experience": 100, "Currency": 500, "SkillPoints": 1}],
            "Games": {"MoneyScale": [1, 0.5], "ExpScale": [1, 0.5]}})");
        util->setDatabase("ConstantDB", doc);
        reader.loadFromString(doc, R"({"BoatA": {"DefaultSkin": "S", "Owned Career": true}})");
        util->setDatabase("BoatDB", doc);
        // The first row names the columns: Chicken has Hidden 0 and Owned 1, Anchor has 0 for
        // both.
        reader.loadFromString(doc, R"([["Name", "Hidden", "Owned"], ["Chicken", 0, 1], ["Anchor", 0, 0]])");
        util->setSheet("Decals", doc);
        reader.loadFromString(doc, R"([["Series", "Event", "Type", "EXP", "Boss"], ["S1", "E1", "Race", 100, 0]])");
        util->setSheet("Events", doc);
        KyStatsManager::create();
        KyGameManager::create();
    }
};

// Takes the stored "Game" section through the game manager and back, and returns it by value, so a
// later change to the user document leaves an earlier result as it was.
KyJsonContainer savedProfile(KyStorageManager& storage) {
    KyGameManager::instance()->loadProfile();
    KyGameManager::instance()->saveProfile();
    return static_cast<const KyJsonContainer&>(storage.getUserData())["Game"];
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    KyStorageManager& storage = *KyStorageManager::instance();
    KyJsonContainer& user = storage.getUserData();
    // The document belongs to the storage manager, which outlives the run, so the previous input's
    // content has to go first.
    user.clear();
    KyJsonReader reader;
    if (!reader.loadFromString(user, std::string(reinterpret_cast<const char*>(data), size))) return 0;

    // The result is dropped: this pass is here to have the input's own "Game" content loaded and
    // saved before a race is added.
    savedProfile(storage);
    KyRaceTotals totals;
    totals.finished = true;
    // Gives a place from 0 to 3; an input of 10 bytes gives 2.
    totals.place = int32_t(size % 4);
    totals.time = 61.5f;
    totals.boat = "BoatA";
    totals.stunts = {{"Flip", 2}};
    // Both calls take the same totals under "E1", the one event in the sheet above.
    KyStatsManager::instance()->recordStuntResult("E1", totals);
    KyStatsManager::instance()->addMultiplayerResult("E1", totals);
    const KyJsonContainer before = savedProfile(storage);

    KyArray<uint8_t> blob;
    // A document that cannot be written ends the run quietly, but one that was written has to read
    // back.
    if (!KyStorageManager::writeBlob(user, blob)) return 0;
    KyJsonContainer reread;
    if (!KyStorageManager::readBlob(blob.data(), uint32_t(blob.size()), reread)) std::abort();
    // Since user is a reference, this replaces the document the managers work on, and the next
    // savedProfile starts from the reread data.
    user = reread;
    if (savedProfile(storage) != before) std::abort();
    // Checked after the profile has been loaded and saved once more, so a profile save that
    // changed "Stats" would also stop here.
    if (static_cast<const KyJsonContainer&>(user)["Stats"] != reread["Stats"]) std::abort();
    return 0;
}
