#include "KyProjectManager.h"

#include "KyAssetFactory.h"
#include "KyGfxSort.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyWorkspaceAsset.h"

KyProject* KyProjectManager::load(const std::string& assetName) {
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!factory || assetName.empty() || !factory->doesAssetExist<KyProjectAsset>(assetName.c_str())) return nullptr;
    KyProjectAsset* asset = factory->createAsset<KyProjectAsset>(assetName.c_str());
    KyProject* project = createProject(asset);
    if (asset) factory->releaseAsset(asset);
    return project;
}

KyProject* KyProjectManager::createProject(const KyProjectAsset* asset) {
    if (!asset) return nullptr;
    auto* project = new KyProject();
    if (!project->load(asset) || !project->getRootEntity()) {
        project->removeRef();
        return nullptr;
    }
    return project;
}

bool KyProjectManager::hasProject(const KyWorkspaceAsset* workspace, const std::string& projectName) {
    return workspace && !projectName.empty() && !workspace->getWorkspaceRoot()[projectName.c_str()].isNull();
}

KyProject* KyProjectManager::createNamedProject(const KyWorkspaceAsset* workspace, const std::string& projectName) {
    if (!hasProject(workspace, projectName)) return nullptr;
    auto* project = new KyProject();
    if (!project->loadFromWorkspace(workspace, projectName) || !project->getRootEntity()) {
        project->removeRef();
        return nullptr;
    }
    return project;
}

void KyProjectManager::unload(KyProject* project) {
    if (!project) return;
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    project->removeRef();
}
