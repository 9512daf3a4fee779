/*
 * Drives a level load through three phases: start resolves the level and queues its assets,
 * loadSlice creates them in bounded steps between draws of the loading screen, and finish builds
 * the project. The phases share the queue, the reference to the level's asset or workspace, and
 * the missing flag. Queue entries are bare name pointers obtained through that reference, so the
 * queue must not be read once it is released.
 */
#include "KyLevelLoader.h"

#include "KyAssetFactory.h"
#include "KyEventManager.h"
#include "KyFadeManager.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyProjectManager.h"
#include "KySys.h"
#include "KyUIScreenEntity.h"
#include "KyUITransitions.h"
#include "KyWorkspaceAsset.h"

namespace {
double now() {
    const KySys* sys = KySys::instance();
    return sys ? sys->getTime() : 0.0;
}

// The folder is cut off before the dot is searched, so "a.b/Race" gives "Race". Only the last
// extension goes: "Race.v2.kyprj" gives "Race.v2".
std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}
}  // namespace

KyLevelLoader::~KyLevelLoader() {
    releaseLoadingScreen();
    releaseLevelAssets();
}

bool KyLevelLoader::start(const std::string& projectAsset) {
    // Drops whatever an earlier load still holds, so start may be called again without a finish in
    // between.
    releaseLoadingScreen();
    releaseLevelAssets();
    m_queue.clear();
    if (KyProjectManager* projects = KyProjectManager::instance()) {
        m_loadingScreen = projects->load("Screens/Loading");
        if (m_loadingScreen) m_loadingScreen->initialize();
        // The screen's elements come in as it is shown.
        if (KyUIScreenEntity* screen = loadingScreenRoot()) KyUITransitions::transitionIn(screen);
    }
    if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeIn(0.0f);
    // Must be set before queueAssets, whose workspace branch looks the project up by this name.
    m_levelName = baseName(projectAsset);
    queueAssets(projectAsset);
    m_loadedCount = 0;
    m_lastDrawTime = 0.0;
    m_loadingDrawn = false;
    return !m_levelMissing;
}

void KyLevelLoader::queueAssets(const std::string& projectAsset) {
    KyAssetFactory* factory = KyAssetFactory::instance();
    // The level counts as missing until one of the two lookups finds it, so the early return needs
    // no further bookkeeping.
    m_levelMissing = true;
    if (!factory || projectAsset.empty()) {
        kyLog("%s: no level is configured; back to the front end\n", m_logTag);
        return;
    }
    const char* asset = projectAsset.c_str();
    if (factory->doesAssetExist<KyProjectAsset>(asset)) m_levelAsset = factory->createAsset<KyProjectAsset>(asset);
    if (m_levelAsset) {
        m_levelMissing = false;
        for (int i = 0; i < m_levelAsset->getAssetCount(); ++i) {
            const char* type = nullptr;
            const char* name = nullptr;
            m_levelAsset->getAsset(i, type, name);
            if (type && name && !factory->findAsset(type, name)) m_queue.push_back({type, name});
        }
    } else {
        // The folder stays in the workspace name: "Games/Sample_Race.kyprj" looks for
        // "Games/Sample". Without an underscore find returns npos and the whole name is used.
        const std::string workspace = projectAsset.substr(0, projectAsset.find('_'));
        if (factory->doesAssetExist<KyWorkspaceAsset>(workspace.c_str()))
            m_levelWorkspace = factory->createAsset<KyWorkspaceAsset>(workspace.c_str());
        if (KyProjectManager::hasProject(m_levelWorkspace, m_levelName)) {
            m_levelMissing = false;
            const int count = m_levelWorkspace->getAssetCount(m_levelName.c_str());
            for (int i = 0; i < count; ++i) {
                const char* type = nullptr;
                const char* name = nullptr;
                m_levelWorkspace->getAsset(m_levelName.c_str(), i, type, name);
                if (type && name && !factory->findAsset(type, name)) m_queue.push_back({type, name});
            }
        }
    }
    if (m_levelMissing)
        kyLog("%s: level %s found neither as a project nor in a workspace; back to the front end\n", m_logTag,
              asset);
    else
        kyLog("%s: loading %s, %d assets queued\n", m_logTag, asset, int(m_queue.size()));
}

bool KyLevelLoader::loadSlice(float dt) {
    KyAssetFactory* factory = KyAssetFactory::instance();
    bool done = false;
    for (;;) {
        // Tested before loading, so an empty queue is done at once, while a slice that stops right
        // after the last entry reports done only on the next call.
        if (m_loadedCount >= m_queue.size()) {
            done = true;
            break;
        }
        const QueueEntry& entry = m_queue[m_loadedCount];
        if (KyAsset* asset = factory ? factory->createAsset(entry.typeName, entry.name) : nullptr) {
            // The hold is taken before the creation reference is given back, so the asset is not
            // dropped between the two calls.
            factory->holdAsset(asset);
            factory->releaseAsset(asset);
        }
        // Counted even when the asset could not be created, so a failing entry cannot stall the
        // queue.
        ++m_loadedCount;
        // Until the loading screen has been drawn once, one entry a tick.
        if (!m_loadingDrawn || now() - m_lastDrawTime >= 0.1) break;
    }
    if (KyEventManager* events = KyEventManager::instance()) {
        KyParams params;
        // An empty queue reports 1, which also avoids dividing by zero; 3 of 12 entries report
        // 0.25.
        params.addFloat(m_queue.empty() ? 1.0f : float(m_loadedCount) / float(m_queue.size()));
        events->broadcast("OnProgressUpdate", params);
    }
    if (KyUIScreenEntity* screen = loadingScreenRoot()) screen->tick(dt, kAllPads);
    return done;
}

void KyLevelLoader::drawLoadingScreen() {
    if (KyUIScreenEntity* screen = loadingScreenRoot()) screen->draw();
    // Stamped after the draw, so the time spent drawing does not eat into the next slice's 0.1 s.
    // Both members are set even without a UI screen, which lets loadSlice leave its one-entry
    // pace.
    m_lastDrawTime = now();
    m_loadingDrawn = true;
}

KyProject* KyLevelLoader::finish() {
    m_queue.clear();
    releaseLoadingScreen();
    if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeOut(0.0f);
    KyProject* level = nullptr;
    // Built while the asset or workspace is still referenced; the release below nulls both
    // pointers.
    if (KyProjectManager* projects = KyProjectManager::instance(); projects && !m_levelMissing)
        level = m_levelAsset ? projects->createProject(m_levelAsset)
                             : projects->createNamedProject(m_levelWorkspace, m_levelName);
    releaseLevelAssets();
    if (level)
        level->initialize();
    else if (!m_levelMissing)
        kyLog("%s: level %s could not be built; back to the front end\n", m_logTag, m_levelName.c_str());
    return level;
}

KyUIScreenEntity* KyLevelLoader::loadingScreenRoot() const {
    KyEntity* root = m_loadingScreen ? m_loadingScreen->getRootEntity() : nullptr;
    // The class is checked before the static cast; any other root yields null and the callers skip
    // ticking and drawing.
    return root && root->isA<KyUIScreenEntity>() ? static_cast<KyUIScreenEntity*>(root) : nullptr;
}

void KyLevelLoader::releaseLoadingScreen() {
    if (!m_loadingScreen) return;
    // The project is released first and then given up, through the manager when there is one,
    // otherwise by dropping the reference directly.
    m_loadingScreen->release();
    if (KyProjectManager* projects = KyProjectManager::instance())
        projects->unload(m_loadingScreen);
    else
        m_loadingScreen->removeRef();
    m_loadingScreen = nullptr;
}

void KyLevelLoader::releaseLevelAssets() {
    if (KyAssetFactory* factory = KyAssetFactory::instance()) {
        if (m_levelAsset) factory->releaseAsset(m_levelAsset);
        if (m_levelWorkspace) factory->releaseAsset(m_levelWorkspace);
    }
    // Nulled so that a second call, such as the destructor's after finish, releases nothing twice.
    m_levelAsset = nullptr;
    m_levelWorkspace = nullptr;
}
