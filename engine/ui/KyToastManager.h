#pragma once
// Shows toasts one at a time, in the order they were asked for. Each toast
// type is drawn by a screen project registered for it by name (the first
// registration of a name wins); the screen draws above the UI, fades,
// dialogs and message boxes (full-screen layer Toast). The active toast
// advances in tick phase "Final" on the tick manager's real frame step, so
// toasts run while the game is paused or in slow motion; the next toast
// comes on the tick after the previous one has gone. Main thread only.
#include "KySystemComponent.h"

#include <deque>
#include <map>
#include <string>

class KyProject;
class KyProjectAsset;
class KyToast;
class KyUIScreenEntity;

class KyToastManager final : public KySystemComponentT<KyToastManager> {
public:
    static constexpr const char* kComponentName = "KyToastManager";
    static constexpr const char* kTextMacro = "TOAST_TEXT";
    static constexpr const char* kImageMacro = "UIMacro/ToastImage";

    struct KyToastType {
        // Null when the asset does not exist.
        KyProjectAsset* asset = nullptr;
        // Loaded once at registration; null when loading failed.
        KyProject* project = nullptr;
        // The project's root when it is a screen, else null: toasts of the
        // type are then refused.
        KyUIScreenEntity* screen = nullptr;
    };

    ~KyToastManager() override;

    // Registers tick (phase "Final") and draw.
    bool init();
    // Deletes the active and the queued toasts and gives back every type's
    // project and asset.
    void preRelease() override;
    void release() override;

    // Ignored for a name registered before.
    void registerToastType(const char* typeName, const char* projectAssetName);
    // Takes ownership. False, and the toast deleted at once, when its type
    // is unknown or has no screen.
    bool showToast(KyToast* toast);

    void tick(float step);
    void draw();

    const KyToast* getActiveToast() const { return m_active; }
    size_t getQueuedCount() const { return m_queue.size(); }
    const std::map<std::string, KyToastType>& getTypes() const { return m_types; }

private:
    void finishActive();

    std::map<std::string, KyToastType> m_types;
    std::deque<KyToast*> m_queue;
    KyToast* m_active = nullptr;
};
