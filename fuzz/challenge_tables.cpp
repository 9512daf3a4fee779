// libs: ky_widgets
// A JSON document taken as what the challenge screen's tables read from the
// network: {"Rows": leaderboard rows [{"Rank", "Value", "Tag", "Id"}],
// "Status": the query's status, "RowCount", "Player": the player's id,
// "Participants": a "ChallengeParticipants" document}. The leaderboard
// draws the rows and the participants table the document on the recording
// device. The leaderboard shows at most "RowCount" lines (none below 1),
// each row once, and at most one highlighted line per player row.
#include "KyChallengeLeaderboardEntity.h"
#include "KyChallengeParticipantsEntity.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyNullGfx.h"
#include "KyStorageManager.h"
#include "KyUI.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 16)) return 0;
    static bool ready = [] {
        KyNullGfx* gfx = KyNullGfx::create();
        gfx->init(nullptr);
        KyGfxSort::create()->init(false);
        KyGfxUtil::create()->init();
        KyUI::create()->setAuthoringSize(1620.0f, 1080.0f);
        KyStorageManager::create();
        return true;
    }();
    (void)ready;
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromString(doc, std::string(reinterpret_cast<const char*>(data), size))) return 0;

    std::vector<KyLeaderboardManager::Row> rows;
    const KyJsonContainer& list = doc["Rows"];
    for (int i = 0; list.getType() == KyJsonContainer::kArray && i < list.size() && i < 256; ++i) {
        KyLeaderboardManager::Row r;
        list[i]["Rank"].getValue(r.rank);
        list[i]["Value"].getValue(r.value);
        list[i]["Tag"].getValue(r.gamerTag);
        list[i]["Id"].getValue(r.gamerId);
        rows.push_back(r);
    }
    int status = 1, rowCount = 10;
    std::string player;
    doc["Status"].getValue(status);
    doc["RowCount"].getValue(rowCount);
    doc["Player"].getValue(player);

    const std::vector<int32_t> order = KyChallengeLeaderboardEntity::buildRowOrder(rows, rowCount, player);
    if (order.size() > size_t(rowCount < 0 ? 0 : rowCount) || order.size() > rows.size()) std::abort();
    std::set<int32_t> seen;
    for (int32_t i : order)
        if (i < 0 || size_t(i) >= rows.size() || !seen.insert(i).second) std::abort();

    {
        KyChallengeLeaderboardEntity board;
        KyJsonContainer count;
        count.putValue(rowCount);
        board.findProperty("RowCount")->setValue(count, false);
        board.drawResult(status, rows, 1.0f);
        if (status == 1 && !rows.empty() && board.getDrawnRows().size() != order.size()) std::abort();
    }
    KyStorageManager::instance()->getGameData()["ChallengeParticipants"] = doc["Participants"];
    {
        KyChallengeParticipantsEntity participants;
        participants.drawRows(1.0f);
    }
    KyGfxSort::instance()->submitFrame();
    KyGfxSort::instance()->flush();
    return 0;
}
