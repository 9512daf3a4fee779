#pragma once
// The local Steam stand-in's per-user client data: the friends list, the
// achievements and the stats of the signed-in user, kept in one JSON file in
// the user's folder (KyLocalSteamStorage's "<base>Steam/<user id>/"):
//   {"Friends": [{"Id": "76561197960265729", "Name": "Ana"}],
//    "Achievements": {"FIRST_RACE": true},
//    "Stats": {"RacesWon": 3, "Distance": 12.5}}
// Ids are decimal texts. Which achievements and stats exist is the game's
// own definition (like the platform's per-game configuration):
//   {"Achievements": ["FIRST_RACE", ...], "Stats": {"RacesWon": 0, "Distance": 0.0}}
// where each stat's default also fixes its type (integer or float). Names the
// definition does not hold are unknown: reads and writes of them fail, and
// the user file's entries for them are dropped. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class KyJsonContainer;

class KyLocalSteamUserStats {
public:
    static constexpr const char* kFileName = "UserStats.json";
    // The game's definition as a loose file under the content root, read
    // when no definition source is installed.
    static constexpr const char* kDefinitionPath = "Data/DBs/SteamUserStatsDB.json";

    struct Friend {
        uint64_t id = 0;
        std::string name;
    };

    // Replaces the definition; false (nothing defined) when the text is not
    // a definition object.
    bool parseDefinition(const std::string& text);
    bool parseDefinition(const KyJsonContainer& definition);
    // Takes the user's state from text; false when the text is not a state
    // object, which leaves every value at its default and no friends.
    bool parseState(const std::string& text);
    // The user's state as stored.
    std::string writeState() const;

    // Reads the user file at `path` (a missing file is a first start) and
    // remembers the path for storeStats. False when the file exists but
    // cannot be read or parsed; the state then starts empty and the file is
    // left as it is until the next store.
    bool load(const std::string& path);

    // False for a name that is not an achievement.
    bool getAchievement(const std::string& name, bool& achieved) const;
    bool setAchievement(const std::string& name);
    bool clearAchievement(const std::string& name);
    bool getStat(const std::string& name, int32_t& value) const;
    bool getStat(const std::string& name, float& value) const;
    bool setStat(const std::string& name, int32_t value);
    // A float stat takes finite values only.
    bool setStat(const std::string& name, float value);
    // Writes the state to the user file (temporary file, then rename); false
    // without a loaded path or when the write fails.
    bool storeStats();
    int32_t getStoreCount() const { return m_storeCount; }

    const std::vector<Friend>& getFriends() const { return m_friends; }
    void setFriends(std::vector<Friend> friends) { m_friends = std::move(friends); }
    // A friend's persona name; "" for an id that is no friend.
    std::string getFriendPersonaName(uint64_t id) const;

private:
    struct Stat {
        bool isFloat = false;
        double value = 0;
    };
    std::map<std::string, bool> m_achievements;
    std::map<std::string, Stat> m_stats;
    // The definition's values, restored whenever a state is parsed.
    std::map<std::string, bool> m_definedAchievements;
    std::map<std::string, Stat> m_definedStats;
    std::vector<Friend> m_friends;
    std::string m_path;
    int32_t m_storeCount = 0;
};
