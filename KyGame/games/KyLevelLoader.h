#pragma once
// Loads an event's level behind the loading screen a slice at a time, for
// the game modes that play one. `start` shows "Screens/Loading" (its
// elements' transitions start in), clears the
// fade at once and queues the level's listed assets that are not loaded
// yet; the level is the configured project asset, or else the project of
// that name in the workspace named by the part before the first '_'.
// `loadSlice` loads at least one queued asset a tick and keeps going until
// 0.1 s have passed since the loading screen was last drawn (only one a
// tick before it has been drawn once), broadcasting "OnProgressUpdate" with
// the fraction done, then ticks the loading screen with every pad's input
// when its root is a UI screen (which draws in `drawLoadingScreen`). A
// screen's script can cut the loading short ("OnSkipLoadingScreen").
// `finish` drops the loading screen, blacks the fade out
// at once and builds and initialises the level project. A loader holds its
// assets and screen until `finish` or its destruction. Main thread only.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

class KyProject;
class KyProjectAsset;
class KyUIScreenEntity;
class KyWorkspaceAsset;

class KyLevelLoader {
public:
    // `logTag` starts the loader's log lines ("action", "split screen").
    explicit KyLevelLoader(const char* logTag) : m_logTag(logTag) {}
    ~KyLevelLoader();
    KyLevelLoader(const KyLevelLoader&) = delete;
    KyLevelLoader& operator=(const KyLevelLoader&) = delete;

    // False when the level is missing: no asset factory, an empty name, or
    // a name found neither as a project asset nor in a workspace.
    bool start(const std::string& projectAsset);
    // True once every queued asset is loaded; `dt` is the step the loading
    // screen ticks with.
    bool loadSlice(float dt);
    // Draws the loading screen and notes when it was drawn.
    void drawLoadingScreen();
    // The initialised level, owned by the caller (release it and unload it
    // through the project manager); null when it is missing or could not be
    // built.
    KyProject* finish();

    bool isLevelMissing() const { return m_levelMissing; }
    // "Games/Sample_Race.kyprj" -> "Sample_Race".
    const std::string& getLevelName() const { return m_levelName; }
    size_t getQueueLength() const { return m_queue.size(); }
    unsigned getLoadedCount() const { return m_loadedCount; }

private:
    struct QueueEntry {
        const char* typeName;
        const char* name;
    };

    void queueAssets(const std::string& projectAsset);
    static constexpr int32_t kAllPads = 0xff;

    // The loading screen's root when it is a UI screen, else null.
    KyUIScreenEntity* loadingScreenRoot() const;
    void releaseLoadingScreen();
    void releaseLevelAssets();

    const char* m_logTag;
    KyProject* m_loadingScreen = nullptr;
    KyProjectAsset* m_levelAsset = nullptr;
    KyWorkspaceAsset* m_levelWorkspace = nullptr;
    std::string m_levelName;
    std::deque<QueueEntry> m_queue;
    unsigned m_loadedCount = 0;
    double m_lastDrawTime = 0.0;
    bool m_loadingDrawn = false;
    bool m_levelMissing = false;
};
