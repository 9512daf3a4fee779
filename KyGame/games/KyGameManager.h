#pragma once
// The player's career profile: currency, experience and level, skill points,
// the owned boats (paint and upgrade levels), drivers, decals, stunts and
// ability stages, the story driver's sex, the current boat and driver and the
// career difficulty. Defaults come from the game databases (the utilities'
// boat and driver lists, BoatDB, DriverDB, the "Boats", "Skins" and "Decals"
// sheets, the stunt database); the profile is the user data's "Game"
// section, written on every "OnStorageManagerSave" and read again from
// scratch on "OnStorageManagerUserDataChanged".
//
// The career questions (levels, rewards, stars, prices, affordability) read
// ConstantDB "Leveling", "Games" and the "Events" sheet, and the statistics
// in the user data's "Stats". Purchases and unlocks save at once (with
// cloud); everything else reaches disk with the storage manager's next save.
// Missing rows, keys and saved values read as 0, false or empty. Main thread
// only.
#include "KyEventMap.h"
#include "KySystemComponent.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

class KyAsset;
class KyJsonContainer;

class KyGameManager final : public KySystemComponentT<KyGameManager> {
public:
    static constexpr const char* kComponentName = "KyGameManager";
    static constexpr int32_t kDifficultyCount = 3;
    static constexpr int32_t kDefaultDifficulty = 2;

    struct Boat {
        std::string name;
        int32_t minStatLevel = 0;
        int32_t maxStatLevel = 0;
        bool isOwned = false;
        std::string decalName;
        int32_t decalNumber = 0;
        std::string color1, color2, color3;
        int32_t accel = 0, speed = 0, handling = 0, boost = 0;
        // "Accel", "Speed", "Handling" or "Boost"; 0 for other names, which
        // setStatLevel ignores.
        int32_t getStatLevel(const std::string& stat) const;
        void setStatLevel(const std::string& stat, int32_t level);
    };
    struct Driver {
        std::string name;
        bool isOwned = false;
    };
    struct Decal {
        std::string name;
        bool isOwned = false;
        bool hidden = false;
        bool earnable = false;  // neither owned nor hidden in the sheet
    };
    struct CareerDifficulty {
        float opponentStatModifier = 0.0f;
        float stuntScoreFactor = 1.0f;
        float slalomTimeFactor = 1.0f;
        int32_t slalomGatesMissedModifier = 0;
        bool statsCappingEnabled = true;
    };
    struct Currency {
        int32_t earned = 0;     // reward and give-currency nodes
        int32_t purchased = 0;  // development grants
        int32_t spent = 0;      // upgrades
    };

    // Default difficulty rows and profile, the storage handlers and the three
    // toast types ("KyBoatToast", "KyDriverToast", "KyDecalToast").
    KyGameManager();
    ~KyGameManager() override;
    // Takes the two story portraits, sets the story macros and reads the
    // three rows of ConstantDB "Game"/"CareerDifficulties". Always true.
    bool init();
    void postInit() override { loadProfile(); }
    // Gives the portraits back.
    void release() override;

    // The database defaults, then the saved "Game" section over them; and
    // the section rebuilt from the profile.
    void resetProfile();
    void loadProfile();
    void saveProfile();

    // Levels (ConstantDB "Leveling", n rows): levels run from 1 to n.
    int32_t getLevelForExperience(int32_t experience) const;
    int32_t getLevel() const { return getLevelForExperience(m_experience); }
    int32_t getMaxLevel() const;
    int32_t getLevelExperience(int32_t level) const;
    int32_t getLevelStartExperience(int32_t level) const;
    int32_t getExperienceToNextLevel() const;
    int32_t getSkillPointsEarned() const;
    int32_t getCurrencyEarned() const;
    // Adds experience unless the last level is reached; a level gained caps
    // the experience at the last threshold, marks the tip "SpendSkillPoints",
    // checks the level achievements and logs "LevelUp". Does not save.
    void addExperience(int32_t amount);
    // The "Events" row's "Currency" (or "EXP") x the place's scale, a
    // multiple of 10; 0 for a boss event's place other than 1.
    int32_t getEventCurrencyReward(const std::string& event, int32_t place) const;
    int32_t getEventExperienceReward(const std::string& event, int32_t place) const;

    // A finished event's rewards, kept with its result until the result
    // screen has credited them: each credit takes its amount off, and a
    // profile read back with an amount still owed (the program ended while
    // the screen counted) credits the rest at once. The amounts are saved
    // with the profile ("Game"/"PendingRewards"), so a result and its
    // rewards reach disk together.
    void setPendingRewards(int32_t currency, int32_t experience);
    // kind 0 currency, 1 experience (as the reward text's "Type").
    void takePendingReward(int32_t kind, int32_t amount);
    void clearPendingReward(int32_t kind);
    int32_t getPendingReward(int32_t kind) const { return kind == 0 ? m_pendingCurrency : m_pendingExperience; }

    int32_t getCurrencyBalance() const;
    int32_t getSkillPointBalance() const;

    // The factors of the career difficulty in force.
    float applyOpponentStatModifier(float stat) const;
    int32_t applySlalomGatesMissedModifier(int32_t count) const;
    float applySlalomTimeFactor(float seconds) const;
    int32_t applyStuntScoreFactor(int32_t score) const;

    // Stars: 3, 2, 1 for a best place of 1, 2, 3; rows count when their
    // "EXP" is a non-zero number and they are not boss rows.
    int32_t getEventStars(const std::string& event) const;
    bool isEventWon(const std::string& event) const;
    int32_t getSeriesStarsEarned(const std::string& series) const;
    int32_t getSeriesStarsMax(const std::string& series) const;
    bool isSeriesWon(const std::string& series) const;
    void getTotalStars(int32_t& earned, int32_t& possible) const;
    float getGameProgress() const;
    // The best "Time" (race), "Score" (stunt) or "Place" (elimination) as
    // text; `text` stays as it was for other types or without the value.
    void getBestResultText(const std::string& event, const std::string& type, std::string& text) const;

    // Stunt groups of the stunt database and AbilityDB stages.
    int32_t getStuntCost(const std::string& stunt) const;
    int32_t getStuntLevel(const std::string& stunt) const;
    bool canAffordStunt(const std::string& stunt) const;
    bool isStuntLevelReached(const std::string& stunt) const;
    bool isStuntPrerequisiteOwned(const std::string& stunt) const;
    bool isStuntOwned(const std::string& stunt) const { return m_ownedStunts.count(stunt) != 0; }
    int32_t getAbilityStageCost(const std::string& ability, int32_t stage) const;
    int32_t getAbilityStageLevel(const std::string& ability, int32_t stage) const;
    int32_t getAbilityStage(const std::string& ability) const;

    // Each answers whether it bought or unlocked; a purchase or a new unlock
    // saves at once.
    bool purchaseStunt(const std::string& stunt);
    bool purchaseAbilityStage(const std::string& ability, int32_t stage);
    bool purchaseUpgrade(const std::string& stat);
    bool unlockBoat(const std::string& boat);
    bool unlockDriver(const std::string& driver);
    bool unlockDecal(const std::string& decal);

    // Only to an owned boat or driver.
    void setCurrentBoat(const std::string& boat);
    void setCurrentDriver(const std::string& driver);
    const std::string& getCurrentBoatName() const { return m_currentBoat; }
    const std::string& getCurrentDriverName() const { return m_currentDriver; }

    // "DriverPlayer" / "DriverProtege" to "DriverMale" / "DriverFemale" by
    // the player's sex, and back; other names unchanged.
    std::string resolveStoryDriver(const std::string& name) const;
    std::string storyRoleOfDriver(const std::string& name) const;
    // "UIMacro/DriverPlayer", "UIMacro/DriverProtege" (the "UI/Story/"
    // portraits), "PLAYER_DRIVER_NAME", "PROTEGE_DRIVER_NAME",
    // "PLAYER_DRIVER_DESC", "PROTEGE_DRIVER_DESC".
    void updateStoryDriverMacros() const;

    // The profile, for the parts of the game that change it directly.
    Currency& currency() { return m_currency; }
    const Currency& currency() const { return m_currency; }
    int32_t getExperience() const { return m_experience; }
    void setExperience(int32_t experience) { m_experience = experience; }
    int32_t& skillPointsSpent() { return m_skillPointsSpent; }
    int32_t& skillPointsPurchased() { return m_skillPointsPurchased; }
    bool isPlayerFemale() const { return m_playerIsFemale; }
    void setPlayerFemale(bool female) { m_playerIsFemale = female; }
    int32_t getCareerDifficulty() const { return m_careerDifficulty; }
    // Clamped to [0, 2].
    void setCareerDifficulty(int32_t difficulty);
    const CareerDifficulty& getDifficultyRow() const { return m_difficulties[size_t(m_careerDifficulty)]; }
    const std::map<std::string, Boat>& getBoats() const { return m_boats; }
    const std::map<std::string, Driver>& getDrivers() const { return m_drivers; }
    const std::map<std::string, Decal>& getDecals() const { return m_decals; }
    const std::set<std::string>& getOwnedStunts() const { return m_ownedStunts; }
    const std::map<std::string, int32_t>& getAbilities() const { return m_abilities; }
    Boat* findBoat(const std::string& name);
    const Boat* findBoat(const std::string& name) const;
    // The profile's level of a boat's stat; 0 for an unknown boat.
    int32_t getBoatStatLevel(const std::string& boat, const std::string& stat) const;

private:
    void readDifficulties();
    void save() const;
    // Counted "Events" rows: calls f(row, series, event, boss).
    template <typename F> void forEachStarRow(F&& f) const;

    KyEventMap m_events;
    Currency m_currency;
    int32_t m_experience = 0;
    int32_t m_pendingCurrency = 0;
    int32_t m_pendingExperience = 0;
    int32_t m_skillPointsSpent = 0;
    int32_t m_skillPointsPurchased = 0;
    std::map<std::string, Driver> m_drivers;
    std::string m_currentDriver;
    bool m_playerIsFemale = false;
    std::map<std::string, Boat> m_boats;
    std::string m_currentBoat;
    // Sorted, so the saved list and a reload keep one order.
    std::set<std::string> m_ownedStunts;
    std::map<std::string, Decal> m_decals;
    std::map<std::string, int32_t> m_abilities;
    std::array<CareerDifficulty, kDifficultyCount> m_difficulties{};
    int32_t m_careerDifficulty = kDefaultDifficulty;
    std::array<KyAsset*, 2> m_portraits{};
};
