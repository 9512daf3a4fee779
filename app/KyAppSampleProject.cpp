#include "KyAppSampleProject.h"

#include "KyAssetFactory.h"
#include "KyCamera.h"
#include "KyEntity.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KySys.h"
#include "KyTransformComponent.h"
#include "KyViewportManager.h"

#include <iterator>

namespace {
// Loaded in this order, released in reverse.
constexpr const char* kSampleProjectNames[] = {"Sandbox/LogicSample", "Sandbox/FlatCourse", "Sandbox/FlatCourseSwell",
                                                "Sandbox/WaveEntities", "Sandbox/AudioSample", "Sandbox/PropSample"};
KyProject* g_sampleProjects[std::size(kSampleProjectNames)] = {};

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
}  // namespace

void startSampleProject() {
    for (size_t i = 0; i < std::size(kSampleProjectNames); ++i)
        startOneSampleProject(kSampleProjectNames[i], g_sampleProjects[i]);
    for (const KyProject* project : g_sampleProjects) placeFixedCamera(project);
}

void stopSampleProject() {
    for (size_t i = std::size(kSampleProjectNames); i-- > 0;) {
        KyProject*& project = g_sampleProjects[i];
        if (!project) continue;
        project->release();
        project->removeRef();
        project = nullptr;
    }
}
