#pragma once
// The career's achievement conditions. Each check reads the profile or the
// user data's "Stats" and unlocks achievements by number through the game
// services; without them (or without the profile) nothing happens.
#include <cstdint>
#include <string>

namespace KyAchievementChecks {
// "Stats"/"EasterEggs" members: more than 0 -> 1; more than 8 -> 2.
void checkEasterEggAchievements();
// Every upgradable boat (max stat level above its min) has all four stats at
// its max, also true without boats -> 3.
void checkBoatUpgradeAchievements();
// Some upgradable boat has all four stats at its max -> 3.
void checkAnyBoatUpgradedAchievement();
// After a place was recorded: the type achievement of a win (Race 19, Stunt
// 20, Slalom 21, Elimination 22, Multi 23), then 7 and 6 by the worst best
// place over the events that give experience.
void checkEventAchievements(const std::string& event, int32_t place);
// Every boat owned -> 9 and 10.
void checkOwnedBoatsAchievements();
// More than 3 boats owned -> 9; more than 8 -> 10.
void checkOwnedBoatCountAchievements();
// The last level -> 11, 12, 13, 14.
void checkMaxLevelAchievements();
// Level 5 -> 11, 10 -> 12, 15 -> 13, 20 -> 14.
void checkLevelAchievements();
}  // namespace KyAchievementChecks
