#pragma once
// The sandbox ("Sandbox"): one project file, named by the launch option
// "SandboxProject" (a path under the file root), loaded and initialised,
// seen through the free-flying debug camera in one viewport. The space bar
// would reload it, but its keyboard listener is development-only, which
// this platform's keyboard does not take. A project whose root is a screen
// is shown as one: transitioned in, ticked (taking the UI buttons of every
// pad) and drawn over the scene.
//
// The layout view ("Layout") loads a project the same way and shows, in
// place of the screen, its layout views: every entity's 2D layout drawing,
// the entity named by the launch option "LayoutSelect" (a name or a long
// name) drawn as selected. The screen is neither transitioned in nor ticked.
// Main thread only.
#include "KyGameMode.h"
#include "KyKeyboard.h"

#include <string>

class KyDebugCamera;
class KyProject;
class KyUIScreenEntity;

class KySandboxGameMode final : public KyGameMode, public KyKeyboard::Callback {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr const char* kProjectOption = "SandboxProject";
    static constexpr const char* kSelectOption = "LayoutSelect";
    static constexpr float kNearPlane = 0.5f;
    static constexpr float kFarPlane = 500.0f;

    // Offers its keyboard listener (development-only) and registers its
    // "Viewports" tick.
    explicit KySandboxGameMode(bool layoutView = false);
    ~KySandboxGameMode() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // Fades in, loads and initialises the project file and sets up the
    // viewport and the camera's projection; false (fatal) without a project
    // name, for a name that leaves the file root, or for a file that does
    // not load.
    bool enter() override;
    void exit() override;
    // "Sandbox" after the space bar, else "".
    std::string tick(float dt) override;
    // The project's screen, when its root is one; the layout view draws the
    // project's layout views.
    void draw() override;

    void onKeyPressed(int32_t key) override;
    void onKeyReleased(int32_t) override {}

    // One frame of the camera on the real frame step (before pause and slow
    // motion), handed to viewport 0 and the screen camera.
    void tickViewports(float dt);

    // A relative path with no empty, "." or ".." part and no backslash.
    static bool isProjectPathAllowed(const std::string& path);
    // The camera the sandbox flies, kept for the whole run.
    static KyDebugCamera& getCamera();
    KyProject* getProject() const { return m_project; }
    KyUIScreenEntity* getScreen() const;
    bool isLayoutView() const { return m_layoutView; }
    // Layout components the last draw drew.
    int getLayoutsDrawn() const { return m_layoutsDrawn; }

private:
    bool m_layoutView = false;
    std::string m_selected;
    int m_layoutsDrawn = 0;
    KyProject* m_project = nullptr;  // one reference
    std::string m_nextMode;
};
