#pragma once
// The game's utility service, as far as the game modes need it now: the
// main display's aspect ratio, the snap-view screen, the pause-block count,
// the championship in progress with its progress in the user data, and the
// event set-ups that fill the configuration of the next game and the
// temporary document's "GameData".
//
// The set-ups write the configuration as JSON in the form the game
// configuration loads ("EventName", "Project", "Track", "GameType",
// "LapCount", "Championship", "Opponents" [{"Name", "StatLevel"}]); the
// caller loads it into a reset configuration. Main thread only.
#include "KyAabb.h"
#include "KyJsonContainer.h"
#include "KyMatrix.h"
#include "KySystemComponent.h"
#include "KyVector3.h"

#include <cstdint>
#include <memory>
#include <string>

class KyAudioStreamPlayer;
class KyEntity;

class KyGameUtil final : public KySystemComponentT<KyGameUtil> {
public:
    static constexpr const char* kComponentName = "KyGameUtil";

    KyGameUtil();
    ~KyGameUtil() override;
    // Follows the music-volume setting from here on.
    bool init();
    void release() override;

    // Width / height of the main display as the graphics device reports
    // it; 0 without a device or a display. A test may fix the value
    // (0 drops the override).
    static float getDisplayAspectRatio();
    static void setDisplayAspectOverride(float aspect) { s_aspectOverride = aspect; }

    // The root entity of the snap-view screen, or null (none is built
    // until the UI loads "Screens/WindowsSnapView").
    KyEntity* getSnapViewScreen() const { return m_snapView; }
    void setSnapViewScreen(KyEntity* root) { m_snapView = root; }

    // While above 0 the pause menu stays shut; raised and lowered in pairs.
    int32_t getPauseBlockCount() const { return m_pauseBlocks; }
    void addPauseBlock(int32_t delta) { m_pauseBlocks += delta; }
    bool isPopupFree() const { return m_pauseBlocks <= 0; }
    bool isGamePaused() const { return m_gamePaused; }
    void setGamePaused(bool paused) { m_gamePaused = paused; }

    // The championship being played (empty when none).
    const std::string& getCurrentMultiEventName() const { return m_multiEvent; }
    void setCurrentMultiEventName(const std::string& name) { m_multiEvent = name; }
    bool isMultiEventActive() const { return !m_multiEvent.empty(); }
    bool getCurrentMultiEvent(std::string& name) const;
    // done := "MultiEventData"/<name>/"Progress" of the user data (0 when
    // absent), count := the size of ChampDB <name>/"Events"; true when the
    // progress was present.
    bool getMultiEventProgress(const std::string& name, int32_t& done, int32_t& count) const;
    // Adds 1 to the current championship's "Progress"; nothing when none is
    // being played.
    void advanceMultiEvent();
    // "Rank" of the first row of "MultiEventData"/<name>/"Table" whose
    // "Player" is true; -1 when there is none.
    int32_t getMultiEventPlayerRank(const std::string& name) const;
    // After an event of the current championship: each table row (at most
    // 8) takes its place from `results` (an opponent's row by "Opponent",
    // the player's by "Player" true), "Points" := "BasePoints" + ConstantDB
    // "PointsTable"[place - 1], and the rows are re-ranked by points (equal
    // points keep their order). Nothing when no championship is played.
    void updateMultiEventStandings(const KyJsonContainer& results);
    // The rule of updateMultiEventStandings on a table (any document: a
    // table that is no array is left alone, a row that is no object becomes
    // an empty one) with the given points table.
    static void updateStandings(KyJsonContainer& table, const KyJsonContainer& results,
                                const KyJsonContainer& points);
    // Removes from "MultiEventData" every championship whose progress has
    // reached its event count.
    void checkMultiEventsComplete();
    // The configuration of the championship's next event: ChampDB
    // <name>/"Events"[progress] ({"Project", "Track", "GameType",
    // "LapCount", "EventName"}), its "Opponents" and the championship name.
    void setUpMultiEventGame(const std::string& name, KyJsonContainer& config) const;
    // "GameData" for the championship's next event: the player's boat
    // ("PlayerBoat", "PlayerDriver") as the one human racer.
    void setUpNextMultiEventGame(KyJsonContainer& gameData) const;

    // The quick race: ConstantDB "GameConfigs"/"QuickRace" ("Config" the
    // configuration, "GameData" the event data). False, with both left
    // empty, when the constants hold none.
    bool setUpQuickRaceGame(KyJsonContainer& config, KyJsonContainer& gameData) const;
    // The tutorial: the game type "Tutorial" on the existing configuration;
    // the tutorial's own data is not built yet.
    void setUpTutorialGame(KyJsonContainer& config, KyJsonContainer& gameData) const;

    // The creation data of an opponent's boat from its "Opponents" row
    // ({"Properties": {"DriverType": "AI", "OpponentName", "StatLevel",
    // "Boat", "Driver", "DisplayName"}}); the row's cells that are absent or
    // not strings leave the boat's defaults. An unknown name still makes an
    // AI boat of that name.
    // The stat levels "Accel", "Speed", "Handling" and "Boost" are all
    // `statLevel` (floats).
    static void buildOpponentBoatData(const std::string& name, float statLevel, KyJsonContainer& out);
    // A boat's raw stat value at a stat level: the "Boats" sheet row of the
    // boat, its "Min <stat>" and "Max <stat>" cells, min + (max - min) x
    // level / (levels - 1). False (out untouched) without the row or
    // numeric cells, with fewer than two levels, or for a result that is
    // not a finite number.
    static bool getBoatStatValue(const KyJsonContainer& boatsSheet, int32_t numStatLevels, const std::string& boat,
                                 float level, const std::string& stat, float& out);
    // The performance value of a boat at a stat level: its stat value v
    // mapped into BoatDB "Default"/"Performance"/<performance> [lo, hi] as
    // lo + (hi - lo) x v / maxStatValue. False (out untouched) when the
    // stat value is missing, the range is not two numbers, maxStatValue is
    // 0 or the result is not a finite number.
    static bool getBoatPerformance(const KyJsonContainer& boatsSheet, const KyJsonContainer& boatDB,
                                   int32_t numStatLevels, float maxStatValue, const std::string& boat, float level,
                                   const std::string& stat, const std::string& performance, float& out);
    // The same from the "Boats" sheet, BoatDB and ConstantDB "Game" of the
    // asset factory.
    static bool getBoatPerformance(const std::string& boat, float level, const char* stat, const char* performance,
                                   float& out);
    // A boat's matrix at `position` facing `forward` (Y = forward made
    // horizontal, X = forward x world up); with `lift` it stands on the
    // water there plus a quarter of the box height (only upwards when
    // `upwardsOnly`). A zero forward faces +Y.
    static void placeBoatOnWater(const KyVector3& position, const KyVector3& forward, const KyAabb& box,
                                 KyMatrix& out, bool lift, bool upwardsOnly);
    // The no-police flag of the event being played (set from its data).
    bool isNoPolice() const { return m_noPolice; }
    void setNoPolice(bool on) { m_noPolice = on; }

    // Music: 0 the front-end entry ConstantDB "FrontEndMusic", 1 the next
    // entry of the race list "MusicList" (round, from the first). Each entry
    // names a "Stream" asset and a "Volume" in dB. The stream plays looping
    // at "Settings/MusicVolume" x the entry's gain x the fade factor. A
    // request while music plays is skipped (false); so is one without audio
    // or without the stream, which still moves the race list on.
    bool playMusic(int32_t kind);
    void stopMusic();
    bool isMusicPlaying() const;
    // The picture's fade amount (0 clear, 1 black): the music fades with it.
    void setMusicFade(float amount);
    // The volume the music plays at now.
    float getMusicVolume() const;
    // The stream the last request named (empty before any).
    const std::string& getMusicStreamName() const { return m_musicStream; }

    // The constants database (the shared null when it is absent).
    static KyJsonContainer loadConstants();

private:
    void applyMusicVolume();

    inline static float s_aspectOverride = 0.0f;
    std::unique_ptr<KyAudioStreamPlayer> m_music;
    std::string m_musicStream;
    int32_t m_musicIndex = 0;
    float m_musicGain = 1.0f;
    float m_musicFade = 1.0f;
    KyEntity* m_snapView = nullptr;
    int32_t m_pauseBlocks = 0;
    bool m_gamePaused = false;
    bool m_noPolice = false;
    std::string m_multiEvent;
};
