#pragma once
// The game's utility service: it holds the game's rule data (thirteen
// databases and eight spreadsheets, referenced from init to release) and
// answers the lookups the rest of the game makes into them: colours and
// skins by name, boat statistics and upgrade prices, camera and shadow
// constants, music and interface sounds, and a few display helpers. It also
// keeps game-wide state that other services leave with it (the front-end
// screen stack, the track-vote list, the pop-up block count).
//
// A missing asset reads as the shared null document (0, false, empty) and
// is logged once per load; a missing row, column or key gives the default
// stated with each lookup. Numbers from data that end up as denominators
// ("NumBoatStatLevels", "NumDifficulties", "MaxBoatStatValue") are checked:
// 0 or below gives false or 0 and one log line, never a division by zero.
//
// It also answers whether an event or series is locked behind its
// "Prerequisite" formula, and keeps the championship in progress with its
// standings in the user data's "MultiEventData".
// Main thread only.
#include "KyAabb.h"
#include "KyColor.h"
#include "KyJsonContainer.h"
#include "KyMatrix.h"
#include "KyRand.h"
#include "KySystemComponent.h"
#include "KyVector3.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class KyAnimatedModelInstance;
class KyAsset;
class KyAudioStreamPlayer;
class KyEntity;
class KyProject;

class KyGameUtil final : public KySystemComponentT<KyGameUtil> {
public:
    static constexpr const char* kComponentName = "KyGameUtil";
    static constexpr int kDatabaseCount = 13;
    static constexpr int kSheetCount = 8;
    static const std::array<const char*, kDatabaseCount> kDatabaseNames;
    static const std::array<const char*, kSheetCount> kSheetNames;

    // What other layers answer for the utilities: the profile's current
    // level of a boat's stat and the game composer's shadow splits. Unset
    // hooks read level 0 and move no splits.
    struct Hooks {
        std::function<int32_t(const std::string& boat, const std::string& stat)> getStatLevel;
        std::function<void(float first, float second, float third)> setShadowSplits;
    };
    static Hooks& hooks();

    // Follows "Settings/EffectVolume" (the buses "bus:/game" and "bus:/ui")
    // and "Settings/MusicVolume" (the music channel) from here on and
    // applies both current values.
    KyGameUtil();
    ~KyGameUtil() override;
    // Loads the databases and reads the random characters. Always true.
    bool init();
    // When the system offers a snapped view, loads and initialises the
    // project "Screens/WindowsSnapView" through the project manager (which
    // the game list creates after this component); a missing project leaves
    // no snap-view screen.
    void postInit() override;
    // Releases and unloads the snap-view project, then every held asset.
    void release() override;

    // Databases and sheets. loadDatabases creates (or references) each by
    // name; reloadDatabases gives all of them back, loads them again and
    // broadcasts "OnReloadDBs".
    void loadDatabases();
    void reloadDatabases();
    // The document of a database or the rows of a sheet (row 0 the column
    // names) by name; the shared null for a missing one or an unknown name.
    const KyJsonContainer& getDatabase(const char* name) const;
    const KyJsonContainer& getSheet(const char* name) const;
    // The first "Achievements" row whose numeric "ID" is `id`: its cell in
    // `column` (the platform's name) and its "Decal" (empty when not text);
    // false without such a row.
    bool findAchievement(int32_t id, const std::string& column, std::string& platformName,
                         std::string& decal) const;
    // Puts a document in the place of a database or sheet (tests and data
    // tools) and reads the values kept from it again. False for a name that
    // is none of the thirteen or eight.
    // Sheet helpers: the index of a column by its title in row 0 (-1 when
    // none), the first data row whose cell in the key column is that text
    // (null when none) and a row's cell by column title (the shared null
    // when the column is missing).
    static int findSheetColumn(const KyJsonContainer& rows, const char* title);
    static const KyJsonContainer* findSheetRow(const KyJsonContainer& rows, const char* keyColumn, const char* key);
    static const KyJsonContainer& sheetCell(const KyJsonContainer& rows, const KyJsonContainer& row,
                                            const char* column);
    bool setDatabase(const char* name, const KyJsonContainer& doc);
    bool setSheet(const char* name, const KyJsonContainer& rows);
    // Whether the asset of that name was found by the last load.
    bool isDatabaseLoaded(const char* name) const;

    // The values kept from ConstantDB.
    const KyColor& getAmbientColor() const { return m_ambient; }
    const KyColor& getDiffuseColor() const { return m_diffuse; }
    float getHighlightRate() const { return m_highlightRate; }
    float getMaxBoatStatValue() const { return m_maxBoatStatValue; }
    int32_t getNumBoatStatLevels() const { return m_numBoatStatLevels; }
    int32_t getNumDifficulties() const { return m_numDifficulties; }

    // Colours and skins. lookupColor presets opaque black and is false when
    // "Colors" has no row of that name; each channel cell is taken as its
    // low 8 bits (int as is, float truncated, 64-bit by its low bits, other
    // types 0). The skin lookups read the "Skins" row's "Decal", "Color1",
    // "Color2", "Color3"; getSkinColors resolves the colour names.
    bool lookupColor(const char* name, KyColor& out) const;
    static bool lookupColor(const KyJsonContainer& colorRows, const char* name, KyColor& out);
    bool getSkinNames(const std::string& skin, std::string& decal, std::string& color1, std::string& color2,
                      std::string& color3) const;
    bool getSkinColors(const std::string& skin, std::string& decal, KyColor& color1, KyColor& color2,
                       KyColor& color3) const;
    // Pulses between white and the highlight colour at the highlight rate
    // on the system time; `alpha` scales the result's alpha.
    KyColor getHighlightColor(float alpha) const;
    static KyColor highlightColorAt(double seconds, float rate, const KyColor& highlight, float alpha);

    // Boat statistics. A boat's raw stat value at a level: its "Boats" row's
    // "Min <stat>" and "Max <stat>" cells (both numbers), min + (max - min)
    // x level / (levels - 1). False (out untouched) without the row or the
    // numbers, with fewer than two levels or for a result that is not a
    // finite number.
    bool getBoatStatValue(const std::string& boat, float level, const std::string& stat, float& out) const;
    static bool getBoatStatValue(const KyJsonContainer& boatsSheet, int32_t numStatLevels, const std::string& boat,
                                 float level, const std::string& stat, float& out);
    // The stat value v mapped into BoatDB "Default"/"Performance"/<name>
    // [lo, hi] as lo + (hi - lo) x v / maxStatValue. False (out untouched)
    // when v is missing, the range is not two numbers, maxStatValue is not
    // above 0 or the result is not finite.
    static bool getBoatPerformance(const KyJsonContainer& boatsSheet, const KyJsonContainer& boatDB,
                                   int32_t numStatLevels, float maxStatValue, const std::string& boat, float level,
                                   const std::string& stat, const std::string& performance, float& out);
    // The same on the held data (false without an instance).
    static bool getBoatPerformance(const std::string& boat, float level, const char* stat, const char* performance,
                                   float& out);
    // (levels / difficulties) x (difficulty + 1) - 1 in integers; 0 when
    // either count is not above 0.
    int32_t getMaxStatLevelForDifficulty(int32_t difficulty) const;
    static int32_t maxStatLevelForDifficulty(int32_t levels, int32_t difficulties, int32_t difficulty);
    // The price of the boat's next upgrade of a stat, a multiple of 10: the
    // profile's level L of it, the boat's "Price Factor" F and ConstantDB
    // "Game"/"UpgradePrices"/<stat> [lo, hi]: round(((hi - lo) x L /
    // (levels - 2) + lo) x F x 0.1) x 10. 0 for fewer than three levels or
    // a price beyond the int range.
    int32_t getUpgradePrice(const std::string& boat, const std::string& stat) const;
    static int32_t upgradePrice(float lo, float hi, int32_t level, float priceFactor, int32_t levels);

    // Display and scene helpers.
    // ConstantDB "Camera"/"VerticalFOV" (degrees) in radians; 0 without it.
    static float getVerticalFov();
    // Width / height of the main display as the graphics device reports
    // it; 0 without a device or a display. A test may fix the value
    // (0 drops the override).
    static float getDisplayAspectRatio();
    static void setDisplayAspectOverride(float aspect) { s_aspectOverride = aspect; }
    // Whether the main display is narrower than 0.8 of its height (the
    // snap view); never without a display size (an aspect of 0).
    static bool isDisplayNarrow() {
        const float aspect = getDisplayAspectRatio();
        return aspect > 0.0f && aspect < 0.8f;
    }
    // ConstantDB "ShadowSplits"/<name> [three numbers] to the composer's
    // three split distances; nothing when it is not an array of three.
    void applyShadowSplits(const char* name) const;
    // Text with "[[...]]" macros expanded; for n > 0 at most n characters,
    // the last one of a text of n or more a random one of the random
    // characters. The result lives until the next call.
    const std::string& makeRevealText(const std::string& text, int32_t n);
    void setRandomCharacters(const std::u16string& chars) { m_randomChars = chars; }
    const std::u16string& getRandomCharacters() const { return m_randomChars; }
    // From 100000 m up whole kilometres with thousands separators and " km",
    // below whole metres and " m" (rounded half away from zero).
    static void formatDistanceText(float metres, char* text, size_t capacity);
    // Grows the driver's head about the "Neck" bone by DriverDB
    // <driver>/"Big Head Scale" (3 without it) in the instance's current
    // skinning buffer; nothing without such a bone.
    void applyBigHeadScale(KyAnimatedModelInstance& instance, const std::string& driver) const;
    // The track-vote list entry at (slot + c x cycle) mod n, with c the
    // smaller of "NetGameTrackVoteChoices" and the list size n; 0 for an
    // empty list.
    int32_t getTrackVoteChoice(int32_t slot) const;
    static int32_t trackVoteChoice(const std::vector<int32_t>& votes, int32_t choices, int32_t cycle, int32_t slot);
    std::vector<int32_t>& getTrackVotes() { return m_trackVotes; }
    int32_t getVoteCycle() const { return m_voteCycle; }
    void setVoteCycle(int32_t cycle) { m_voteCycle = cycle; }

    // The boats and drivers the game knows, in order: ConstantDB
    // "Names"/"Boats" and "Names"/"Drivers", each replaced by the list of
    // the same name in "Names"/<the asset factory's SKU> when that entry
    // holds one. Entries that are not strings are left out.
    const std::vector<std::string>& getBoatNames() const { return m_boatNames; }
    const std::vector<std::string>& getDriverNames() const { return m_driverNames; }
    static void readNameLists(const KyJsonContainer& constants, const std::string& sku,
                              std::vector<std::string>& boats, std::vector<std::string>& drivers);

    // The root entity of the snap-view screen, or null. A test may set
    // another root (not owned; null gives back the loaded one's place).
    KyEntity* getSnapViewScreen() const { return m_snapView; }
    void setSnapViewScreen(KyEntity* root) { m_snapView = root; }
    // Draws the snap-view screen over everything else (the message-box
    // layer) when it is a UI screen.
    void drawSnapViewScreen() const;
    // The snap-view screen's tick: its help page and ticker roll on the real
    // frame step while the race waits.
    void tickSnapViewScreen(float dt) const;

    // Game-wide state kept here.
    std::deque<std::string>& getScreenStack() { return m_screenStack; }
    std::string& lastScreen() { return m_lastScreen; }
    float getFrontEndCameraTransitionTime() const { return m_feCameraTransitionTime; }
    void setFrontEndCameraTransitionTime(float seconds) { m_feCameraTransitionTime = seconds; }
    std::array<std::string, 3>& paintColorNames() { return m_paintColors; }
    bool isBigHead() const { return m_bigHead; }
    void setBigHead(bool on) { m_bigHead = on; }
    // While above 0 no pop-up may open (the pause menu stays shut); raised
    // and lowered in pairs.
    int32_t getPauseBlockCount() const { return m_pauseBlocks; }
    void addPauseBlock(int32_t delta) { m_pauseBlocks += delta; }
    bool isPopupFree() const { return m_pauseBlocks <= 0; }
    // Set by the pause menu while it holds the game paused.
    bool isGamePaused() const { return m_gamePaused; }
    void setGamePaused(bool paused) { m_gamePaused = paused; }

    // The championship being played (empty when none).
    const std::string& getCurrentMultiEventName() const { return m_multiEvent; }
    void setCurrentMultiEventName(const std::string& name) { m_multiEvent = name; }
    bool isMultiEventActive() const { return !m_multiEvent.empty(); }
    bool getCurrentMultiEvent(std::string& name) const;
    // done := "MultiEventData"/<name>/"Progress" of the user data (0 when
    // absent), count := the size of MultiEventDB <name>/"Events"; true when the
    // progress was present.
    bool getMultiEventProgress(const std::string& name, int32_t& done, int32_t& count) const;
    // Adds 1 to the current championship's "Progress" and saves; nothing
    // when none is being played.
    void advanceMultiEvent();
    // "Rank" of the first row of "MultiEventData"/<name>/"Table" whose
    // "Player" is true; -1 when there is none.
    int32_t getMultiEventPlayerRank(const std::string& name) const;
    // After an event of the current championship: each table row (at most
    // 8) takes its place from `results` (an opponent's row by "Opponent",
    // the player's by "Player" true; "Place" from 0), "Points" :=
    // "BasePoints" + ConstantDB "PointsTable"[place] (nothing for a row
    // without a result), the rows are re-ranked by points (equal points keep
    // their order) and the user data is saved. Nothing when no championship
    // is played.
    void updateMultiEventStandings(const KyJsonContainer& results);
    // The rule of updateMultiEventStandings on a table (any document: a
    // table that is no array is left alone, a row that is no object becomes
    // an empty one) with the given points table.
    static void updateStandings(KyJsonContainer& table, const KyJsonContainer& results,
                                const KyJsonContainer& points);
    // Removes from "MultiEventData" every championship whose progress has
    // reached its MultiEventDB event count (0 for one the database lacks).
    void checkMultiEventsComplete();
    // Whether an event is locked behind its "Events" row's "Prerequisite"
    // formula: false for a row without one (an event that is not in the
    // sheet reads the header row) and for a formula that does not
    // evaluate; otherwise the formula being false. "PrevEvent" names the
    // "Event" cell of the row above (the header's "Event" for the first).
    bool isEventLocked(const std::string& event) const;
    static bool isEventLocked(const KyJsonContainer& events, const KyJsonContainer& userData,
                              const std::string& event);
    // isEventLocked of the "Event" of the first row whose "Series" is
    // that name (the header row's when none is).
    bool isSeriesLocked(const std::string& series) const;
    static bool isSeriesLocked(const KyJsonContainer& events, const KyJsonContainer& userData,
                               const std::string& series);

    // The creation data of an opponent's boat from its "Opponents" row
    // ({"Properties": {"DriverType": "AI", "OpponentName", "StatLevel",
    // "Boat", "Driver", "DisplayName", "Skin"}}); the row's cells that are
    // absent or not strings leave the boat's defaults. An unknown name still
    // makes an AI boat of that name. The stat levels "Accel", "Speed",
    // "Handling" and "Boost" are all `statLevel` (floats).
    static void buildOpponentBoatData(const std::string& name, float statLevel, KyJsonContainer& out);
    // A boat's matrix at `position`: X = forward x (0, 0, 1) normalised,
    // Y = forward, Z = X x forward normalised. With `lift` it stands on the
    // water there plus a quarter of the box height (only upwards when
    // `upwardsOnly`).
    static void placeBoatOnWater(const KyVector3& position, const KyVector3& forward, const KyAabb& box,
                                 KyMatrix& out, bool lift, bool upwardsOnly);
    // The no-police flag of the event being played (set from its data).
    bool isNoPolice() const { return m_noPolice; }
    void setNoPolice(bool on) { m_noPolice = on; }

    // Audio. playUISfx plays "UI/Navigate" (0), "UI/Select" (1) or
    // "UI/Back" (2). playMusic does nothing while music plays; kind 0 plays
    // ConstantDB "FrontEndMusic", kind 1 the next "MusicList" entry in a
    // shuffled order kept in the game data's "Music" ("Order", "Index").
    // The entry's "Stream" loops at the music volume x 10^(Volume x 0.05).
    // True when a stream started.
    static void playUISfx(int32_t sound);
    bool playMusic(int32_t kind);
    void stopMusic();
    bool isMusicPlaying() const;
    // The picture's fade amount (0 clear, 1 black): while a game mode ends,
    // the music fades with it.
    void setMusicFade(float amount);
    // The music faded with the fade manager's picture now (nothing without
    // either service).
    static void fadeMusicWithPicture();
    // The volume the music plays at now.
    float getMusicVolume() const;
    float getMusicGain() const { return m_musicGain; }
    // The stream the last request named (empty before any).
    const std::string& getMusicStreamName() const { return m_musicStream; }

    // The constants database: the held one, or read from the asset factory
    // without an instance (the shared null when it is absent).
    static KyJsonContainer loadConstants();

private:
    void releaseDatabases();
    void readKeptValues();
    void applyMusicVolume();
    void applyEffectVolume(float volume) const;
    // Logs a denominator from data that is not above 0, once per key.
    void reportBadCount(const char* key) const;
    int sheetIndex(const char* name) const;
    int databaseIndex(const char* name) const;

    inline static float s_aspectOverride = 0.0f;
    std::array<KyAsset*, kDatabaseCount> m_dbAssets{};
    std::array<KyAsset*, kSheetCount> m_sheetAssets{};
    std::array<KyJsonContainer, kDatabaseCount> m_db;
    std::array<KyJsonContainer, kSheetCount> m_sheets;
    KyColor m_ambient{64, 64, 64, 255};
    KyColor m_diffuse{255, 255, 255, 255};
    std::unique_ptr<KyAudioStreamPlayer> m_music;
    // The race list's shuffle draws from a generator of its own, so that the
    // music leaves the shared generator's sequence (and with it the races)
    // as it is.
    KyRand m_musicRand{0x5EED};
    std::string m_musicStream;
    float m_musicGain = 1.0f;
    float m_musicVolume = 1.0f;
    float m_musicFade = 1.0f;
    std::vector<std::string> m_boatNames;
    std::vector<std::string> m_driverNames;
    std::deque<std::string> m_screenStack;
    std::string m_lastScreen;
    float m_feCameraTransitionTime = 0.0f;
    bool m_gamePaused = false;
    int32_t m_pauseBlocks = 0;
    float m_highlightRate = 1.0f;
    KyColor m_highlight{180, 180, 180, 255};
    KyEntity* m_snapView = nullptr;
    KyProject* m_snapViewProject = nullptr;
    std::u16string m_randomChars;
    float m_maxBoatStatValue = 0.0f;
    int32_t m_numBoatStatLevels = 0;
    int32_t m_numDifficulties = 0;
    std::vector<int32_t> m_trackVotes;
    int32_t m_voteCycle = 0;
    std::array<std::string, 3> m_paintColors;
    bool m_bigHead = false;
    bool m_noPolice = false;
    std::string m_multiEvent;
    std::string m_revealText;
    mutable std::vector<std::string> m_reportedCounts;
};
