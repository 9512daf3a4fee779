#include "KyWiring.h"

#include "KyAssetFactory.h"
#include "KyCamera.h"
#include "KyConfigManager.h"
#include "KyEntity.h"
#include "KyGfxSort.h"
#include "KySys.h"

#include <SDL.h>

#include <cstring>

// Hooks filled by their own component while it runs, and so absent here:
// KyAssetServiceIF.instance, KyParams.assetKey and KyParams.findAsset (the
// asset factory), KyEntity.createEntity (the entity factory),
// KyEntity.addToRepository, KyEntity.removeFromRepository and
// KyParams.findEntity (the entity repository). Each uninstalls its own on
// release. The entity model installs the same KyParams.entityHash as here
// with its first entity when nothing else has (tools and tests).

namespace {
bool hasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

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

// The game's asset types beyond the engine's own; none yet.
void registerGameAssetTypes() {}
}  // namespace

void wireSubsystems(KyStartupParams& params) {
    KySys::setMessageBoxHandler(&showSysMessageBox);
    KyConfigManager::setDataSource(&KyAssetFactory::loadConfigDB);
    KyParams::resolvers().entityHash = [](const KyEntity* entity) { return entity->hashLongName(); };
    KyAssetFactory::setRenderFlush(&flushRenderQueue);
    if (!params.assetInitCallback) params.assetInitCallback = &registerGameAssetTypes;
}

void unwireSubsystems() { KyAssetFactory::setRenderFlush(&waitForNothing); }

const std::vector<std::string>& unbuiltHookInstallers() {
    static const std::vector<std::string> names = {
        "KyAudioEventNameProperty.eventNames",  // the audio service's sound banks
        "KyCamera.gfxSettingsBlend",            // the render-pass layer
        "KyDrawManager.safeZoneDrawer",         // the drawing utilities
        "KyFontEnumProperty.fontNames",         // the font database
        "KyLayoutDraw.drawAabbSolid",           // the drawing utilities
        "KyLayoutDraw.drawArrowLines",
        "KyLayoutDraw.drawLine3d",
        "KyLayoutDraw.drawSphereSolid",
        "KySysCapsEntity.gamePadQuery",         // the game-pad service
    };
    return names;
}
