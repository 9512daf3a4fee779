/*
 * Fills and partly clears the shared record that describes one game. Loading replaces nearly all
 * of it from JSON, while each reset clears only what its kind of game must not inherit, so the
 * resets differ in what they keep. Set-up code therefore has to reset first and write its own
 * values afterwards.
 */
#include "KyGameConfig.h"

void KyGameConfig::loadFromJson(const KyJsonContainer& data) {
    // Anything but an object is read as null, which leaves the defaults set below.
    const KyJsonContainer& d = data.getType() == KyJsonContainer::kObject ? data : KyJsonContainer::null;
    seriesName.clear();
    eventName.clear();
    d["EventName"].getValue(eventName);
    champName.clear();
    multiEventName.clear();
    projectAsset.clear();
    d["ProjectAsset"].getValue(projectAsset);
    gameType.clear();
    d["GameType"].getValue(gameType);
    specialReward.clear();
    lapCount = 0;
    d["LapCount"].getValue(lapCount);
    difficulty = 0;
    statLevelCap = kNoStatLevelCap;
    teamRace = false;
    noCops = false;
    d["NoCops"].getValue(noCops);
    bossBattle = false;
    d["BossBattle"].getValue(bossBattle);
    opponents.clear();
    const KyJsonContainer& names = d["Opponents"];
    const KyJsonContainer& levels = d["OpponentStatLevels"];
    // The names decide the count: with three names and five levels, the last two levels are
    // ignored.
    for (int i = 0; i < names.size(); ++i) {
        Opponent o;
        names[i].getValue(o.name);
        levels[i].getValue(o.statLevel);
        opponents.push_back(o);
    }
    trackName = trackNameOf(projectAsset);
}

// "Games/Sample_Race" gives "Sample". The folder is cut off first, so an underscore in it does not
// matter; without a slash or underscore that cut is skipped.
std::string KyGameConfig::trackNameOf(const std::string& projectAsset) {
    const size_t slash = projectAsset.rfind('/');
    std::string name = slash == std::string::npos ? projectAsset : projectAsset.substr(slash + 1);
    const size_t underscore = name.find('_');
    if (underscore != std::string::npos) name.resize(underscore);
    return name;
}

// Also drops the special reward, but keeps the project, track and game type.
void KyGameConfig::clearNames() {
    seriesName.clear();
    eventName.clear();
    champName.clear();
    multiEventName.clear();
    specialReward.clear();
}

// Keeps the series, event, reward, opponents and stat level cap.
void KyGameConfig::resetForCareerEvent() {
    champName.clear();
    multiEventName.clear();
    difficulty = 0;
    teamRace = false;
}

// Unlike the career reset, this keeps multiEventName, which identifies the multi-event in
// progress.
void KyGameConfig::resetForMultiEvent() {
    champName.clear();
    difficulty = 0;
    teamRace = false;
}

// Difficulty and noCops survive, as do the laps and track.
void KyGameConfig::resetForChallenge() {
    clearNames();
    teamRace = false;
    statLevelCap = kNoStatLevelCap;
    opponents.clear();
    bossBattle = false;
}

void KyGameConfig::resetForOnlineRace() {
    clearNames();
    teamRace = noCops = false;
    statLevelCap = kNoStatLevelCap;
    opponents.clear();
    bossBattle = false;
}

// Unlike the online reset, this leaves the opponents list in place.
void KyGameConfig::resetForQuickRace() {
    clearNames();
    statLevelCap = kNoStatLevelCap;
    teamRace = noCops = false;
    bossBattle = false;
}

// Championship, difficulty, teamRace and opponents stay as chosen.
void KyGameConfig::resetForSplitScreen() {
    seriesName.clear();
    eventName.clear();
    multiEventName.clear();
    projectAsset.clear();
    trackName.clear();
    gameType.clear();
    specialReward.clear();
    lapCount = 0;
    statLevelCap = kNoStatLevelCap;
    noCops = false;
    bossBattle = false;
}

// Keeps the project, track, game type, laps and stat level cap, which the plain split-screen reset
// clears.
void KyGameConfig::resetForSplitScreenEvent() {
    seriesName.clear();
    eventName.clear();
    multiEventName.clear();
    specialReward.clear();
    noCops = false;
    bossBattle = false;
}

void KyGameConfig::resetForTutorial() {
    clearNames();
    lapCount = difficulty = 0;
    statLevelCap = kNoStatLevelCap;
    teamRace = noCops = false;
    bossBattle = false;
}

// Built on the first call; every caller shares and may change this one object.
KyGameConfig& KyGameConfig::current() {
    static KyGameConfig config;
    return config;
}
