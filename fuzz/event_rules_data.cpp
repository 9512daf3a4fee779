// libs: ky_games
// Event data from the content and the front end, as one text: the "Tracks"
// spreadsheet's tab-separated text, a line "%%", then JSON with the track's
// name ("Track"), an event's "Criteria" and "Opponents" and a split-screen
// "StartingGrid".
// The sheet is read as the game reads a sheet (baked, loaded, its rows
// copied). Any text must give an elimination time, places within
// 1 .. targets + 1, results rows for every target with an opponent and the player, and a
// rotated grid whose positions stay in their blocks.
#include "KySheetFuzz.h"
#include "KyArray.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyEliminationGame.h"
#include "KyGameConfig.h"
#include "KyGameSetup.h"
#include "KyFastContainerWriter.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyRacer.h"
#include "KySplitScreenGameMode.h"
#include "KySpreadsheetAsset.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class Player final : public KyRacer {
public:
    const std::string& getName() const override { return m_name; }
    KyMatrix getWorldTransform() const override { return KyMatrix(); }
    void setWorldTransform(const KyMatrix&) override {}
    KyTrackSector* getCurrentSector() const override { return nullptr; }
    int32_t getCheckpointIndex() const override { return 0; }
    void setCheckpointIndex(int32_t) override {}
    bool isHuman() const override { return true; }
    bool isAi() const override { return false; }

private:
    std::string m_name = "Player";
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> parts = splitParts(text);
    const KyJsonContainer tracks = sheetRows(parts[0]);
    KyJsonContainer doc;
    KyJsonReader reader;
    if (parts.size() < 2 || !reader.loadFromString(doc, parts[1])) doc.clear();

    std::string track;
    doc["Track"].getValue(track);
    KyEliminationGame::readEliminationTime(tracks, track);
    // Every track the sheet names reads some time, its row's or the default.
    for (int r = 1; tracks.getType() == KyJsonContainer::kArray && r < tracks.size() && r < 64; ++r)
        for (int c = 0; c < tracks[r].size() && c < 8; ++c)
            if (tracks[r][c].getType() == KyJsonContainer::kString)
                KyEliminationGame::readEliminationTime(tracks, tracks[r][c].asString());

    const KyJsonContainer& criteria = doc["Criteria"];
    const int32_t n = criteria.getType() == KyJsonContainer::kArray ? criteria.size() : 0;
    Player player;
    doc["Misses"].getValue(player.race.gatesMissed);
    doc["Score"].getValue(player.race.stuntScore);
    float time = 0.0f;
    doc["Time"].getValue(time);
    player.race.raceTime = time;
    const int32_t slalom = KyGameSetup::computeSlalomPlace(criteria, player.race.gatesMissed, time);
    const int32_t stunt = KyGameSetup::computeStuntPlace(criteria, player.race.stuntScore);
    if (slalom < 1 || slalom > n + 1 || stunt < 1 || stunt > n + 1) std::abort();
    // A target gets its row when an opponent stands for it; the player's row follows.
    KyGameConfig& config = KyGameConfig::current();
    config.opponents.clear();
    const KyJsonContainer& names = doc["Opponents"];
    for (int i = 0; names.getType() == KyJsonContainer::kArray && i < names.size() && i < 16; ++i)
        config.opponents.push_back({names[i].getType() == KyJsonContainer::kString ? names[i].asString() : "", 0.0f});
    const int32_t rows = std::min(n, int32_t(config.opponents.size())) + 1;
    KyJsonContainer results;
    KyGameSetup::buildSlalomResults(criteria, &player, results);
    if (results.size() != rows) std::abort();
    KyGameSetup::buildStuntResults(criteria, &player, results);
    if (results.size() != rows) std::abort();

    KyJsonContainer grid = doc["StartingGrid"];
    const int32_t opponents = grid["Opponents"].getType() == KyJsonContainer::kArray ? grid["Opponents"].size() : 0;
    const int32_t boats = grid["Boats"].getType() == KyJsonContainer::kArray ? grid["Boats"].size() : 0;
    KySplitScreenGameMode::rotateStartingGrid(grid);
    for (int32_t k = 0; k < opponents; ++k) {
        int pos = -1;
        grid["Opponents"][k]["GridPos"].getValue(pos);
        if (pos < 0 || pos >= opponents) std::abort();
    }
    for (int32_t k = 0; k < boats; ++k) {
        int pos = -1;
        grid["Boats"][k]["GridPos"].getValue(pos);
        if (pos < opponents || pos >= opponents + boats) std::abort();
    }
    return 0;
}
