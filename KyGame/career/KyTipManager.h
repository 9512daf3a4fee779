#pragma once
// Gameplay tips from the database "TipDB" ({"Tips": {<id>: {"Priority",
// "StringID", "CustomRepeat"}}}), shown one at a time in a message box:
// each tip once (unless it repeats on purpose), the highest priority first,
// a random one among equals, until the player hides tips for good. The
// state lives in the shared data's "Tips" ("Disabled", "Shown"/<id>), saved
// with the settings. The box is the pop-up manager's message box "SimpleAB";
// the game stays paused while it is open. Main thread only.
#include "KySystemComponent.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class KyAsset;
class KyJsonContainer;

class KyTipManager final : public KySystemComponentT<KyTipManager> {
public:
    static constexpr const char* kComponentName = "KyTipManager";

    // Where the tips go in place of the pop-up manager (tools and checks):
    // the box's type ("SimpleAB"), the string ids of "MB_HEADING",
    // "MB_BODY", "MB_BUTTON_A", "MB_BUTTON_B", and the callback to run with
    // the result when it closes ("OnB" for the second button). Answers the
    // box's id, or 0 or less when it cannot be shown (the callback is then
    // never run). Empty: the pop-up manager's message boxes.
    using CloseCallback = std::function<void(const std::string& result)>;
    struct Hooks {
        std::function<int32_t(const char* type, const std::map<std::string, std::string>& params,
                              CloseCallback onClose)>
            showMessageBox;
    };
    static Hooks& hooks();

    ~KyTipManager() override;
    // Takes the "TipDB" asset; without one tips stay off. Always true.
    bool init();
    void release() override;

    // Shows the best tip not shown yet; false when none was shown (no
    // database, tips disabled, no candidate or no message box).
    bool showTip();
    // The id of the tip showTip would pick with a random value r in [0, 1)
    // from a tips object and the "Tips" state; empty when none qualifies.
    static std::string chooseTip(const KyJsonContainer& tips, const KyJsonContainer& state, float r);
    // Marks a tip as shown in the shared data.
    void markTipShown(const std::string& id);
    bool areTipsDisabled() const;
    // Tip boxes open now.
    int32_t getOpenCount() const { return m_open; }
    // The id of the open tip box; 0 when none is.
    int32_t getBoxId() const { return m_boxId; }
    // Closes the open tip box with `result` as if answered: a box the
    // pop-up manager shows fades out and calls back; one still waiting in
    // its queue is dropped and its answer handled here at once. Nothing when
    // no tip box is open.
    void closeTip(const std::string& result);
    // Puts a database in the place of the asset (tests).
    void setDatabase(const KyJsonContainer& db);

private:
    const KyJsonContainer& tips() const;
    int32_t openBox(const std::map<std::string, std::string>& params, CloseCallback onClose);
    static void onTipClosed(const std::string& result);

    KyAsset* m_db = nullptr;
    KyJsonContainer* m_override = nullptr;
    int32_t m_open = 0;
    int32_t m_boxId = 0;
    // The open box's answer, run once by whichever closes it first.
    std::shared_ptr<CloseCallback> m_onClose;
};
