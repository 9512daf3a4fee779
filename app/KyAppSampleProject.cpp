#include "KyAppSampleProject.h"

#include "KyAssetFactory.h"
#include "KyCamera.h"
#include "KyEntity.h"
#include "KyEventMap.h"
#include "KyParams.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyStartupParams.h"
#include "KySys.h"
#include "KyTransformComponent.h"
#include "KyViewportManager.h"

#include <iterator>
#include <memory>
#include <string>

namespace {
// Loaded in this order, released in reverse. The flat course ends as a
// level starts: its water surface lies where the sample race's own does (the
// water was drawn twice over), with its deck models and lights. The others
// keep running there for now: the sample race is tuned on their waves and on
// the random numbers their logic draws.
struct KySampleProjectRow {
    const char* name;
    bool endsWithLevel;
};
constexpr KySampleProjectRow kSampleProjects[] = {
    {"Sandbox/LogicSample", false},  {"Sandbox/FlatCourse", true},   {"Sandbox/FlatCourseSwell", false},
    {"Sandbox/WaveEntities", false}, {"Sandbox/AudioSample", false}, {"Sandbox/PropSample", false}};
KyProject* g_sampleProjects[std::size(kSampleProjects)] = {};
// Ends the samples as a game mode that plays a level comes in.
std::unique_ptr<KyEventMap> g_sampleEvents;

void startOneSampleProject(const char* name, KyProject*& slot) {
    KyAssetFactory* assets = KyAssetFactory::instance();
    if (!assets || slot || !assets->doesAssetExist<KyProjectAsset>(name)) return;
    KyProjectAsset* asset = assets->createAsset<KyProjectAsset>(name);
    auto* project = new KyProject();
    const bool ok = project->load(asset);
    assets->releaseAsset(asset);
    if (KySys* sys = KySys::instance()) sys->printf("project: %s %s\n", name, ok ? "initialised" : "(not loaded)");
    if (!ok) {
        project->removeRef();
        return;
    }
    slot = project;
    project->initialize();
}

// A project's locator "Camera" gives the first viewport a fixed view until a
// game mode places its own cameras: it looks along its Y axis with Z up.
void placeFixedCamera(const KyProject* project) {
    KyViewportManager* viewports = KyViewportManager::instance();
    const KyEntity* root = project ? project->getRootEntity() : nullptr;
    const KyEntity* locator = root ? root->findChild("Camera") : nullptr;
    if (!viewports || !locator) return;
    const KyMatrix& world = locator->getTransform()->getWorldTransform();
    const KyVector3 eye = world.getTranslation();
    KyCamera camera;
    camera.setProjection(0.9f, 16.0f / 9.0f, 0.5f, 5000.0f);
    camera.setViewMatrix(eye, eye + world.getRow(1), world.getRow(2));
    if (viewports->getViewportCount() < 1) viewports->setViewportCount(1);
    viewports->setCamera(0, camera);
}

bool isLevelMode(const std::string& name) { return name == "Action" || name == "SplitScreen"; }

// Every running sample, or only those that end with a level.
void releaseSampleProjects(bool levelOnly) {
    for (size_t i = std::size(kSampleProjects); i-- > 0;) {
        KyProject*& project = g_sampleProjects[i];
        if (!project || (levelOnly && !kSampleProjects[i].endsWithLevel)) continue;
        project->release();
        project->removeRef();
        project = nullptr;
    }
}
}  // namespace

bool isDevelopmentMode() {
    std::string mode;
    KyLaunchOptions::current().lookup("GameMode", mode);
    return mode == "Test" || mode == "Sandbox" || mode == "Layout" || mode == "UnusedAssets";
}

void startSampleProject() {
    // The development modes load what they show themselves.
    if (isDevelopmentMode()) return;
    for (size_t i = 0; i < std::size(kSampleProjects); ++i)
        startOneSampleProject(kSampleProjects[i].name, g_sampleProjects[i]);
    for (const KyProject* project : g_sampleProjects) placeFixedCamera(project);
    if (KyEventManager::instance()) {
        g_sampleEvents = std::make_unique<KyEventMap>();
        g_sampleEvents->registerHandler("OnGameModeEnter", [](const KyParams& params) {
            const std::string mode = KyParams::KyAccessor(params).getString();
            bool running = false;
            for (size_t i = 0; i < std::size(kSampleProjects); ++i)
                running = running || (g_sampleProjects[i] && kSampleProjects[i].endsWithLevel);
            if (!running || !isLevelMode(mode)) return;
            releaseSampleProjects(true);
            if (KySys* sys = KySys::instance()) sys->printf("project: the flat course sample ended for the %s level\n", mode.c_str());
        });
    }
}

void stopSampleProject() {
    g_sampleEvents.reset();
    releaseSampleProjects(false);
}
