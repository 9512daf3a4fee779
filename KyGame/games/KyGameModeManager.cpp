/*
 * Runs the application as a sequence of modes, with one mode object at most alive at a time. A
 * pending name drives everything: init, requestMode and the value returned by the current mode's
 * tick all write it, and the next manager tick acts on it by tearing down the old mode, building
 * the new one and entering it. The new mode then gets its first tick in that same call. Drawing
 * runs from a separate handler, which refreshes the UI crop before the mode draws.
 */
#include "KyGameModeManager.h"

#include "KyActionGameMode.h"
#include "KySplitScreenGameMode.h"
#include "KyAssetConvertGameMode.h"
#include "KyDrawManager.h"
#include "KyEventManager.h"
#include "KyExpansionFileGameMode.h"
#include "KyFrontEndGameMode.h"
#include "KyGameUtil.h"
#include "KyGfxSort.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyRestartGameMode.h"
#include "KyResultGameMode.h"
#include "KySandboxGameMode.h"
#include "KySys.h"
#include "KyTickManager.h"
#include "KyTestGameMode.h"
#include "KyTitleSequenceGameMode.h"
#include "KyTypeCounts.h"
#include "KyUI.h"
#include "KyUnusedAssetsGameMode.h"

#include <cstring>

// Destroys a remaining mode without calling its exit; release is the place where exit runs.
KyGameModeManager::~KyGameModeManager() = default;

bool KyGameModeManager::init() {
    m_nextName = "ExpansionFile";
    if (KyTickManager* tm = KyTickManager::instance())
        tm->registerHandler(this, &KyGameModeManager::tick, KyTickPhase::GameMode);
    if (KyDrawManager* dm = KyDrawManager::instance()) dm->registerHandler(this, &KyGameModeManager::draw);
    return true;
}

// The mode goes first, so its exit still runs with both handlers registered.
void KyGameModeManager::release() {
    if (m_currentMode) {
        m_currentMode->exit();
        m_currentMode.reset();
    }
    if (KyTickManager* tm = KyTickManager::instance()) tm->unregisterHandlers(this);
    if (KyDrawManager* dm = KyDrawManager::instance()) dm->unregisterHandler(this);
}

std::unique_ptr<KyGameMode> KyGameModeManager::createGameMode(const std::string& name) const {
    if (m_creator)
        if (std::unique_ptr<KyGameMode> mode = m_creator(name)) return mode;
    // The online mode ("Network") lives above this layer and comes from the
    // installed creator; "Shutdown" creates nothing.
    for (const BuiltInMode& mode : builtInModes())
        if (name == mode.name) return mode.create();
    return nullptr;
}

const std::vector<KyGameModeManager::BuiltInMode>& KyGameModeManager::builtInModes() {
    // Each lambda converts its result to the base pointer explicitly, because its return type must
    // match the plain function pointer in BuiltInMode.
    static const std::vector<BuiltInMode> modes = {
        {"Test", [] { return std::unique_ptr<KyGameMode>(std::make_unique<KyTestGameMode>()); }},
        {"Sandbox", [] { return std::unique_ptr<KyGameMode>(std::make_unique<KySandboxGameMode>()); }},
        {"Layout", [] { return std::unique_ptr<KyGameMode>(std::make_unique<KySandboxGameMode>(true)); }},
        {"AssetConvert", [] { return std::unique_ptr<KyGameMode>(std::make_unique<KyAssetConvertGameMode>()); }},
        {"UnusedAssets", [] { return std::unique_ptr<KyGameMode>(std::make_unique<KyUnusedAssetsGameMode>()); }},
        {"TitleSequence", [] { return std::unique_ptr<KyGameMode>(std::make_unique<KyTitleSequenceGameMode>()); }},
        {"Result", [] { return std::unique_ptr<KyGameMode>(std::make_unique<KyResultGameMode>()); }},
        {"ExpansionFile", [] { return std::unique_ptr<KyGameMode>(std::make_unique<KyExpansionFileGameMode>()); }},
        {"FrontEnd", [] { return std::unique_ptr<KyGameMode>(std::make_unique<KyFrontEndGameMode>()); }},
        {"Action", [] { return std::unique_ptr<KyGameMode>(std::make_unique<KyActionGameMode>()); }},
        {"Restart", [] { return std::unique_ptr<KyGameMode>(std::make_unique<KyRestartGameMode>()); }},
        {"SplitScreen", [] { return std::unique_ptr<KyGameMode>(std::make_unique<KySplitScreenGameMode>()); }},
    };
    return modes;
}

int KyGameModeManager::getEnterCount(const std::string& name) const {
    const auto it = m_enterCounts.find(name);
    return it == m_enterCounts.end() ? 0 : it->second;
}

void KyGameModeManager::tick(float dt) {
    if (!m_nextName.empty()) {
        // The render thread may still draw commands that refer to the old
        // mode's objects.
        if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
        KyEventManager* events = KyEventManager::instance();
        if (m_currentMode) {
            m_currentMode->exit();
            m_currentMode.reset();
            // Sent after the old mode is destroyed, so listeners receive its name and can no
            // longer reach the object through getCurrentMode.
            if (events) {
                KyParams params;
                params.addString(m_currentName.c_str());
                events->broadcast("OnGameModeExit", params);
            }
        }
        // The names move on even when no mode gets created, and the count below includes such
        // names too. On the first switch the previous name is empty.
        m_previousName = m_currentName;
        m_currentName = m_nextName;
        ++m_enterCounts[m_currentName];
        m_currentMode = createGameMode(m_currentName);
        if (m_currentMode) KyTypeCounts::count("game-mode", m_currentName.c_str());
        kyLog("game mode: %s%s\n", m_currentName.c_str(), m_currentMode ? "" : " (none: the run ends)");
        if (m_currentMode) {
            // Listeners hear of the new mode before its enter has run, while getCurrentMode
            // already returns it.
            if (events) {
                KyParams params;
                params.addString(m_currentName.c_str());
                events->broadcast("OnGameModeEnter", params);
            }
            if (!m_currentMode->enter()) {
                if (KySys* sys = KySys::instance()) sys->exitWithError("Unable to enter new game mode.");
                kyLog("Unable to enter new game mode.\n");
                // A mode that refused to enter is dropped without exit, and the null pointer also
                // keeps the tick below from running it.
                m_currentMode.reset();
            }
        }
        m_nextName.clear();
    }
    // An empty result means stay; a name is acted on at the next manager tick, so the old mode can
    // still be drawn in between.
    if (m_currentMode) m_nextName = m_currentMode->tick(dt);
}

void KyGameModeManager::computeCrop(float displayAspect, float authoringAspect, KyMatrix& crop, float& cropScale) {
    crop = KyMatrix::kIdentity;
    cropScale = 1.0f;
    // Written as negated comparisons so that NaN, like zero and negative aspects, leaves the
    // identity crop and a scale of 1.
    if (!(displayAspect > 0.0f) || !(authoringAspect > 0.0f) || displayAspect == authoringAspect) return;
    if (displayAspect > authoringAspect) {
        // Display wider than the authoring: x shrinks and is centred. With a display of 2.0 and an
        // authoring aspect of 1.5, s is 0.75 and the offset 0.125, so x from 0 to 1 lands on 0.125
        // to 0.875. The text scale stays 1 because the height is unchanged.
        const float s = authoringAspect / displayAspect;
        crop.m[0][0] = s;
        crop.m[3][0] = (1.0f - s) * 0.5f;
    } else {
        // Display narrower than the authoring: y shrinks instead, and text shrinks with it. A 4:3
        // display with 16:9 authoring gives s = 0.75, an offset of 0.125 and a text scale of 0.75.
        const float s = displayAspect / authoringAspect;
        crop.m[1][1] = s;
        crop.m[3][1] = (1.0f - s) * 0.5f;
        cropScale = s;
    }
}

void KyGameModeManager::updateCrop() {
    KyUI* ui = KyUI::instance();
    if (ui) m_authoringAspect = ui->getAspect();
    computeCrop(KyGameUtil::getDisplayAspectRatio(), m_authoringAspect, m_cropMatrix, m_cropScale);
    // Inverted from a copy, since invert works in place.
    m_inverseCrop = m_cropMatrix;
    m_inverseCrop.invert();
    // The UI takes the crop whenever the display (or its authoring size) changes it.
    if (ui && (std::memcmp(&ui->getTransform(), &m_cropMatrix, sizeof(KyMatrix)) != 0 ||
               ui->getTextScale() != m_cropScale)) {
        ui->setTransform(m_cropMatrix);
        ui->setTextScale(m_cropScale);
    }
}

void KyGameModeManager::draw() {
    updateCrop();
    if (m_currentMode) m_currentMode->draw();
}
