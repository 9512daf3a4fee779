/*
 * Small forwarding functions between the boats, ghosts, menus and spray on one side and the
 * graphics utility and composer on the other. install() stores them in the hooks and uninstall()
 * clears the same hooks. Each looks up its target when called, so the hooks can be installed
 * before the utility or the composer exists. The pause menu and the front end write the same
 * composer fields, so the later call decides what is shown.
 */
#include "KyAppGameGfx.h"

#include "KyBoatModelSet.h"
#include "KyFrontEndGameMode.h"
#include "KyGameGfxComposer.h"
#include "KyGameGfxUtil.h"
#include "KyGhostBoatEntity.h"
#include "KyPauseMenu.h"
#include "KyRemoteDriver.h"
#include "KySpraySheet.h"

namespace {
// Callers must be ready for a null texture, which is the answer while there is no graphics
// utility.
KyTexture* appGameGfxDecal(const std::string& decalName, int32_t racingNumber, const KyColor& color1,
                           const KyColor& color2, const KyColor& color3) {
    KyGameGfxUtil* util = KyGameGfxUtil::instance();
    return util ? util->createBoatDecalTexture(decalName, racingNumber, color1, color2, color3) : nullptr;
}

void appGameGfxDriverName(const KyGfxDrawParams& params, const KyMatrix& world, float alpha, const char* name) {
    if (KyGameGfxUtil* util = KyGameGfxUtil::instance()) util->drawDriverName(params, world, alpha, name);
}

// Switching off also zeroes the glitch and drops its texture, so the composer does not hold on to
// a texture belonging to the menu.
void appGameGfxLinesEffect(bool on, float glitchAmount, KyTexture* glitchTexture) {
    KyGameGfxComposer* composer = KyGameGfxComposer::instance();
    if (!composer) return;
    composer->linesEffectOn = on;
    composer->linesEffectParams.linesCoord = 1.0f;
    composer->linesEffectParams.linesStrength = 1.0f;
    composer->linesEffectParams.glitchCoord = on ? glitchAmount : 0.0f;
    composer->linesEffectParams.glitchTexture = on ? glitchTexture : nullptr;
}

// The menus' overlay: the lines fade in and out with the attract shots
// (their strength; the scroll stays).
void appGameGfxFrontEndOverlay(bool on, float lineFade, float glitchAmount, KyTexture* glitchTexture) {
    KyGameGfxComposer* composer = KyGameGfxComposer::instance();
    if (!composer) return;
    composer->linesEffectOn = on;
    composer->linesEffectParams.linesCoord = 1.0f;
    // While on, a fade of 0.25 gives a strength of 0.25; switching off puts back the full 1.0, the
    // value the pause menu's effect uses.
    composer->linesEffectParams.linesStrength = on ? lineFade : 1.0f;
    composer->linesEffectParams.glitchCoord = on ? glitchAmount : 0.0f;
    composer->linesEffectParams.glitchTexture = on ? glitchTexture : nullptr;
}

// Null while there is no graphics utility. The pipeline is asked for on each call, not kept here.
KyPipelineState* appGameGfxWaterSpray() {
    KyGameGfxUtil* util = KyGameGfxUtil::instance();
    return util ? util->getWaterSprayPipeline() : nullptr;
}
}  // namespace

void KyAppGameGfx::install() {
    KyBoatModelSet::hooks().createDecalTexture = &appGameGfxDecal;
    KyGhostBoatEntity::hooks().drawDriverName = &appGameGfxDriverName;
    // Ghosts and remote drivers share one function, so both kinds of name are drawn the same way.
    KyRemoteDriver::hooks().drawDriverName = &appGameGfxDriverName;
    KyPauseMenu::hooks().setLinesEffect = &appGameGfxLinesEffect;
    KyFrontEndGameMode::hooks().setOverlay = &appGameGfxFrontEndOverlay;
    KySpraySheet::hooks().waterSprayPipeline = &appGameGfxWaterSpray;
}

void KyAppGameGfx::uninstall() {
    KyBoatModelSet::hooks().createDecalTexture = nullptr;
    KyGhostBoatEntity::hooks().drawDriverName = nullptr;
    KyRemoteDriver::hooks().drawDriverName = nullptr;
    KyPauseMenu::hooks().setLinesEffect = nullptr;
    KyFrontEndGameMode::hooks().setOverlay = nullptr;
    KySpraySheet::hooks().waterSprayPipeline = nullptr;
}
