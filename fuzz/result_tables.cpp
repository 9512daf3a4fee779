// libs: ky_widgets
// A JSON document taken as what the result, standings and lobby tables read
// from outside: {"Lobby": the online lobby rows (from the network), "Boats":
// up to eight boats with a name, a boat name, points, a place and a series
// rank (names come over the network in an online race), "Results": an
// event's results, "Champ": the split-screen series table, "Table": the
// championship standings in the saved data}. Every table is ticked, asked
// for every cell and drawn on the recording device. A cell text always fits
// its buffer (a lobby or online-standings field its 64 bytes) and the lobby
// keeps its points in descending order with its places 1, 2, ...
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyGameConfig.h"
#include "KyGameUtil.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyMultiEventStandingsTableEntity.h"
#include "KyNetGameLobbyTableEntity.h"
#include "KyNetGameStandingsTableEntity.h"
#include "KyNullGfx.h"
#include "KyParams.h"
#include "KyRaceResultsTableEntity.h"
#include "KySlalomResultsTableEntity.h"
#include "KySplitScreenTeamStandingsTableEntity.h"
#include "KyStorageManager.h"
#include "KyStuntResultsTableEntity.h"
#include "KyUI.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
class FuzzDriver final : public KyBoatDriver {
public:
    FuzzDriver(KyBoatEntity& boat, bool human) : KyBoatDriver(boat), m_human(human) {}
    void tick(float) override {}
    bool isHuman() const override { return m_human; }
    bool isLocal() const override { return true; }

private:
    bool m_human;
};

void askEveryCell(KyGameTableEntity& table, size_t limit) {
    KyParams tick;
    tick.addFloat(0.016f);
    table.getEventMap().dispatch("OnUITick", tick);
    const int32_t rows = table.getRowCount();
    for (int32_t r = -1; r <= rows; ++r) {
        for (int32_t c = -1; c <= int32_t(table.getColumns().size()); ++c)
            if (std::strlen(table.getCellText(r, c)) >= limit) std::abort();
        table.isRowHighlighted(r);
    }
    KyUI::instance()->setFocus(&table);
    KyUI::instance()->commitFocus(0.0f);
    for (int32_t button = 0; button < 6; ++button) {
        KyParams pad;
        pad.addInt(button % 2 == 0 ? 1 : button);
        pad.addBool(true);
        pad.addInt(0);
        table.getEventMap().dispatch("OnUIGamePad", pad);
    }
    table.onUIDraw(1.0f);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 16)) return 0;
    static bool ready = [] {
        KyNullGfx* gfx = KyNullGfx::create();
        gfx->init(nullptr);
        KyGfxSort::create()->init(false);
        KyGfxUtil::create()->init();
        KyUI::create()->setAuthoringSize(1620.0f, 1080.0f);
        KyStorageManager::create();
        KyGameUtil::create()->setCurrentMultiEventName("Champ");
        KyBoatManager::create();
        return true;
    }();
    (void)ready;
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromString(doc, std::string(reinterpret_cast<const char*>(data), size))) return 0;

    KyStorageManager* storage = KyStorageManager::instance();
    KyJsonContainer& game = storage->getGameData();
    game["NetGameLobbyTable"] = doc["Lobby"];
    game["ChampTable"] = doc["Champ"];
    game["GameData"]["Results"] = doc["Results"];
    storage->getUserData()["MultiEventData"]["Champ"]["Table"] = doc["Table"];
    KyGameConfig::current().teamRace = size % 2 == 1;

    std::vector<std::unique_ptr<KyBoatEntity>> boats;
    const KyJsonContainer& list = doc["Boats"];
    for (int i = 0; list.getType() == KyJsonContainer::kArray && i < list.size() && i < 8; ++i) {
        boats.push_back(std::make_unique<KyBoatEntity>());
        KyBoatEntity* b = boats.back().get();
        const KyJsonContainer& e = list[i];
        bool human = false;
        e["Human"].getValue(human);
        b->setDriver(std::make_unique<FuzzDriver>(*b, human));
        e["Name"].getValue(b->displayName);
        e["Boat"].getValue(b->boatName);
        e["Points"].getValue(b->race.points);
        e["Place"].getValue(b->race.place);
        e["Rank"].getValue(b->race.rank);
        e["Finished"].getValue(b->race.finished);
        e["DNF"].getValue(b->race.dnf);
        KyBoatManager::instance()->addBoat(b);
    }

    {
        KyNetGameLobbyTableEntity lobby;
        askEveryCell(lobby, 64);
        const auto& rows = lobby.getRows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i > 0 && rows[i].points > rows[i - 1].points) std::abort();
            if (std::string(rows[i].place) != std::to_string(i + 1)) std::abort();
            if (std::strlen(rows[i].platform) >= sizeof rows[i].platform) std::abort();
        }
        if (lobby.getSelectedRow() >= int32_t(rows.size())) std::abort();
        KyNetGameStandingsTableEntity standings;
        askEveryCell(standings, 64);
        KyRaceResultsTableEntity race;
        askEveryCell(race, KyGameTableEntity::kCellTextSize);
        KySlalomResultsTableEntity slalom;
        askEveryCell(slalom, KyGameTableEntity::kCellTextSize);
        KyStuntResultsTableEntity stunt;
        askEveryCell(stunt, KyGameTableEntity::kCellTextSize);
        KySplitScreenTeamStandingsTableEntity team;
        askEveryCell(team, KyGameTableEntity::kCellTextSize);
        KyMultiEventStandingsTableEntity champ;
        askEveryCell(champ, KyGameTableEntity::kCellTextSize);
    }
    for (auto& b : boats) KyBoatManager::instance()->removeBoat(b.get());
    KyGfxSort::instance()->flush();
    return 0;
}
