/*
 * Turns project data from three sources into one entity tree: each loader finds the root
 * container, a name and the baked data and hands them to createRootEntity, which replaces the tree
 * held in m_root. initialize and release then bring that tree into and out of use, in opposite
 * order.
 */
#include "KyProject.h"

#include "KyLog.h"

#include "KyBakedData.h"
#include "KyEntity.h"
#include "KyEntityFactory.h"
#include "KyEntityRepository.h"
#include "KyFastContainer.h"
#include "KyFastContainerData.h"
#include "KyFileUtil.h"
#include "KyHash.h"
#include "KyJsonReader.h"
#include "KyParams.h"
#include "KyProjectAsset.h"
#include "KyWorkspaceAsset.h"

KyProject::~KyProject() {
    releaseRootEntity();
    m_userData.clear();
    m_assetData.clear();
    m_bakedData.clear();
}

bool KyProject::loadFile(const std::string& path) {
    const std::string name = KyFileUtil::getBaseName(path);
    KyJsonContainer project;
    KyJsonReader reader;
    if (!reader.loadFromFile(project, path)) return false;
    KyJsonContainer companion;
    if (reader.loadFromFile(companion, path + ".baked")) {
        const KyJsonContainer& read = companion;
        m_assetData = read["AssetData"];
        m_bakedData = read["BakedData"];
    }
    KyBakedData baked;
    baked.build(m_bakedData);
    // This view's source and the baked table are locals, so whatever the tree needs from them has
    // to be taken before loadFile returns.
    const KyFastContainerData data(project);
    if (!createRootEntity(data.getRoot(), name, &baked)) return false;
    // User data is optional: a failed read empties it and the load still succeeds.
    if (!reader.loadFromFile(m_userData, path + ".user")) m_userData.clear();
    return true;
}

bool KyProject::load(const KyProjectAsset* asset) {
    if (!asset) return false;
    return createRootEntity(asset->getRoot(), asset->getName(), &asset->getBakedData());
}

bool KyProject::loadFromWorkspace(const KyWorkspaceAsset* workspace, const std::string& projectName) {
    if (!workspace) return false;
    return createRootEntity(workspace->getWorkspaceRoot()[projectName.c_str()], KyFileUtil::getBaseName(projectName),
                            &workspace->getBakedData());
}

bool KyProject::createRootEntity(const KyFastContainer& projectRoot, const std::string& name,
                                 const KyBakedData* bakedData) {
    const KyFastContainer rootEntity = projectRoot["RootEntity"];
    const KyFastContainer typeValue = rootEntity["type"];
    std::string type = typeValue.getType() == KyJsonContainer::kString ? typeValue.asCString() : "";
    if (type.empty()) type = "KyContainerEntity";
    // The old tree goes before the new one is created, so an unknown type leaves the project
    // without a root.
    releaseRootEntity();
    KyEntityFactory* factory = KyEntityFactory::instance();
    KyEntity* root = factory ? factory->createEntity(type.c_str()) : nullptr;
    if (!root) {
        kyLog("KyProject %s: no root entity: unknown entity type %s\n", name.c_str(), type.c_str());
        return false;
    }
    // No reference is added here: m_root takes over the one the entity came with, and
    // releaseRootEntity drops it.
    m_root = root;
    root->setName(name);
    root->load(rootEntity["data"]);
    root->finishLoad(bakedData, kFnv32Basis);
    return true;
}

void KyProject::initialize() {
    if (!m_root || m_root->hasFlag(KyEntity::kFlagPostLoaded)) return;
    if (KyEntityRepository* repository = KyEntityRepository::instance()) repository->addProject(m_root);
    m_root->postLoad();
    m_root->handleEventRecursive(hashFnv32("OnProjectInitialized"), KyParams());
}

void KyProject::release() {
    if (!m_root || !m_root->hasFlag(KyEntity::kFlagPostLoaded)) return;
    // Mirrors initialize backwards: the event goes out while the tree is still post-loaded, then
    // comes preRelease, and the repository drops the root last.
    m_root->handleEventRecursive(hashFnv32("OnProjectRelease"), KyParams());
    m_root->preRelease();
    if (KyEntityRepository* repository = KyEntityRepository::instance()) repository->removeProject(m_root);
}

void KyProject::releaseRootEntity() {
    if (!m_root) return;
    KyEntity* root = m_root;
    // Cleared before removeRef, so code run by the entity's destruction finds no root here. This
    // method sends no event and unregisters nothing; release does that and needs m_root, so it has
    // to come earlier.
    m_root = nullptr;
    root->removeRef();
}

std::string KyProject::getName() const { return m_root ? m_root->getName() : std::string(); }
