/*
 * Brings the game up, runs its frames and takes it down, through two lists of system components:
 * the engine's, then the game's. initSystemComponents stores the parameters, builds the engine
 * list, wires it, registers types and only then builds the game list, whose components can rely on
 * everything before. After that the caller alternates tickGame and drawGame, and
 * releaseSystemComponents undoes the start in roughly reverse order. The order of calls in the two
 * build functions is itself the dependency order, so moving a line there changes what a component
 * finds when its init runs.
 */
#include "KyGameApp.h"

#include "KyAppAudio.h"
#include "KyAppCaption.h"
#include "KyAssetFactory.h"
#include "KyAssetStubs.h"
#include "KyAppSampleProject.h"
#include "KyAudio.h"
#include "KyAiBehaviorFactory.h"
#include "KyAiBrainFactory.h"
#include "KyAiManager.h"
#include "KyBoatStubs.h"
#include "KyControlMethodManager.h"
#include "KyGameFontMacros.h"
#include "KyTipManager.h"
#include "KyLeaderboardManager.h"
#include "KyGenericTitleStorageManager.h"
#include "KyStubExpansionFileManager.h"
#include "KyStubVoiceChatManager.h"
#include "KyWebService.h"
#include "KyCollisionManager.h"
#include "KyConfigManager.h"
#include "KyCoreStubs.h"
#include "KyCurlHttpClient.h"
#include "KyPosixFile.h"
#include "KyDrawManager.h"
#include "KyDynamics.h"
#include "KyAppPhysicsViews.h"
#include "KyEntityFactory.h"
#include "KyEntityRepository.h"
#include "KyEntityStubs.h"
#include "KyEventManager.h"
#include "KyExplosionManager.h"
#include "KyBoatManager.h"
#include "KyGameModeManager.h"
#include "KyGameUtil.h"
#include "KyFadeManager.h"
#include "KyProjectManager.h"
#include "KyGameGfxUtil.h"
#include "KyGameStubs.h"
#include "KyGameManager.h"
#include "KyStatsManager.h"
#include "KyStubAnalyticsManager.h"
#include "KyStuntManager.h"
#include "KyGfxSort.h"
#include "KyGfxStubs.h"
#include "KyGfxUtil.h"
#include "KyViewportManager.h"
#include "KyGlGfx.h"
#include "KyInputManager.h"
#include "KyJsonWriter.h"
#include "KyLocalSteam.h"
#include "KyLog.h"
#include "KyModelStubs.h"
#include "KyNullGfx.h"
#include "Ky3dDrawManager.h"
#include "KyLightManager.h"
#include "KyReplicationManager.h"
#include "KyPhotonNetGameManager.h"
#include "KyOutOfBoundsManager.h"
#include "KyTrackManager.h"
#include "KyPfx.h"
#include "KyPfxManager.h"
#include "KyDev.h"
#include "KyDevConfig.h"
#include "KyDevConsole.h"
#include "KyDevHostComm.h"
#include "KyDevMenu.h"
#include "KyDevProfile.h"
#include "KyDevStat.h"
#include "KyDevTimer.h"
#include "KyTelemetryServerImpl.h"
#include "KyRand.h"
#include "KyRenderStubs.h"
#include "KyFlotsamManager.h"
#include "KyFoliageManager.h"
#include "KyGameGfxComposer.h"
#include "KyGfxComposer.h"
#include "KyHeatHazeManager.h"
#include "KyLensWaterManager.h"
#include "KySdlGamePad.h"
#include "KySdlKeyboard.h"
#include "KySdlTouch.h"
#include "KyPosixNet.h"
#include "KyServiceManager.h"
#include "KySteamCommunityManager.h"
#include "KySteamGameServicesManager.h"
#include "KySteamGameStorageManager.h"
#include "KySteamSettingsManager.h"
#include "KySteamSys.h"
#include "KyStorageManager.h"
#include "KyStubAccel.h"
#include "KyTickManager.h"
#include "KyTimelineFactory.h"
#include "KyTriggerManager.h"
#include "KyTypeRegistries.h"
#include "KyFontDB.h"
#include "KyFontMacros.h"
#include "KyGfxImageMacros.h"
#include "KyStringDB.h"
#include "KyPopupManager.h"
#include "KyUI.h"
#include "KyCloudManager.h"
#include "KyToastManager.h"
#include "KyWiring.h"
#include "KyWater.h"


namespace {
// Both lists own their components, in creation order: releaseList deletes what they hold.
std::vector<KySystemComponent*> g_engineList;
std::vector<KySystemComponent*> g_gameList;

// The "create" trace comes before init, so getComponentName must work on a component that has not
// been initialised.
void trace(const char* step, const KySystemComponent* c) {
    if (!KyAppDiagnostics::current().traceComponents) return;
    kyLog("component: %s %s\n", step, c->getComponentName());
}

// Creates T, appends it to the list and runs its init. False stops start-up.
template <typename T, typename InitFn>
bool createAndInit(std::vector<KySystemComponent*>& list, InitFn&& initFn) {
    T* component = T::create();
    // Listed before its init runs, so a component whose init fails is still released and deleted
    // with the rest. Its release therefore has to cope with a half-finished init.
    list.push_back(component);
    trace("create", component);
    trace("init", component);
    bool ok = initFn(component);
    // The forced failure comes after the real init has run, so the component is fully set up when
    // start-up stops. The name must match kComponentName exactly.
    if (KyAppDiagnostics::current().failInitComponent == T::kComponentName) ok = false;
    return ok;
}

// The form for components whose init takes no arguments. The ones that need parameters, or a
// setting made before init, pass their own function to the form above.
template <typename T>
bool createAndInit(std::vector<KySystemComponent*>& list) {
    return createAndInit<T>(list, [](T* c) { return c->init(); });
}

void traceStorage() {
    KyStorageManager* sm = KyStorageManager::instance();
    KySys* sys = KySys::instance();
    // Besides the switch, both singletons must exist. initSystemComponents calls this after the
    // game list's postInit, so the documents are shown as they stand once every component has
    // started.
    if (!KyAppDiagnostics::current().traceStorage || !sm || !sys) return;
    KyJsonWriter writer;
    writer.configCompact(true);
    std::string text;
    writer.saveToString(sm->getSharedData(), text);
    sys->printf("storage: shared data %s\n", text.c_str());
    writer.saveToString(sm->getUserData(), text);
    sys->printf("storage: user data %s\n", text.c_str());
    sys->printf("storage: saving %s\n", sm->isSavingEnabled() ? "enabled" : "disabled");
}

// Runs only when the whole list has been initialised, so postInit may look up components created
// after its own, which init cannot. For the engine list that still excludes every game component,
// as none exists yet.
void postInitAll(const std::vector<KySystemComponent*>& list) {
    for (KySystemComponent* c : list) {
        trace("postinit", c);
        c->postInit();
    }
}

// Works in two passes. preRelease goes forward while every component of the list still exists;
// release then goes backward, so a component is gone before those it was built on. With A, B, C
// listed: preRelease A, B, C, then release and delete C, B, A.
void releaseList(std::vector<KySystemComponent*>& list) {
    for (KySystemComponent* c : list) {
        trace("prerelease", c);
        c->preRelease();
    }
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        KySystemComponent* c = *it;
        trace("release", c);
        c->release();
        // Called on the object, so it must stay ahead of delete, and it follows release so that
        // release runs before the instance is reset.
        c->resetInstance();
        delete c;
    }
    // Drops the dead pointers, so getEngineComponents and getGameComponents show an empty list
    // afterwards and a second call finds nothing to delete.
    list.clear();
}

// The program-wide generators' seed in a fixed-step run.
constexpr int32_t kFixedStepRandomSeed = 1;

// Returns at the first failure and leaves what was made so far in the list. An init can count only
// on the components above it; whatever it needs from one below must wait for postInit.
bool buildEngineList(const KyStartupParams& p) {
    auto& L = g_engineList;
    if (!createAndInit<KySteamSys>(L)) return false;
    if (KyAppDiagnostics::current().touchScreen)
        if (KySys* sys = KySys::instance()) sys->touchPresent = true;
    // In a fixed-step run the system clock and the tick manager get the same step, so
    // "--fixed-step=0.02" advances both by 0.02 s a pass. The clock is set before the tick manager
    // is created, so nothing there starts on wall-clock time. With a step of 0 neither call is
    // made.
    if (p.fixedFrameStep > 0.0f)
        if (KySys* sys = KySys::instance()) sys->setFrameClock(double(p.fixedFrameStep));
    if (!createAndInit<KyTickManager>(L)) return false;
    if (p.fixedFrameStep > 0.0f) KyTickManager::instance()->setFixedStep(p.fixedFrameStep);
    if (!createAndInit<KyDrawManager>(L)) return false;
    if (!createAndInit<KyEventManager>(L)) return false;
    if (!createAndInit<KyServiceManager>(L)) return false;
    if (!createAndInit<KyViewportManager>(L)) return false;
    if (!createAndInit<KyGfxSort>(L, [&](auto* c) { return c->init(p.renderThread); })) return false;
    if (!createAndInit<KyPosixNet>(L)) return false;
    // Optional: an empty host skips the component without counting as a failure, so the list's
    // length and positions differ between runs.
    if (!p.host.empty() && !createAndInit<KyDevHostComm>(L, [&](auto* c) { return c->init(p.host); }))
        return false;
    if (!createAndInit<KyPosixFile>(L, [&](auto* c) { return c->init(p.rootPath, p.gameName); })) return false;
    if (!createAndInit<KyDevConfig>(L)) return false;
    // Exactly one graphics device is made. With the recording one no KyGlGfx exists, and
    // graphicsFeatureLevel falls back to its default.
    if (KyAppDiagnostics::current().recordingDevice) {
        if (!createAndInit<KyNullGfx>(L, [&](auto* c) { return c->init(nullptr); })) return false;
    } else if (!createAndInit<KyGlGfx>(L, [&](auto* c) { return c->init(p.window, p.secondDeviceValue); })) {
        return false;
    }
    if (!createAndInit<KyAudio>(L)) return false;
    if (!createAndInit<KySdlKeyboard>(L)) return false;
    if (!createAndInit<KySdlGamePad>(L)) return false;
    if (!createAndInit<KyStubAccel>(L)) return false;
    if (!createAndInit<KySdlTouch>(L)) return false;
    if (!createAndInit<KyCurlHttpClient>(L)) return false;
    {  // KyDev is listed but never initialised.
        // Pushed by hand, so it still gets postInit, preRelease, release and delete like the
        // others, all without an init before them. The forced failure of createAndInit cannot
        // reach it.
        KyDev* dev = KyDev::create();
        L.push_back(dev);
        trace("create", dev);
    }
    if (!createAndInit<KyDevConsole>(L)) return false;
    if (!createAndInit<KyDevMenu>(L)) return false;
    if (!createAndInit<KyDevStat>(L)) return false;
    if (!createAndInit<KyDevProfile>(L)) return false;
    if (!createAndInit<KyDevTimer>(L)) return false;
    if (!createAndInit<KyAssetFactory>(L, [&](auto* c) {
            // The registry is handed over before init, so it is already there if init needs to
            // look up a type.
            c->setTypeRegistry(&getTypeRegistry());
            return c->init(p.assetInitCallback, p.sku);
        }))
        return false;
    if (!createAndInit<KyConfigManager>(L, [&](auto* c) { return c->init(std::string(p.deviceName)); }))
        return false;
    if (!createAndInit<KyEntityFactory>(L)) return false;
    if (!createAndInit<KyEntityRepository>(L)) return false;
    if (!createAndInit<KyGfxUtil>(L)) return false;
    if (!createAndInit<KyGfxComposer>(L)) return false;
    if (!createAndInit<KyStringDB>(L)) return false;
    if (!createAndInit<KyFontDB>(L)) return false;
    if (!createAndInit<KyTelemetryServerImpl>(L)) return false;
    if (!createAndInit<Ky3dDrawManager>(L)) return false;
    if (!createAndInit<KyLightManager>(L)) return false;
    if (!createAndInit<KyWater>(L, [&](auto* c) { return c->init(p.asyncWater); })) return false;
    // runGame passes async physics only for wall-clock runs, with at most 6 sub-steps of 1/90 s.
    // The longest tick set in initSystemComponents is tied to these two numbers.
    if (!createAndInit<KyDynamics>(L, [&](auto* c) {
            return c->init(p.asyncPhysics, p.physicsMaxSubSteps, p.physicsFixedStep);
        }))
        return false;
    if (!createAndInit<KyPfx>(L)) return false;
    if (!createAndInit<KyPfxManager>(L)) return false;
    if (!createAndInit<KyTriggerManager>(L)) return false;
    if (!createAndInit<KyStorageManager>(L)) return false;
    if (!createAndInit<KyInputManager>(L)) return false;
    if (!createAndInit<KyFoliageManager>(L)) return false;
    if (!createAndInit<KyFlotsamManager>(L)) return false;
    if (!createAndInit<KyHeatHazeManager>(L)) return false;
    if (!createAndInit<KyLensWaterManager>(L)) return false;
    if (!createAndInit<KyCloudManager>(L)) return false;
    if (!createAndInit<KyExplosionManager>(L)) return false;
    if (!createAndInit<KyUI>(L)) return false;
    if (!createAndInit<KyToastManager>(L)) return false;
    if (!createAndInit<KyPopupManager>(L)) return false;
    if (!createAndInit<KyTimelineFactory>(L)) return false;
    if (!createAndInit<KyFontMacros>(L)) return false;
    if (!createAndInit<KyGfxImageMacros>(L)) return false;
    return true;
}

// Called from the settings manager's init, when the engine list is complete, so a missing KyGlGfx
// means the recording device is in use and not that the device is still to come.
int32_t graphicsFeatureLevel() {
    const KyGlGfx* gfx = KyGlGfx::instance();
    return gfx ? gfx->getFeatureLevel() : KySteamSettingsManager::kFeatureLevel11_0;
}

// The && chain is evaluated left to right and stops at the first false, so it is both the creation
// order and the early exit. A new component goes after the ones its init uses.
bool buildGameList() {
    auto& L = g_gameList;
    return createAndInit<KyGameUtil>(L) && createAndInit<KyGameGfxUtil>(L) &&
           createAndInit<KySteamGameStorageManager>(L) && createAndInit<KySteamGameServicesManager>(L) &&
           createAndInit<KyPhotonNetGameManager>(L) && createAndInit<KyStubVoiceChatManager>(L) &&
           createAndInit<KyReplicationManager>(L) &&
           createAndInit<KyGameGfxComposer>(L,
                                            [](auto* c) {
                                                // What no draw samples is not drawn.
                                                c->skipUnreadPasses = true;
                                                return c->init();
                                            }) &&
           createAndInit<KyCollisionManager>(L) &&
           createAndInit<KySteamSettingsManager>(L,
                                                 [](auto* c) {
                                                     // A run without a display (tests, benchmarks,
                                                     // tools) draws at the lowest level unless told.
                                                     if (!hasDisplay()) c->setStartLevel(KySettingsManager::kLow);
                                                     return c->init(graphicsFeatureLevel());
                                                 }) &&
           createAndInit<KyFadeManager>(L) && createAndInit<KyProjectManager>(L) &&
           createAndInit<KyBoatManager>(L) && createAndInit<KyTrackManager>(L) &&
           createAndInit<KyAiManager>(L) && createAndInit<KyAiBehaviorFactory>(L) &&
           createAndInit<KyAiBrainFactory>(L) && createAndInit<KyStatsManager>(L) &&
           createAndInit<KyStubAnalyticsManager>(L) && createAndInit<KySteamCommunityManager>(L) &&
           createAndInit<KyControlMethodManager>(L) && createAndInit<KyStuntManager>(L) &&
           createAndInit<KyGameManager>(L) && createAndInit<KyLeaderboardManager>(L) &&
           createAndInit<KyOutOfBoundsManager>(L) && createAndInit<KyGenericTitleStorageManager>(L) &&
           createAndInit<KyStubExpansionFileManager>(L) && createAndInit<KyGameFontMacros>(L) &&
           createAndInit<KyTipManager>(L) && createAndInit<KyGameModeManager>(L);
}

// Type registries, filled between the lists: entity types, particle patterns
// and processes, trigger instigator types, timeline types.
void registerTypes() {
    // Runs before buildGameList, so every game component's init and postInit finds these types
    // registered. The engine list's init and postInit have already run without them and must not
    // depend on them.
    registerEntityTypes();
    registerPfxTypes();
    registerTriggerTypes();
    registerTimelineTypes();
}
}  // namespace

// Built on the first call and kept until the program ends, so KyCommandLine::parse can fill it
// long before any component exists.
KyAppDiagnostics& KyAppDiagnostics::current() {
    static KyAppDiagnostics d;
    return d;
}

// These return the live lists, not copies: empty before start-up and after release. Pointers taken
// from them die in releaseSystemComponents.
const std::vector<KySystemComponent*>& getEngineComponents() { return g_engineList; }
const std::vector<KySystemComponent*>& getGameComponents() { return g_gameList; }

const char* getGameName() { return "Ostrel"; }

bool initGame(const KyStartupParams& params, const KyLaunchOptions& options) {
    if (!initSystemComponents(params, options)) return false;
    // A packaged asset that start-up needed and could not read leaves the
    // game without part of what it runs on: it does not start.
    KySys* sys = KySys::instance();
    const KyAssetFactory* factory = KyAssetFactory::instance();
    // Checked once everything is up, because any component's init or postInit may be the one that
    // met the damaged asset. Without packaged assets the damage does not stop the start. The
    // result of error() is passed on as this function's own, and runGame reads false as a failed
    // start.
    if (sys && sys->hasDamagedContent() && factory && factory->isPackaged())
        return sys->error("The game cannot start: its content is damaged (%s could not be read). "
                          "Reinstall the game, or start it with --RootPath set to its content folder.",
                          sys->getDamagedContent().c_str());
    return true;
}

bool initSystemComponents(const KyStartupParams& params, const KyLaunchOptions& options) {
    // Skips the copy when the caller already passes the current options. The caller's options must
    // be stored before the lists are built, as components may look them up there.
    if (&options != &KyLaunchOptions::current()) KyLaunchOptions::current() = options;
    KyStartupParams::current() = params;
    // Works on the stored copy from here on, not on the caller's params, which are a local
    // variable in runGame.
    wireSubsystems(KyStartupParams::current());
    const KyStartupParams& p = KyStartupParams::current();

    if (!buildEngineList(p)) return false;
    // Sits between init and postInit: the components to connect exist by now, and every postInit
    // finds them connected.
    wireEngineComponents();
    postInitAll(g_engineList);
    // No drawable of the game draws drop shadows: materials leave them out.
    if (KyGfxUtil* util = KyGfxUtil::instance()) util->dropShadowsEnabled = false;

    // Both program-wide generators start from the clock (seed 0), before any
    // registered type can draw from them; a fixed-step run starts them from
    // one fixed seed, so that it draws the same numbers every time.
    const int32_t seed = p.fixedFrameStep > 0.0f ? kFixedStepRandomSeed : 0;
    KyRand::global().reseed(seed);
    KyRand::netGame().reseed(seed);
    registerTypes();
    // KyUI, KyTickManager and KyDynamics are used without a null check in these lines, because
    // buildEngineList returned true and so created each of them.
    KyUI::instance()->setAuthoringSize(1620.0f, 1080.0f);
    // The same length as the 6 sub-steps of 1/90 s that runGame gives KyDynamics: 6 / 90 = 1 / 15.
    // Raise this alone and a slow frame covers more time than the physics may step.
    KyTickManager::instance()->setMaxStep(1.0f / 15.0f);
    // Gravity pulls along -z, at twice 9.806.
    KyDynamics::instance()->setGravity(KyVector3(0.0f, 0.0f, -19.612f));

    // The web service's address and cipher come from the player's own
    // settings file, before the game services sign in and record it.
    KyWebService::current().loadSettings(KyWebService::defaultSettingsPath());
    if (!buildGameList()) return false;
    postInitAll(g_gameList);
    // Needs KyDynamics and the finished game list, so it follows postInitAll;
    // releaseSystemComponents takes it out first for the same reason.
    KyAppPhysicsViews::current().install(KyAppDiagnostics::current().physicsDebug,
                                            KyAppDiagnostics::current().collisionView);
    traceStorage();
    startAppAudio();
    startSampleProject();
    return true;
}

// Takes down the helpers that use components while both lists are still whole. The sample project
// stops before the audio, the reverse of how they were started.
void releaseSystemComponents() {
    KyAppPhysicsViews::current().uninstall();
    KyAppCaption::release();
    stopSampleProject();
    stopAppAudio();
    unwireSubsystems();
    // Sent before either list is touched, so every component that listens is still alive to handle
    // it. The manager may be missing when start-up stopped before creating it.
    if (KyEventManager* em = KyEventManager::instance()) em->broadcast("OnExitApp", KyParams());
    // The game list goes first, since its components were built on the engine's and may still use
    // them in preRelease and release.
    releaseList(g_gameList);
    releaseList(g_engineList);
}

void exitGame() { releaseSystemComponents(); }

bool tickGame() {
    // Comes before the tick, so whoever ticks in this pass already sees the changed settings.
    if (KyConfigManager* config = KyConfigManager::instance()) config->notifyChanges();
    KyTickManager::instance()->tick();
    KySys* sys = KySys::instance();
    // False tells runGame to leave its loop; that path still saves and releases as a normal exit
    // does.
    return !(sys && sys->hasError());
}

namespace {
// The frame's first command (key 0: every field at its lowest) starts the
// scene on the main display and clears it; the last (every field at its
// highest) ends the scene. The queue presents once the frame is drawn.
void beginFrameCommand(void*) {
    // The device is looked up when the queue runs the command, not when drawGame queues it. If the
    // scene cannot begin, no target is set and nothing is cleared.
    KyGfx* gfx = KyGfx::instance();
    if (!gfx || !gfx->beginScene(nullptr)) return;
    KyGfxSetRenderTargetParams target;
    target.colorAction = kKyGfxActionClear;
    target.clearColor = KyColor{16, 40, 64, 255};
    target.depthAction = kKyGfxActionClear;
    gfx->setRenderTarget(target);
}

void endFrameCommand(void*) {
    if (KyGfx* gfx = KyGfx::instance()) gfx->endScene();
}

// Queues `callback` with every key-state field at its lowest or highest
// value, leaving the key state as it was.
void queueFrameEdge(KyGfxSort& sort, bool last, KyGfxSortCallback callback) {
    const uint64_t saved = sort.getKeyState();
    sort.setFullScreenLayer(last ? KyGfxSortFullScreenLayer::End : KyGfxSortFullScreenLayer::Begin);
    // Each upper value fills its key field: 7 is three bits, 1 is one bit, and below 31 is five
    // bits and 0xFFFFFFFF is thirty-two. If a field of the key grows, its value here has to grow
    // too, or other commands could sort after the end of the scene.
    sort.setViewport(last ? 7 : 0);
    sort.setReflectionLayer(last ? 1 : 0);
    sort.setViewportLayer(last ? KyGfxSortViewportLayer::End : KyGfxSortViewportLayer::Begin);
    sort.submitCommand(last ? 31u : 0u, last ? 0xFFFFFFFFu : 0u, callback);
    // The setters take plain field values, not key bits, so each field is masked out of the saved
    // key and shifted down before it is set again. Without this, commands queued later would carry
    // the edge's layer and viewport.
    sort.setFullScreenLayer(KyGfxSortFullScreenLayer((saved & KyGfxSortKey::kFullScreenLayerMask) >>
                                                     KyGfxSortKey::kFullScreenLayerShift));
    sort.setViewport(int((saved & KyGfxSortKey::kViewportMask) >> KyGfxSortKey::kViewportShift));
    sort.setReflectionLayer(int((saved & KyGfxSortKey::kReflectionMask) >> KyGfxSortKey::kReflectionShift));
    sort.setViewportLayer(KyGfxSortViewportLayer((saved & KyGfxSortKey::kViewportLayerMask) >>
                                                 KyGfxSortKey::kViewportLayerShift));
}
}  // namespace

// The development overlay of --debug-shapes: a box, a sphere, an arrow and a
// capsule in front of a fixed camera, and a rectangle, an ellipse and a line
// over them.
void drawDebugShapes() {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    KyMatrix viewProj;  // the scene through a plain orthographic view: x, y in -2..2
    // Halving x and y maps -2..2 to -1..1, and depth becomes z * 0.1 + 0.5, so z from -5 to 5
    // lands in 0..1. The offset sits in row 3 because vectors multiply from the left.
    viewProj.m[0][0] = viewProj.m[1][1] = 0.5f;
    viewProj.m[2][2] = 0.1f;
    viewProj.m[3][2] = 0.5f;
    const KyVector3 light(0.3f, -0.4f, -0.86f);
    KyMatrix left, right;
    left.setTranslation(KyVector3(-1.2f, 0, 0));
    right.setTranslation(KyVector3(1.2f, 0, 0));
    // With row vectors the left factor applies first: the box is moved, then projected. Its corner
    // at x = -0.5 goes to -1.7 and then to -0.85, just inside the left edge.
    util->drawAabbLines(KyColor(255, 255, 0, 255), KyAabb({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}),
                        left * viewProj);
    util->drawSphereSolid(KyColor(80, 160, 255, 255), 0.5f, 8, 8, KyMatrix::kIdentity, viewProj, light);
    util->drawCapsuleSolid(KyColor(255, 120, 60, 255), 0.6f, 0.3f, 8, right, viewProj, light);
    util->drawArrowLines(KyColor(0, 255, 0, 255), 1.5f, 0.3f, 0.15f, viewProj);
    // The 2D shapes in screen fractions, y down: 0..1 across the whole frame.
    KyMatrix screen;
    // Maps 0..1 to -1..1 and flips y: the point (0.25, 0.5) becomes (2 * 0.25 - 1, -2 * 0.5 + 1) =
    // (-0.5, 0), and (0, 0) is the top left corner.
    screen.m[0][0] = 2.0f;
    screen.m[1][1] = -2.0f;
    screen.m[3][0] = -1.0f;
    screen.m[3][1] = 1.0f;
    util->pushMatrix(screen);
    util->drawRectangleOutline2d(0.1f, KyColor(255, 255, 255, 255), KyRect(0.05f, 0.05f, 0.9f, 0.9f));
    util->drawFilledRectangle2d(0.2f, KyColor(0, 0, 0, 160), KyRect(0.05f, 0.85f, 0.3f, 0.1f));
    util->drawEllipseLines2d(0.1f, KyColor(255, 0, 255, 255), KyRect(0.7f, 0.8f, 0.2f, 0.15f), 24);
    util->drawLine2d(0.1f, KyColor(255, 255, 255, 255), KyVector2(0.05f, 0.5f), KyVector2(0.95f, 0.5f));
    // Pairs with the push above; without it, whatever is drawn later through KyGfxUtil would
    // inherit the screen mapping.
    util->popMatrix();
}

void drawGame() {
    KyGfxSort* sort = KyGfxSort::instance();
    // The game composer brackets and clears the frame itself.
    const bool composed = KyGameGfxComposer::instance() != nullptr;
    // The begin and end commands find their place by sort key, not by when they are queued, so all
    // that is submitted between them is drawn inside the scene. With a composer both are left out,
    // or the frame would be begun and cleared twice.
    if (sort && !composed) queueFrameEdge(*sort, false, &beginFrameCommand);
    KyDrawManager::instance()->draw();
    if (KyAppDiagnostics::current().debugShapes) drawDebugShapes();
    KyAppCaption::draw();
    if (sort) {
        if (!composed) queueFrameEdge(*sort, true, &endFrameCommand);
        // Must stay the last step: the debug shapes, the caption and the end command have to be
        // queued before the frame is handed over.
        sort->submitFrame();
    }
}

bool gameQuitRequested() {
    KyGameModeManager* gm = KyGameModeManager::instance();
    // The game ends by having no current mode, and a missing manager counts the same. runGame asks
    // after every pass, the first included, so a mode has to be current by the end of the first
    // tick or the run stops at once.
    return !gm || !gm->hasCurrentMode();
}
