// libs: ky_widgets
// The statistics screen's rows over any "Stats" section a user document can
// bring back, with any "Tracks" sheet. The input's parts, split at lines
// "%%": the user document as JSON (its "Stats" is read) and the "Tracks"
// sheet as tab-separated text. The table loads its rows from the running
// profile, statistics and sheet as the screen does, then scrolls by pad and
// drag. No row may run past the value limit, the rows must hold every group
// and one row per track, and the scroll must stay inside the rows.
#include "KyEventManager.h"
#include "KyGameManager.h"
#include "KyGameStatsEntity.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KySheetFuzz.h"
#include "KyStatsManager.h"
#include "KyStorageManager.h"
#include "KyStringDB.h"
#include "KyUI.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
struct StatsWorld {
    StatsWorld() {
        KyEventManager::create();
        KyStorageManager::create();
        KyStringDB::create();
        KyUI::create()->setAuthoringSize(1620.0f, 1080.0f);
        KyGameUtil* util = KyGameUtil::create();
        KyJsonReader reader;
        KyJsonContainer doc;
        reader.loadFromString(doc, R"({"Names": {"Boats": ["BoatA", "Boat%sB"], "Drivers": ["DriverMale"]},
            "Leveling": [{"Experience": 0}, {"Experience": 100, "SkillPoints": 1}]})");
        util->setDatabase("ConstantDB", doc);
        reader.loadFromString(doc, R"({"BoatA": {"Owned Career": true}, "Boat%sB": {}})");
        util->setDatabase("BoatDB", doc);
        reader.loadFromString(doc, R"([["Name", "Hidden", "Owned"], ["Chicken", 0, 1], ["Anchor", 0, 0]])");
        util->setSheet("Decals", doc);
        KyStatsManager::create();
        KyGameManager::create();
    }
};

void statsRowsCheck(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static StatsWorld world;
    std::vector<std::string> parts = splitParts(std::string(reinterpret_cast<const char*>(data), size));
    parts.resize(2);
    KyJsonContainer& user = KyStorageManager::instance()->getUserData();
    user.clear();
    KyJsonReader reader;
    if (!reader.loadFromString(user, parts[0])) user.clear();
    KyGameUtil::instance()->setSheet("Tracks", sheetRows(parts[1]));
    KyGameManager::instance()->loadProfile();

    KyGameStatsEntity table;
    table.onPostLoad();
    const KyGameStatsEntity::Sources sources = KyGameStatsEntity::gatherSources();
    const std::vector<KyGameStatsEntity::Row>& rows = table.getRows();
    statsRowsCheck(rows.size() == 24 + sources.tracks.size());
    for (const KyGameStatsEntity::Row& row : rows) {
        statsRowsCheck(row.value.size() <= KyGameStatsEntity::kMaxText);
        if (row.label.empty()) statsRowsCheck(row.value.empty());
    }

    for (int i = 0; i < 8; ++i) {
        table.onUIGamePad(int32_t(data[i % (size ? size : 1)] % 3), true);
        table.onUITouch(0, i % 3, KyVector2(0.01f * float(i), 0.1f * float(i)));
        table.onUITick(0.25f);
        statsRowsCheck(std::isfinite(table.getOffset()));
        statsRowsCheck(table.getTargetOffset() >= 0.0f && table.getTargetOffset() <= table.getMaxOffset());
    }
    table.onPreRelease();
    return 0;
}
