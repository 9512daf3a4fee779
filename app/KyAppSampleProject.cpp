#include "KyAppSampleProject.h"

#include "KyAssetFactory.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KySys.h"

#include <iterator>

namespace {
// Loaded in this order, released in reverse.
constexpr const char* kSampleProjectNames[] = {"Sandbox/LogicSample", "Sandbox/FlatCourse", "Sandbox/FlatCourseSwell",
                                                "Sandbox/WaveEntities", "Sandbox/AudioSample"};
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
}  // namespace

void startSampleProject() {
    for (size_t i = 0; i < std::size(kSampleProjectNames); ++i)
        startOneSampleProject(kSampleProjectNames[i], g_sampleProjects[i]);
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
