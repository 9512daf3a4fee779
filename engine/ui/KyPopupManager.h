#pragma once
// Dialogs and message boxes: UI screens (projects whose root is a
// KyUIScreenEntity) shown above everything else over a dimmed full-screen
// rectangle, one at a time per kind, each with its own input priority and
// focus slot and an optional pause of the game. Types are the members of
// "Dialogs" and "MessageBoxes" of the database "PopupDB":
//   {"ProjectAsset": screen project, "BackgroundColor": {"R","G","B","A"}
//    (black, alpha 90), "MinFadeTime": seconds (0.3), "Results": [names]}
// Requests wait in their channel's queue in request order; the result that
// closes a pop-up goes to its caller's callback, once. A pop-up closed by id
// never calls back. Fades and the pop-up's screen run on the tick manager's
// real frame step, so they go on while the game is paused.
//
// Channel 0 (dialogs): layer Dialog, touch priority 0x4000, focus slot 1;
// channel 1 (message boxes): layer MessageBox, 0x8000, slot 2. Each runs
// Inactive -> FadeIn -> Active -> FadeOut -> (FadeIn | Inactive).
// A pop-up whose project does not load, or whose root is no screen, counts
// as closed by id: it fades straight out again, and the pause it took is
// given back. Main thread only.
#include "KyColor.h"
#include "KyEventMap.h"
#include "KyFSM.h"
#include "KySystemComponent.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

class KyDBAsset;
class KyJsonContainer;
class KyPauseRequest;
class KyProject;
class KyUIScreenEntity;

class KyPopupManager final : public KySystemComponentT<KyPopupManager> {
public:
    static constexpr const char* kComponentName = "KyPopupManager";
    static constexpr const char* kGameBus = "bus:/game";
    static constexpr float kDefaultMinFadeTime = 0.3f;
    static constexpr uint8_t kDefaultBackgroundAlpha = 90;

    enum Channel : int32_t { kDialogChannel = 0, kMessageBoxChannel = 1, kChannelCount = 2 };

    using Callback = std::function<void(const std::string& result)>;

    struct KyPopupParams {
        std::string typeName;
        bool pauseGame = false;
        // Macro name -> string id, set as text macros when the pop-up shows.
        std::map<std::string, std::string> macros;
    };

    struct KyPopup {
        KyPopupParams params;
        std::string projectAssetName;
        KyColor backgroundColor{0, 0, 0, kDefaultBackgroundAlpha};
        float minFadeTime = kDefaultMinFadeTime;
        int32_t id = 0;
        KyProject* project = nullptr;
        KyUIScreenEntity* screen = nullptr;
        Callback callback;
        bool destroy = false;
        bool closed = false;
        std::string result;
        // Held from the fade-in's enter to the fade-out's exit.
        std::unique_ptr<KyPauseRequest> pause;
        bool busPaused = false;
        bool focusPushed = false;
    };

    struct KyChannel {
        std::deque<std::unique_ptr<KyPopup>> queue;
        KyFSM fsm;
        int32_t fullScreenLayer = 0;
        int32_t touchPriority = 0;
        int32_t focusSlot = 0;
        float fadeAlpha = 0.0f;
        std::unique_ptr<KyPopup> current;
    };

    KyPopupManager();
    ~KyPopupManager() override;
    KyPopupManager(const KyPopupManager&) = delete;
    KyPopupManager& operator=(const KyPopupManager&) = delete;

    // Creates "PopupDB", sets both channels up and registers tick ("Final")
    // and draw. True, also without the database (every request then fails).
    bool init();
    void preRelease() override;
    void release() override;

    // Ids count from 1 and are used up even by requests that fail. 0 (the
    // callback dropped) without "PopupDB" (or a document set in its place), for a type it lacks or a type
    // whose project asset does not exist.
    int32_t showDialog(const KyPopupParams& params, Callback callback);
    int32_t showMessageBox(const KyPopupParams& params, Callback callback);
    // The shown pop-up of that id, else the first queued one, is closed
    // without calling back.
    void closePopup(int32_t id);
    // Every queued pop-up of both channels; those shown stay.
    void closeAllPopups();
    // Closes the shown pop-up of the kind with a result.
    void closeDialog(const std::string& result);
    void closeMessageBox(const std::string& result);

    void tick(float dt);
    void draw();

    // Puts a document in place of "PopupDB"'s for every later request (a
    // tool's or a check's own types); the database asset stays held.
    void setData(const KyJsonContainer& data);
    // The type object of "PopupDB" (the null value when absent).
    const KyJsonContainer& getType(int32_t channel, const std::string& typeName) const;
    const KyDBAsset* getDB() const { return m_db; }
    const KyChannel& getChannel(int32_t channel) const { return m_channels[channel]; }
    // The name of the channel's state.
    const char* getState(int32_t channel) const;
    int32_t getCurrentId(int32_t channel) const;

private:
    int32_t request(int32_t channel, const KyPopupParams& params, Callback callback);
    int32_t enqueue(int32_t channel, const KyPopupParams& params, Callback callback, const KyJsonContainer& type,
                    int32_t id);
    void setUpChannel(int32_t channel);
    void showFront(KyChannel& c);
    void tickFadeIn(KyChannel& c, float dt);
    void tickActive(KyChannel& c, float dt);
    void enterFadeOut(KyChannel& c);
    void tickFadeOut(KyChannel& c, float dt);
    void releaseCurrent(KyChannel& c);
    void releaseChannel(KyChannel& c);
    float realStep(float dt) const;

    KyEventMap m_eventMap;
    KyDBAsset* m_db = nullptr;
    std::unique_ptr<KyJsonContainer> m_data;
    KyChannel m_channels[kChannelCount];
    int32_t m_nextId = 1;
    bool m_registered = false;
};
