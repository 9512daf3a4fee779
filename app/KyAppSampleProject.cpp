#include "KyAppSampleProject.h"

#include "KyAssetFactory.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KySys.h"

#include <vector>

namespace {
// Loaded in this order, released in reverse.
constexpr const char* kSampleProjectNames[] = {
    "Sandbox/LogicSample",
    "Sandbox/FlatCourseSwell",
    "Sandbox/WaveEntities",
};
std::vector<KyProject*> g_sampleProjects;

KyProject* startSampleProjectNamed(KyAssetFactory* assets, const char* name) {
    if (!assets->doesAssetExist<KyProjectAsset>(name)) return nullptr;
    KyProjectAsset* asset = assets->createAsset<KyProjectAsset>(name);
    auto* project = new KyProject();
    const bool ok = project->load(asset);
    assets->releaseAsset(asset);
    if (KySys* sys = KySys::instance()) sys->printf("project: %s %s\n", name, ok ? "initialised" : "(not loaded)");
    if (!ok) {
        project->removeRef();
        return nullptr;
    }
    project->initialize();
    return project;
}
}  // namespace

void startSampleProject() {
    KyAssetFactory* assets = KyAssetFactory::instance();
    if (!assets || !g_sampleProjects.empty()) return;
    for (const char* name : kSampleProjectNames)
        if (KyProject* project = startSampleProjectNamed(assets, name)) g_sampleProjects.push_back(project);
}

void stopSampleProject() {
    while (!g_sampleProjects.empty()) {
        KyProject* project = g_sampleProjects.back();
        g_sampleProjects.pop_back();
        project->release();
        project->removeRef();
    }
}
