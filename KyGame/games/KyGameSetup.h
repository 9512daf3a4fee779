#pragma once
// The set-up of each kind of game from the game's rule data and the
// profile: it fills the game configuration (event, level, track, type,
// laps, opponents) and "GameData" (the human racers' creation properties
// in "Boats", the event's targets in "Criteria"), sets the event's place
// labels and prizes for the event screens, and builds the results rows of
// the games played against targets. The sheets and databases are the
// utilities'; a missing row, cell or key leaves empty, 0 or false and
// shortens lists, nothing is reported. Main thread only.
#include "KyJsonContainer.h"

#include <cstdint>
#include <string>

struct KyGameConfig;
class KyRacer;

class KyGameSetup {
public:
    static constexpr int32_t kEventColumns = 7;  // "Opponents" and "Criteria" and the six after each
    static constexpr int32_t kMaxRacers = 8;

    // The event's row of "Events" into the configuration: type, level,
    // track, laps, boss, no-cops, special reward, and the opponents named in
    // the "Opponents" columns up to the first empty one, each at its
    // "Criteria" value through the career difficulty (0 for stunt and
    // slalom events). Sets the three place labels and prizes; a place whose
    // prize is 0 shows neither.
    static void setUpEventGame(const std::string& event);
    // The championship's next event (MultiEventDB <name>/"Events"[progress])
    // with the championship's own row's opponents and special reward; the
    // prizes show the points table's first three entries.
    static void setUpMultiEventGame(const std::string& name);

    // "GameData" for each kind of game; each resets the configuration for
    // its kind first.
    static void setUpCareerGame(KyJsonContainer& gameData);
    static void setUpNextMultiEventGame(KyJsonContainer& gameData);
    static void setUpChallengeGame(KyJsonContainer& gameData);
    static void setUpQuickRaceGame(KyJsonContainer& gameData);
    // One human boat per split-screen pad from the game data's
    // "SplitScreenConfig" (boat, driver, skin, number) at the difficulty's
    // stat level, with "SplitScreenTeams"' team in a team race, named
    // "Player 1", "Player 2" ...; the free places go to opponents.
    static void setUpSplitScreenGame(KyJsonContainer& gameData);
    static void setUpTutorialGame(KyJsonContainer& gameData);
    static void setUpAttractGame(KyJsonContainer& gameData);

    // A human racer's creation properties from the profile's record of the
    // boat: paint, stat levels (held at the configuration's cap), ability
    // bonuses and the driver's display name.
    static void fillPlayerBoatData(KyJsonContainer& props, const std::string& boat, const std::string& driver);
    // The quick race's boat: the profile's current boat and driver unless
    // game data "QuickRaceConfig" names others, its paint, and the stat
    // levels of the difficulty.
    static void fillBoatFromQuickRaceConfig(int32_t difficulty, KyJsonContainer& props);
    // Fills the free places (8 less the boats already in `boats`) with the
    // "Opponents" rows of the difficulty in a shuffled order, the first the
    // strongest (MaxStat) down to the last at MinStat; a single one gets
    // MinStat.
    static void selectQuickRaceOpponents(const KyJsonContainer& boats, int32_t difficulty);
    // The "Opponents" row of the configured opponent `index`: false when
    // there is no such opponent.
    static bool getOpponentInfo(int32_t index, std::string& displayName, std::string& boat, std::string& skin,
                                int32_t& number);

    // Places from the event's targets ("Criteria", best first) through the
    // career difficulty: the first target met gives its place (1-based), none
    // gives one past the last. A slalom time is compared in whole
    // hundredths, a tie going to the player.
    static int32_t computeSlalomPlace(const KyJsonContainer& criteria, int32_t gatesMissed, double time);
    static int32_t computeStuntPlace(const KyJsonContainer& criteria, int32_t score);
    // The results rows of a slalom or stunt event: one per target with an
    // opponent, then the player's; "Place" from 0.
    static void buildSlalomResults(const KyJsonContainer& criteria, const KyRacer* player, KyJsonContainer& results);
    static void buildStuntResults(const KyJsonContainer& criteria, const KyRacer* player, KyJsonContainer& results);

    // Unlocks what a special reward names, read as pairs of tokens split at
    // '.' and ';' ("Boat.BoatB;Decal.Anchor"): "Boat", "Driver" and "Decal"
    // unlock (each saving and showing its toast), other kinds and a last
    // unpaired token are ignored. True when anything was unlocked.
    static bool grantSpecialReward(const std::string& text);

    // Money without cents: "$0", "$1,250", "$1,000,000".
    static std::string formatPrize(int32_t amount);

private:
    static void readEventRow(const std::string& event, KyGameConfig& config);
    static void readOpponents(const std::string& rowEvent, const std::string& gameType, KyGameConfig& config);
    static void setPlaceLabels(const std::string& event, const std::string& gameType, bool prizes);
    static void appendCriteria(const std::string& event, KyJsonContainer& gameData);
    static void buildTargetResults(const KyJsonContainer& criteria, const KyRacer* player, int32_t place, bool stunt,
                                   KyJsonContainer& results);
};
