#include "KyWiring.h"

#include "Ky3dDrawManager.h"
#include "KyAssetFactory.h"
#include "KyAudio.h"
#include "KyAudioEventNameProperty.h"
#include "KyCamera.h"
#include "KyCloudManager.h"
#include "KyGameApp.h"
#include "KyStartupParams.h"
#include "KyConfigManager.h"
#include "KyCorona.h"
#include "KyCoronaRayTestResult.h"
#include "KyDrawManager.h"
#include "KyAnalyticsManager.h"
#include "KyAppBoatRacer.h"
#include "KyAppGameGfx.h"
#include "KyAppGhosts.h"
#include "KyChallengeResultsTableEntity.h"
#include "KyAppBoatView.h"
#include "KyAppBoatHooks.h"
#include "KyAppCinematics.h"
#include "KyDynamics.h"
#include "KyAppPhysicsViews.h"
#include "KyEntity.h"
#include "KyExplosionManager.h"
#include "KyFontAsset.h"
#include "KyFontEnumProperty.h"
#include "KyGameGfxComposer.h"
#include "KyDecalToast.h"
#include "KyFontMacros.h"
#include "KyStringDB.h"
#include "KySetFontMacroEntity.h"
#include "KyGameGfxUtil.h"
#include "KyGameFontMacros.h"
#include "KyGameManager.h"
#include "KyNetGameLobbyTableEntity.h"
#include "KyNetGameManager.h"
#include "KyNetGameMode.h"
#include "KyGhostBoatEntity.h"
#include "KyGameServicesManager.h"
#include "KyGameUtil.h"
#include "KySpreadsheetAsset.h"
#include "KyGfxDrawParams.h"
#include "KyGamePad.h"
#include "KyGfxComposer.h"
#include "KyGfxSettingsRegistry.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyInputManager.h"
#include "KyLayoutDraw.h"
#include "KyLightManager.h"
#include "KyLocalSteam.h"
#include "KyPfxManager.h"
#include "KyPfxQuadShader.h"
#include "KyProjectAsset.h"
#include "KySdlGamePad.h"
#include "KySdlKeyboard.h"
#include "KySdlTouch.h"
#include "KySysCapsEntity.h"
#include "KyTexture.h"
#include "KyTouch.h"
#include "KyViewportManager.h"
#include "KyWaterStepWait.h"
#include "KyWater.h"
#include "KyWaterComposerIF.h"
#include "KyWaterRenderer.h"
#include "KyWindowEvents.h"
#include "KySys.h"

#include <SDL.h>

#include <cstring>

// Hooks filled by their own component while it runs, and so absent here:
// KyAssetServiceIF.instance, KyParams.assetKey and KyParams.findAsset (the
// asset factory), KyEntity.createEntity (the entity factory),
// KyEntity.addToRepository, KyEntity.removeFromRepository and
// KyParams.findEntity (the entity repository), KyPfxServiceIF.instance (the
// particle system). Each uninstalls its own on release. The entity model installs the same KyParams.entityHash as here
// with its first entity when nothing else has (tools and tests).

bool hasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

namespace {
void showSysMessageBox(const char* caption, const char* text) {
    if (hasDisplay()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}

// Assets that swap textures wait for the render thread's frame first.
void flushRenderQueue() {
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
}

// The render queue stops in its pre-release: from shut-down on, assets have
// no frame to wait for.
void waitForNothing() {}

bool readInputDB(KyJsonContainer& out) { return KyAssetFactory::readDatabase("InputDB", out); }

// The control-method manager hears the key through the keyboard and picks
// the mapping set the channels read.
void keyDown(int scancode, bool repeat) {
    if (KySdlKeyboard* k = KySdlKeyboard::instance()) k->onKeyDown(scancode, repeat);
}
void keyUp(int scancode) {
    if (KySdlKeyboard* k = KySdlKeyboard::instance()) k->onKeyUp(scancode);
}
void mouse(int kind, float x, float y) {
    if (KySdlTouch* t = KySdlTouch::instance()) t->onMouseMessage(kind, x, y);
}
void padButton(int deviceId, int button, bool down) {
    if (KySdlGamePad* pad = KySdlGamePad::instance()) pad->onButtonEvent(deviceId, button, down);
}
void appActive(bool active) {
    if (KyGamePad* pad = KyGamePad::instance()) pad->enabled = active;
}

// The platform stand-in's achievements are the "Steam" cells of the
// "Achievements" sheet.
bool readAchievementDefinitions(KyJsonContainer& out) {
    KyJsonContainer rows;
    if (!KySpreadsheetAsset::readSheet("Achievements", rows)) return false;
    out.clear();
    KyJsonContainer& names = out["Achievements"];
    names.makeArray();
    out["Stats"].makeObject();
    for (int r = 1; r < rows.size(); ++r) {
        const KyJsonContainer& cell = KyGameUtil::sheetCell(rows, rows[r], "Steam");
        if (cell.getType() == KyJsonContainer::kString && !cell.asString().empty()) names.append() = cell;
    }
    return true;
}

bool findAchievement(int32_t id, const std::string& column, std::string& platformName, std::string& decal) {
    const KyGameUtil* util = KyGameUtil::instance();
    return util && util->findAchievement(id, column, platformName, decal);
}

void grantDecal(const std::string& decal) {
    if (KyGameManager* game = KyGameManager::instance()) game->unlockDecal(decal);
}

void recordSignedIn() { KyAnalyticsManager::recordSignedIn(); }

void setTextMacro(const char* name, const char* text) {
    if (KyFontMacros* macros = KyFontMacros::instance()) macros->setMacro(name, text);
}

// The string database's text (the id itself without a database).
std::string localisedString(const char* id) {
    KyStringDB* strings = KyStringDB::instance();
    return strings ? strings->getString(id) : std::string(id);
}

KyTexture* createDecalTexture(const std::string& decal) {
    KyGameGfxUtil* gfx = KyGameGfxUtil::instance();
    return gfx ? gfx->createDecalTexture(decal) : nullptr;
}

int32_t profileStatLevel(const std::string& boat, const std::string& stat) {
    const KyGameManager* game = KyGameManager::instance();
    return game ? game->getBoatStatLevel(boat, stat) : 0;
}

bool isGamePadConnected(int32_t slot) {
    KyGamePad* pads = KyGamePad::instance();
    KyGamePad::KyController* pad = pads ? pads->getController(slot) : nullptr;
    return pad && pad->connected;
}

// The sound banks' event names, from whichever audio service runs now.
class KyAudioEventNames : public KyNameSourceIF {
public:
    int32_t getNameCount() const override {
        const KyAudio* audio = KyAudio::instance();
        return audio ? audio->getNameCount() : 0;
    }
    const char* getName(int32_t index) const override {
        const KyAudio* audio = KyAudio::instance();
        return audio ? audio->getName(index) : nullptr;
    }
};
KyAudioEventNames g_audioEventNames;

// The fonts to choose from: the font assets the content lists, while the
// asset factory runs.
class KyFontNames : public KyNameSourceIF {
public:
    int32_t getNameCount() const override { return int32_t(names().size()); }
    const char* getName(int32_t index) const override {
        const std::vector<std::string>& list = names();
        return index >= 0 && index < int32_t(list.size()) ? list[size_t(index)].c_str() : nullptr;
    }

private:
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> none;
        const KyAssetFactory* factory = KyAssetFactory::instance();
        return factory ? factory->getAssetNames<KyFontAsset>() : none;
    }
};
KyFontNames g_fontNames;

// The water manager waits for the physics step before it changes its waves.
bool isPhysicsStepPending() {
    KyDynamics* dynamics = KyDynamics::instance();
    return dynamics && dynamics->isStepPending();
}
void syncPhysicsStep() {
    if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->sync();
}

int32_t viewportCount() {
    const KyViewportManager* vm = KyViewportManager::instance();
    return vm ? vm->getViewportCount() : 0;
}
bool viewportEye(KyVector3& eye) {
    const KyViewportManager* vm = KyViewportManager::instance();
    if (!vm || vm->getViewportCount() < 1) return false;
    eye = vm->getViewport(0).camera.getEye();
    return true;
}
float safeZone() {
    const KyViewportManager* vm = KyViewportManager::instance();
    return vm ? vm->getSafeZone() : 1.0f;
}

// The draw manager's safe-zone guide: two outlines at 90 % and 80 % of the
// screen, on the UI layers. (The viewport manager's own black frame around the
// configured safe area is a draw handler of its own and is not drawn here.)
void drawSafeZoneFrame() {
    KyGfxSort* sort = KyGfxSort::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!sort || !util) return;
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer::UI);
    sort->setViewportLayer(KyGfxSortViewportLayer::UI);
    util->drawRectangleOutline2d(0.0f, KyColor(255, 64, 64, 128), KyRect(0.05f, 0.05f, 0.9f, 0.9f));
    util->drawRectangleOutline2d(0.0f, KyColor(255, 255, 64, 128), KyRect(0.1f, 0.1f, 0.8f, 0.8f));
}

// Layout previews of entities draw through the immediate 3D drawing.
void layoutLine3d(uint32_t color, const KyVector3& a, const KyVector3& b, const KyMatrix& viewProj) {
    if (KyGfxUtil* util = KyGfxUtil::instance()) util->drawLine3d(KyColor::fromWord(color), a, b, viewProj);
}
void layoutArrowLines(uint32_t color, float length, float headLength, float headWidth, const KyMatrix& mvp) {
    if (KyGfxUtil* util = KyGfxUtil::instance())
        util->drawArrowLines(KyColor::fromWord(color), length, headLength, headWidth, mvp);
}
void layoutAabbSolid(uint32_t color, const KyVector3& mn, const KyVector3& mx, const KyMatrix& model,
                     const KyMatrix& viewProj, const KyVector3& light) {
    if (KyGfxUtil* util = KyGfxUtil::instance())
        util->drawAabbSolid(KyColor::fromWord(color), KyAabb(mn, mx), model, viewProj, light);
}
void layoutSphereSolid(uint32_t color, float radius, int32_t axis, int32_t height, const KyMatrix& model,
                       const KyMatrix& viewProj, const KyVector3& light) {
    if (KyGfxUtil* util = KyGfxUtil::instance())
        util->drawSphereSolid(KyColor::fromWord(color), radius, axis, height, model, viewProj, light);
}
void layoutSphereLines(uint32_t color, float radius, int32_t axis, int32_t height, const KyMatrix& mvp) {
    if (KyGfxUtil* util = KyGfxUtil::instance())
        util->drawSphereLines(KyColor::fromWord(color), radius, axis, height, mvp);
}
void layoutAabbLines(uint32_t color, const KyVector3& mn, const KyVector3& mx, const KyMatrix& mvp) {
    if (KyGfxUtil* util = KyGfxUtil::instance()) util->drawAabbLines(KyColor::fromWord(color), KyAabb(mn, mx), mvp);
}

// Projects list their assets per scene-complexity level, held by the graphics utilities.
int32_t sceneComplexity() {
    const KyGfxUtil* gfx = KyGfxUtil::instance();
    return gfx ? gfx->sceneComplexity : 0;
}

// The frame hand-off swaps the light manager's per-view light lists while
// the render thread is idle.
void swapLightBuffers() {
    if (KyLightManager* lights = KyLightManager::instance()) lights->swapBuffers();
    // The water renderer's built set becomes the one the queued surfaces draw.
    if (KyWater* water = KyWater::instance())
        if (KyWaterRenderer* renderer = water->getWaterRenderer()) renderer->flip();
}
// Soft particles fade against the scene copy's depth: the game composer's,
// while one runs.
KyBaseTexture* sceneCopyDepthTexture(int viewport) {
    KyGfxComposer::GameInterface* game = KyGfxComposer::game();
    return game ? game->getSceneCopyDepthTexture(viewport) : nullptr;
}

// The composer's per-view hook: the physics debug lines, when on.
void composerViewDebugLines(const KyGfxDrawParams& params) { KyAppPhysicsViews::current().drawView(params); }
// The render queue's material hooks: the game composer's, while one runs.
class KyComposerMaterialHooks : public KyGfxSortMaterialHooks {
public:
    void* createMaterialExtension(KyGfxSortMaterial& material,
                                  KyGfxSortMaterial::ExtensionDeleter& deleter) override {
        KyGfxComposer::GameInterface* game = KyGfxComposer::game();
        return game ? game->createMaterialExtension(material, deleter) : nullptr;
    }
    void applyMaterialExtension(void* extension, KyShaderProgram* program) override {
        if (KyGfxComposer::GameInterface* game = KyGfxComposer::game())
            game->applyMaterialExtension(extension, program);
    }
    void onFrameSubmitted() override {
        if (KyGfxComposer::GameInterface* game = KyGfxComposer::game()) game->onFrameSubmitted();
    }
};
KyComposerMaterialHooks g_composerMaterialHooks;

// The water shader's reflection and refraction (the scene copy) targets and
// the reflection map's screen mapping: the game composer's, while one runs.
class KyComposerWaterTargets final : public KyWaterComposerIF {
public:
    KyBaseTexture* getReflectionTexture(int viewport) override {
        KyGfxComposer::GameInterface* game = KyGfxComposer::game();
        return game ? game->getReflectionTexture(viewport) : nullptr;
    }
    KyBaseTexture* getRefractionTexture(int viewport) override {
        KyGfxComposer::GameInterface* game = KyGfxComposer::game();
        return game ? game->getSceneCopyTexture(viewport) : nullptr;
    }
    const float* getReflectionMapOffset() const override {
        KyGfxComposer::GameInterface* game = KyGfxComposer::game();
        return game ? game->getScreenUvOffset() : kDefaultOffset;
    }
    const float* getReflectionMapScale() const override {
        KyGfxComposer::GameInterface* game = KyGfxComposer::game();
        return game ? game->getScreenUvScale() : kDefaultScale;
    }

private:
    static constexpr float kDefaultOffset[2] = {0.5f, 0.5f};
    static constexpr float kDefaultScale[2] = {0.5f, 0.5f};
};
KyComposerWaterTargets g_composerWaterTargets;

// The composer's world pass draws the 3D draw manager's components; the
// zone mask of the pass travels in the parameters' second field. The sky and
// water scopes of the collision view keep only the sky boxes.
class KyModelWorldDrawer final : public KyGfxComposer::WorldDrawer {
public:
    void drawWorld(const KyGfxDrawParams& params, uint32_t zoneMask, Scope scope) override {
        Ky3dDrawManager* models = Ky3dDrawManager::instance();
        if (!models) return;
        KyGfxDrawParams view = params;
        view.second = int32_t(zoneMask);
        if (scope == Scope::All)
            models->draw(view);
        else
            models->drawEntityType(view, "KySkyBoxEntity");
    }
};
KyModelWorldDrawer g_modelWorldDrawer;

// "Draw Collision": the physics world's bodies and meshes for the camera.
void drawCollisionView(const KyCamera& camera) {
    if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->drawCollision(camera);
}

// The game's asset types beyond the engine's own; none yet.
void registerGameAssetTypes() {}

bool startPooledEffect(const char* name, const KyMatrix& transform) {
    KyPfxManager* manager = KyPfxManager::instance();
    return manager && manager->startEffect(name, transform) != 0;
}

void setShadowSplits(float first, float second, float third) {
    KyGameGfxComposer* composer = KyGameGfxComposer::instance();
    if (!composer) return;
    composer->shadowSplits[0] = first;
    composer->shadowSplits[1] = second;
    composer->shadowSplits[2] = third;
}
// The result tables' views of the ghosts and of the online match.
void listTableGhosts(std::vector<KyChallengeResultsTableEntity::KyGhost>& out) {
    for (KyGhostBoatEntity* ghost : KyGhostBoatEntity::getGhosts()) {
        if (!ghost) continue;
        KyChallengeResultsTableEntity::KyGhost g;
        g.name = ghost->getDisplayName();
        g.boatName = ghost->getHeader().boat;
        g.time = ghost->getDuration();
        g.color1 = ghost->getHeader().colors[0];
        g.patch = &ghost->getBoatModels().getPatch();
        out.push_back(std::move(g));
    }
}

// The status text of a lobby row: the string database's text of the
// mode's status id.
std::string lobbyGameStateText(int32_t state) { return localisedString(KyNetGameMode::getNetGameStatusText(state)); }

std::string lobbyLocalNetGameId() {
    const KyNetGameManager* net = KyNetGameManager::instance();
    return net ? net->getLocalPeerId() : std::string();
}

bool lobbyPeerGamerId(const std::string& id, std::string& gamerId) {
    KyNetGameManager* net = KyNetGameManager::instance();
    const KyNetGameManager::Peer* peer = net ? net->findPeer(id) : nullptr;
    if (!peer) return false;
    gamerId = peer->gamerId;
    return true;
}
}  // namespace

void wireSubsystems(KyStartupParams& params) {
    KySys::setMessageBoxHandler(&showSysMessageBox);
    KyConfigManager::setDataSource(&KyAssetFactory::loadConfigDB);
    KyParams::resolvers().entityHash = [](const KyEntity* entity) { return entity->hashLongName(); };
    KyAssetFactory::setRenderFlush(&flushRenderQueue);
    if (!params.assetInitCallback) params.assetInitCallback = &registerGameAssetTypes;
    KyAudioEventNameProperty::setEventNames(&g_audioEventNames);
    KyFontEnumProperty::setFontNames(&g_fontNames);
    KySysCapsEntity::gamePadQuery() = &isGamePadConnected;
    KyLocalSteam::setDefinitionSource(&readAchievementDefinitions);
    KyInputManager::setDataSource(&readInputDB);
    KyInputSink& sink = KyInputSink::current();
    sink.keyDown = &keyDown;
    sink.keyUp = &keyUp;
    sink.mouse = &mouse;
    sink.padButton = &padButton;
    sink.appActive = &appActive;
    // Explosions play the audio layer's one-shot by default and start their
    // effects through the particle manager.
    KyExplosionManager::hooks().startEffect = &startPooledEffect;
    KyWaterStepWait& stepWait = KyWaterStepWait::current();
    stepWait.isStepPending = &isPhysicsStepPending;
    stepWait.sync = &syncPhysicsStep;
    KyAudio::setListenerSource({&viewportCount, &viewportEye});
    KyTouch::setSafeZoneSource(&safeZone);
    KyLayoutDraw::Hooks& layout = KyLayoutDraw::hooks();
    layout.drawLine3d = &layoutLine3d;
    layout.drawArrowLines = &layoutArrowLines;
    layout.drawAabbSolid = &layoutAabbSolid;
    layout.drawSphereSolid = &layoutSphereSolid;
    layout.drawSphereLines = &layoutSphereLines;
    layout.drawAabbLines = &layoutAabbLines;
    KyProjectAsset::sceneComplexity = &sceneComplexity;
    // Corona occlusion rays go through the physics world.
    KyCorona::isOccluded = &KyCoronaRayTestResult::isOccluded;
    KyGfxSort::hooks().frameHandOff = &swapLightBuffers;
    Ky3dDrawManager::hooks().composerView = &composerViewDebugLines;
    KyCamera::setGfxSettingsBlend(&KyGfxSettingsRegistry::blendAtCamera);
    KyGfxSort::materialHooks() = &g_composerMaterialHooks;
    KyAppBoatRacer::install();
    KyAppGhosts::install();
    KyAppBoatView::install();
    KyAppBoatHooks::install();
    KyAppGameGfx::install();
    KyAppCinematics::install();
    KyWaterComposerIF::install(&g_composerWaterTargets);
    KyPfxQuadShader::sceneDepthTexture = &sceneCopyDepthTexture;
    KyGameUtil::hooks().setShadowSplits = &setShadowSplits;
    KyGameUtil::hooks().getStatLevel = &profileStatLevel;
    KyGameServicesManager::Hooks& services = KyGameServicesManager::hooks();
    services.findAchievement = &findAchievement;
    services.grantDecal = &grantDecal;
    services.setTextMacro = &setTextMacro;
    services.recordSignedIn = &recordSignedIn;
    // The font-macro entities and the game modes' macros and texts.
    KySetFontMacroEntity::services().setMacro = &setTextMacro;
    KySetFontMacroEntity::services().getString = &localisedString;
    KyDecalToast::createDecalTexture = &createDecalTexture;
    KyGameFontMacros::s_netGameStatusText = &KyNetGameMode::getNetGameStatusText;
    KyChallengeResultsTableEntity::hooks().listGhosts = &listTableGhosts;
    KyNetGameLobbyTableEntity::Hooks& lobby = KyNetGameLobbyTableEntity::hooks();
    lobby.gameStateText = &lobbyGameStateText;
    lobby.localNetGameId = &lobbyLocalNetGameId;
    lobby.peerGamerId = &lobbyPeerGamerId;
}

void wireEngineComponents() {
    if (KyCloudManager* news = KyCloudManager::instance()) {
        std::string host;
        KyLaunchOptions::current().lookup("NewsHost", host);
        news->setNewsHost(host);
        news->setGameName(getGameName());
    }
    if (KyDrawManager* draw = KyDrawManager::instance()) draw->safeZoneDrawer = &drawSafeZoneFrame;
    if (KyGfxComposer* composer = KyGfxComposer::instance()) composer->addWorldDrawer(&g_modelWorldDrawer);
    KyGameGfxComposer::collisionView = &drawCollisionView;
}

void unwireSubsystems() {
    if (KyGfxComposer* composer = KyGfxComposer::instance()) composer->removeWorldDrawer(&g_modelWorldDrawer);
    KyGameGfxComposer::collisionView = nullptr;
    KyAssetFactory::setRenderFlush(&waitForNothing);
    KyProjectAsset::sceneComplexity = nullptr;
    KyGameFontMacros::s_netGameStatusText = nullptr;
    KyLocalSteam::setDefinitionSource(nullptr);
    KyInputManager::setDataSource(nullptr);
    KyInputSink::current() = KyInputSink();
    KyWaterStepWait::current() = KyWaterStepWait();
    KyExplosionManager::hooks().startEffect = nullptr;
    KyAudio::setListenerSource({});
    KyTouch::setSafeZoneSource(nullptr);
    KyLayoutDraw::Hooks& layout = KyLayoutDraw::hooks();
    layout.drawLine3d = nullptr;
    layout.drawArrowLines = nullptr;
    layout.drawAabbSolid = nullptr;
    layout.drawSphereSolid = nullptr;
    layout.drawSphereLines = nullptr;
    layout.drawAabbLines = nullptr;
    KyCorona::isOccluded = nullptr;
    KyGfxSort::hooks().frameHandOff = nullptr;
    Ky3dDrawManager::hooks().composerView = nullptr;
    KyCamera::setGfxSettingsBlend(nullptr);
    KyGfxSort::materialHooks() = nullptr;
    KyAppBoatRacer::uninstall();
    KyAppGhosts::uninstall();
    KyAppBoatView::uninstall();
    KyAppBoatHooks::uninstall();
    KyAppGameGfx::uninstall();
    KyAppCinematics::uninstall();
    KyWaterComposerIF::install(nullptr);
    KyPfxQuadShader::sceneDepthTexture = nullptr;
    KyGameUtil::hooks().setShadowSplits = nullptr;
    KyGameUtil::hooks().getStatLevel = nullptr;
    KyGameServicesManager::Hooks& services = KyGameServicesManager::hooks();
    services.findAchievement = nullptr;
    services.grantDecal = nullptr;
    services.setTextMacro = nullptr;
    services.recordSignedIn = nullptr;
    KySetFontMacroEntity::services() = {};
    KyDecalToast::createDecalTexture = nullptr;
    KyChallengeResultsTableEntity::hooks().listGhosts = nullptr;
    KyNetGameLobbyTableEntity::Hooks& lobby = KyNetGameLobbyTableEntity::hooks();
    lobby.gameStateText = nullptr;
    lobby.localNetGameId = nullptr;
    lobby.peerGamerId = nullptr;
}

const std::vector<std::string>& unbuiltHookInstallers() {
    static const std::vector<std::string> names;
    return names;
}
