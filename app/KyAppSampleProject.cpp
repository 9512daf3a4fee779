#include "KyAppSampleProject.h"

#include "KyAssetFactory.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KySys.h"

namespace {
constexpr const char* kSampleProjectName = "Sandbox/LogicSample";
KyProject* g_sampleProject = nullptr;
}  // namespace

void startSampleProject() {
    KyAssetFactory* assets = KyAssetFactory::instance();
    if (!assets || g_sampleProject || !assets->doesAssetExist<KyProjectAsset>(kSampleProjectName)) return;
    KyProjectAsset* asset = assets->createAsset<KyProjectAsset>(kSampleProjectName);
    auto* project = new KyProject();
    const bool ok = project->load(asset);
    assets->releaseAsset(asset);
    if (KySys* sys = KySys::instance())
        sys->printf("project: %s %s\n", kSampleProjectName, ok ? "initialised" : "(not loaded)");
    if (!ok) {
        project->removeRef();
        return;
    }
    g_sampleProject = project;
    project->initialize();
}

void stopSampleProject() {
    if (!g_sampleProject) return;
    g_sampleProject->release();
    g_sampleProject->removeRef();
    g_sampleProject = nullptr;
}
