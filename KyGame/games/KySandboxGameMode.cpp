/*
 * Loads one project file and shows it either as a running screen or as a drawing of its layouts,
 * with a free camera behind it. The constructor hooks the object up to keyboard and tick manager,
 * and the destructor unhooks it, so the camera is driven for the object's whole life and not just
 * between enter and exit. Between those two, the mode owns the project. The constructor's flag
 * picks the path: the screen is transitioned in, ticked and drawn, while the layout view only
 * draws the tree.
 */
#include "KySandboxGameMode.h"

#include "KyDebugCamera.h"
#include "KyFadeManager.h"
#include "KyFile.h"
#include "KyGameUtil.h"
#include "KyLog.h"
#include "KyProject.h"
#include "KyStartupParams.h"
#include "KyTickManager.h"
#include "KyUIScreenEntity.h"
#include "KyUITransitions.h"
#include "KyUITreeDraw.h"
#include "KyViewportManager.h"

const KyTypeRecord KySandboxGameMode::kTypeRecord = {"KySandboxGameMode", &KyGameMode::kTypeRecord};

namespace {
constexpr int32_t kSandboxReloadKey = 39;  // "SPACE"
constexpr float kSandboxFallbackAspect = 16.0f / 9.0f;

float sandboxAspect() {
    // An aspect ratio of 0 or less would spoil the projection, so 16:9 stands in for it.
    const float aspect = KyGameUtil::getDisplayAspectRatio();
    return aspect > 0.0f ? aspect : kSandboxFallbackAspect;
}
}  // namespace

KyDebugCamera& KySandboxGameMode::getCamera() {
    // Built on the first call and shared by every instance, so the camera outlives a reload of the
    // mode.
    static KyDebugCamera camera;
    return camera;
}

KySandboxGameMode::KySandboxGameMode(bool layoutView) : m_layoutView(layoutView) {
    if (KyKeyboard* keyboard = KyKeyboard::instance()) keyboard->addCallback(this, true);
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KySandboxGameMode::tickViewports, KyTickPhase::Viewports);
}

KySandboxGameMode::~KySandboxGameMode() {
    // Both registrations hold a pointer to this object, so they have to go before it does.
    if (KyKeyboard* keyboard = KyKeyboard::instance()) keyboard->removeCallback(this);
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    // Covers destruction without a preceding exit; exit sets the pointer to null, so the project
    // is not released twice.
    if (m_project) {
        m_project->release();
        m_project->removeRef();
    }
}

bool KySandboxGameMode::isProjectPathAllowed(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    size_t start = 0;
    // The bound is <= so that a trailing slash is caught: for "a/" the second round starts at 2,
    // the path's size, and finds an empty part. For "a/b" the last part ends at 3, start becomes 4
    // and the loop stops.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool KySandboxGameMode::enter() {
    if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeIn();
    std::string name;
    KyLaunchOptions::current().lookup(kProjectOption, name);
    const KyFile* file = KyFile::instance();
    if (!isProjectPathAllowed(name) || !file) {
        kyLog("KySandboxGameMode: %s\n", name.empty() ? "no project file (--SandboxProject=PATH under the file root)"
                                                      : "the project file must be a relative path under the file root");
        return false;
    }
    m_project = new KyProject();
    if (!m_project->loadFile(file->getRootPath() + name)) {
        kyLog("KySandboxGameMode: the project file %s does not load\n", name.c_str());
        // The project was never initialised, so only the reference is dropped, without a release.
        // The null pointer keeps exit and the destructor away from it.
        m_project->removeRef();
        m_project = nullptr;
        return false;
    }
    // Initialised before anything looks at the tree, since the transition below works on the
    // finished screen.
    m_project->initialize();
    if (m_layoutView) {
        KyLaunchOptions::current().lookup(kSelectOption, m_selected);
        kyLog("KySandboxGameMode: the layout views of the project%s%s\n", m_selected.empty() ? "" : ", selected: ",
              m_selected.c_str());
    } else if (KyUIScreenEntity* screen = getScreen()) {
        KyUITransitions::transitionIn(screen);
        kyLog("KySandboxGameMode: the project is a screen, shown over the scene\n");
    }
    if (KyViewportManager* viewports = KyViewportManager::instance()) {
        viewports->clearLayout();
        viewports->setViewportCount(1);
    }
    getCamera().setProjection(KyGameUtil::getVerticalFov(), sandboxAspect(), kNearPlane, kFarPlane);
    kyLog("KySandboxGameMode: %s\n", name.c_str());
    return true;
}

void KySandboxGameMode::exit() {
    if (m_project) {
        m_project->release();
        m_project->removeRef();
        m_project = nullptr;
    }
    if (KyViewportManager* viewports = KyViewportManager::instance()) viewports->clearLayout();
}

std::string KySandboxGameMode::tick(float dt) {
    // The screen takes every pad's UI buttons, as a front-end screen does.
    if (KyUIScreenEntity* screen = m_layoutView ? nullptr : getScreen()) screen->tick(dt, 255);
    return m_nextMode;
}

KyUIScreenEntity* KySandboxGameMode::getScreen() const {
    // Null without a project, without a root, or when the root is another kind of entity; the type
    // test is what makes the static_cast valid.
    KyEntity* root = m_project ? m_project->getRootEntity() : nullptr;
    return root && root->isA<KyUIScreenEntity>() ? static_cast<KyUIScreenEntity*>(root) : nullptr;
}

void KySandboxGameMode::draw() {
    if (!m_layoutView) {
        if (KyUIScreenEntity* screen = getScreen()) screen->draw();
        return;
    }
    KyEntity* root = m_project ? m_project->getRootEntity() : nullptr;
    const KyUIScreenEntity* screen = getScreen();
    // The layouts go on the screen's own full-screen layer when the root is a screen, otherwise on
    // the UI layer. Without a root the count is reset to 0, so it doesn't keep the previous draw's
    // number.
    m_layoutsDrawn = root ? drawUILayoutTree(*root, m_selected,
                                             screen ? screen->getFullScreenLayer() : KyGfxSortFullScreenLayer::UI,
                                             KyGfxSortViewportLayer::UI)
                          : 0;
}

void KySandboxGameMode::onKeyPressed(int32_t key) {
    // Asks for the mode's own name, so that the project is loaded anew in the same view.
    if (key == kSandboxReloadKey) m_nextMode = m_layoutView ? "Layout" : "Sandbox";
}

// Called by the tick manager in its Viewports phase, independently of tick. The dt argument is
// ignored in favour of the real step, which lets the camera fly on while the game is paused or
// slowed.
void KySandboxGameMode::tickViewports(float) {
    const KyTickManager* ticks = KyTickManager::instance();
    KyDebugCamera& camera = getCamera();
    camera.update(ticks ? ticks->getRealStep() : 0.0f, 0);
    if (KyViewportManager* viewports = KyViewportManager::instance()) {
        viewports->setCamera(0, camera);
        // The screen camera gets the same projection as viewport 0, so the two stay matched.
        viewports->setScreenCameraProjection(camera.getFovV(), camera.getAspect(), camera.getNear(), camera.getFar());
    }
}
