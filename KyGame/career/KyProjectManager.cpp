/*
 * Turns project assets or workspace entries into live, reference-counted projects, and drops them
 * again. load resolves a name to an asset and passes it to createProject, while createNamedProject
 * reads one entry of a workspace. Both builders treat a project without a root entity as a
 * failure, so a non-null result has one. The caller receives the reference that the new project
 * starts with and gives it back through unload.
 */
#include "KyProjectManager.h"

#include "KyAssetFactory.h"
#include "KyGfxSort.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyWorkspaceAsset.h"

namespace {
// The render thread may still draw the previous frame's entities.
void waitForRenderThread() {
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
}
}  // namespace

KyProject* KyProjectManager::load(const std::string& assetName) {
    waitForRenderThread();
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!factory || assetName.empty() || !factory->doesAssetExist<KyProjectAsset>(assetName.c_str())) return nullptr;
    KyProjectAsset* asset = factory->createAsset<KyProjectAsset>(assetName.c_str());
    KyProject* project = createProject(asset);
    // The asset reference taken above goes back whether or not the project could be built.
    if (asset) factory->releaseAsset(asset);
    return project;
}

KyProject* KyProjectManager::createProject(const KyProjectAsset* asset) {
    if (!asset) return nullptr;
    waitForRenderThread();
    auto* project = new KyProject();
    if (!project->load(asset) || !project->getRootEntity()) {
        project->removeRef();
        return nullptr;
    }
    return project;
}

bool KyProjectManager::hasProject(const KyWorkspaceAsset* workspace, const std::string& projectName) {
    // An entry that is present but holds JSON null counts as absent.
    return workspace && !projectName.empty() && !workspace->getWorkspaceRoot()[projectName.c_str()].isNull();
}

KyProject* KyProjectManager::createNamedProject(const KyWorkspaceAsset* workspace, const std::string& projectName) {
    if (!hasProject(workspace, projectName)) return nullptr;
    waitForRenderThread();
    auto* project = new KyProject();
    if (!project->loadFromWorkspace(workspace, projectName) || !project->getRootEntity()) {
        project->removeRef();
        return nullptr;
    }
    return project;
}

void KyProjectManager::unload(KyProject* project) {
    if (!project) return;
    waitForRenderThread();
    project->removeRef();
}
