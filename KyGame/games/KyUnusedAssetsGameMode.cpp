/*
 * Works through the listed boats, drivers, workspaces and projects by loading them, then logs the
 * assets the factory does not report as used. The states share one queue: each working state fills
 * it on entry and takes one entry per tick, and an empty queue pulses Done to move on. The order
 * matters, because Result asks the factory about use only after the other states have done their
 * loading.
 */
#include "KyUnusedAssetsGameMode.h"

#include "KyAssetFactory.h"
#include "KyBoatEntity.h"
#include "KyEntityFactory.h"
#include "KyEntityRepository.h"
#include "KyFadeManager.h"
#include "KyFastContainerData.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyProjectManager.h"
#include "KyViewportManager.h"
#include "KyWorkspaceAsset.h"

#include <vector>

const KyTypeRecord KyUnusedAssetsGameMode::kTypeRecord = {"KyUnusedAssetsGameMode", &KyGameMode::kTypeRecord};

namespace {
const std::vector<std::string>& unusedAssetsBoatNames() {
    // The function returns a reference, so the fallback must outlive the call, which a static
    // does.
    static const std::vector<std::string> none;
    const KyGameUtil* util = KyGameUtil::instance();
    return util ? util->getBoatNames() : none;
}

const std::vector<std::string>& unusedAssetsDriverNames() {
    static const std::vector<std::string> none;
    const KyGameUtil* util = KyGameUtil::instance();
    return util ? util->getDriverNames() : none;
}

std::string unusedAssetsFirst(const std::vector<std::string>& names) { return names.empty() ? std::string() : names[0]; }

// Every asset name of the type the database lists.
std::deque<std::string> unusedAssetsNamesOf(const char* typeName) {
    const KyAssetFactory* factory = KyAssetFactory::instance();
    if (!factory) return {};
    const std::vector<std::string>& names = factory->getAssetNames(typeName);
    // A copy, since takeNext moves strings out of the queue and the factory's own list must stay
    // intact.
    return std::deque<std::string>(names.begin(), names.end());
}
}  // namespace

KyUnusedAssetsGameMode::KyUnusedAssetsGameMode() = default;
KyUnusedAssetsGameMode::~KyUnusedAssetsGameMode() = default;

bool KyUnusedAssetsGameMode::enter() {
    if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeOut(0.0f);
    if (KyViewportManager* viewports = KyViewportManager::instance()) {
        viewports->clearLayout();
        viewports->setViewportCount(1);
    }
    // The states must be added before begin starts the machine.
    buildStates();
    m_fsm.begin();
    if (KyAssetFactory* factory = KyAssetFactory::instance()) {
        static const char* const kHeld[][2] = {
            {"KyAudioBankAsset", "Master"}, {"KyAudioBankAsset", "Engine"}, {"KyPfxAsset", "Generic"}};
        // Assets the factory does not know are skipped rather than requested.
        for (const auto& asset : kHeld)
            if (factory->doesAssetExist(asset[0], asset[1])) factory->createPermanentAsset(asset[0], asset[1]);
    }
    return true;
}

void KyUnusedAssetsGameMode::exit() {
    m_fsm.end();
    if (KyViewportManager* viewports = KyViewportManager::instance()) viewports->clearLayout();
}

std::string KyUnusedAssetsGameMode::tick(float dt) {
    // Evaluated before the state's tick, so a Done pulsed during the last tick is considered
    // before more work is taken.
    m_fsm.evaluate();
    m_fsm.tick(dt);
    return std::string();
}

void KyUnusedAssetsGameMode::buildStates() {
    KyFSM::KyState* boats = m_fsm.addState("Boats");
    boats->onEnter = [this] {
        const std::vector<std::string>& names = unusedAssetsBoatNames();
        m_queue.assign(names.begin(), names.end());
    };
    boats->onTick = [this](float) { tickBoats(); };
    KyFSM::KyState* drivers = m_fsm.addState("Drivers");
    drivers->onEnter = [this] {
        const std::vector<std::string>& names = unusedAssetsDriverNames();
        m_queue.assign(names.begin(), names.end());
    };
    drivers->onTick = [this](float) { tickDrivers(); };
    KyFSM::KyState* workspaces = m_fsm.addState("Workspaces");
    workspaces->onEnter = [this] { m_queue = unusedAssetsNamesOf(KyWorkspaceAsset::kTypeRecord.className); };
    workspaces->onTick = [this](float) { tickWorkspaces(); };
    KyFSM::KyState* projects = m_fsm.addState("Projects");
    projects->onEnter = [this] { m_queue = unusedAssetsNamesOf(KyProjectAsset::kTypeRecord.className); };
    projects->onTick = [this](float) { tickProjects(); };
    KyFSM::KyState* result = m_fsm.addState("Result");
    result->onEnter = [this] {
        // Fills the shared queue with the findings. The count has to be taken on entry, because
        // tickResult then drains the entries one per tick.
        findUnusedAssets(m_queue);
        m_unusedCount = int32_t(m_queue.size());
        for (const std::string& entry : m_queue) kyLog("unused asset: %s\n", entry.c_str());
        kyLog("unused assets: %d\n", int(m_unusedCount));
    };
    result->onTick = [this](float) { tickResult(); };
    m_fsm.addTransition("Boats", "Drivers", "Done");
    m_fsm.addTransition("Drivers", "Workspaces", "Done");
    m_fsm.addTransition("Workspaces", "Projects", "Done");
    m_fsm.addTransition("Projects", "Result", "Done");
}

// A queue of 3 names takes 4 ticks: three hand out an entry, the fourth finds nothing, pulses Done
// and returns false. Result has no transition on Done, so the pulse changes nothing there.
bool KyUnusedAssetsGameMode::takeNext(std::string& out) {
    if (m_queue.empty()) {
        m_fsm.pulseCondition("Done");
        return false;
    }
    out = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

void KyUnusedAssetsGameMode::tickBoats() {
    std::string boat;
    // Each boat is paired with the first driver, and tickDrivers pairs each driver with the first
    // boat, so 10 boats and 6 drivers make 16 test boats instead of 60 combinations.
    if (takeNext(boat)) makeTestBoat(boat, unusedAssetsFirst(unusedAssetsDriverNames()));
}

void KyUnusedAssetsGameMode::tickDrivers() {
    std::string driver;
    if (takeNext(driver)) makeTestBoat(unusedAssetsFirst(unusedAssetsBoatNames()), driver);
}

void KyUnusedAssetsGameMode::tickWorkspaces() {
    std::string name;
    if (!takeNext(name)) return;
    KyAssetFactory* factory = KyAssetFactory::instance();
    KyProjectManager* projects = KyProjectManager::instance();
    KyWorkspaceAsset* workspace = factory ? factory->createAsset<KyWorkspaceAsset>(name.c_str()) : nullptr;
    // A workspace that cannot be created costs only this tick; the next one takes the following
    // name.
    if (!workspace) return;
    const KyFastContainer root = workspace->getWorkspaceRoot();
    // Its projects in the container's member order.
    for (int32_t i = 0; projects && i < root.memberCount(); ++i)
        if (const char* project = root.getMemberKey(i); project && *project)
            loadProjectOnce(projects->createNamedProject(workspace, project));
    // Released after the loop because the projects are created from it. The factory cannot be null
    // here, as a null factory leaves workspace null and returns earlier.
    factory->releaseAsset(workspace);
}

void KyUnusedAssetsGameMode::tickProjects() {
    std::string name;
    if (!takeNext(name)) return;
    // A null result from load is ignored by loadProjectOnce.
    if (KyProjectManager* projects = KyProjectManager::instance()) loadProjectOnce(projects->load(name));
}

void KyUnusedAssetsGameMode::tickResult() {
    std::string entry;
    takeNext(entry);
}

// Loads a boat entity from properties built in memory and drops the reference straight away: the
// loading is what counts, and the boat is not kept.
void KyUnusedAssetsGameMode::makeTestBoat(const std::string& boat, const std::string& driver) {
    KyEntityFactory* entities = KyEntityFactory::instance();
    KyBoatEntity* entity = entities ? entities->createEntity<KyBoatEntity>() : nullptr;
    if (!entity) {
        kyLog("KyUnusedAssetsGameMode: no boat entity for %s / %s\n", boat.c_str(), driver.c_str());
        return;
    }
    KyJsonContainer data;
    data["Properties"]["Boat"].putValue(boat.c_str());
    data["Properties"]["Driver"].putValue(driver.c_str());
    data["Properties"]["DriverType"].putValue("AI");
    const KyFastContainerData baked(data);
    entity->setName(kTestBoatName);
    entity->load(baked.getRoot());
    entity->finishLoad(nullptr, 0x811c9dc5u);
    entity->removeRef();
}

void KyUnusedAssetsGameMode::loadProjectOnce(KyProject* project) {
    if (!project) return;
    const KyEntityRepository* repository = KyEntityRepository::instance();
    // A project whose name the repository already holds skips initialize and release; without a
    // repository each project goes through them. The project is given back below in both cases.
    if (!repository || !repository->hasProject(project->getName())) {
        project->initialize();
        project->release();
    }
    if (KyProjectManager* projects = KyProjectManager::instance())
        projects->unload(project);
    else
        project->removeRef();
}

void KyUnusedAssetsGameMode::findUnusedAssets(std::deque<std::string>& out) {
    // Cleared before the factory check, so without a factory the result is empty and the logged
    // count is 0.
    out.clear();
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!factory) return;
    // The sorted name list holds a type registered twice twice: each type is walked once.
    const std::vector<std::string>& types = factory->getTypeNames();
    for (size_t t = 0; t < types.size(); ++t) {
        const std::string& type = types[t];
        // Equal names are adjacent in sorted order, so comparing with the previous one is enough:
        // A, A, B walks A and B.
        if (t > 0 && types[t - 1] == type) continue;
        // Entries take the form type:name, such as KyPfxAsset:Generic.
        for (const std::string& name : factory->getAssetNames(type.c_str()))
            if (!factory->wasAssetUsed(type.c_str(), name.c_str())) out.push_back(type + ":" + name);
    }
}
