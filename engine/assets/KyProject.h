#pragma once
// A live project: the root entity tree built from a project asset, a project
// file or stored project data. Created -> loaded (root built) -> initialised
// (registered with the entity repository, post-loaded, "OnProjectInitialized"
// sent) -> released ("OnProjectRelease" sent, pre-released, unregistered).
// Initialise and release follow the root's post-loaded flag, so each runs
// once per cycle. Loading again replaces the tree. Main thread only.
#include "KyJsonContainer.h"
#include "KyRefObj.h"

#include <string>

class KyBakedData;
class KyEntity;
class KyFastContainer;
class KyProjectAsset;
class KyWorkspaceAsset;

class KyProject : public KyRefObj {
public:
    KyProject() = default;
    ~KyProject() override;

    // From a project file by its full path, with its ".baked" and ".user"
    // companions beside it.
    bool loadFile(const std::string& path);
    // From a loaded project asset, which may be released afterwards.
    bool load(const KyProjectAsset* asset);
    // The named project of a loaded workspace, blobs from its shared table;
    // the workspace may be released afterwards. A name the workspace does not
    // hold builds an empty container root (true).
    bool loadFromWorkspace(const KyWorkspaceAsset* workspace, const std::string& projectName);
    // Builds the root from {"RootEntity": {"type", "data"}}; a missing or
    // empty type is a container. False (and no root) for a type the entity
    // factory does not know. bakedData may be null.
    bool createRootEntity(const KyFastContainer& projectRoot, const std::string& name, const KyBakedData* bakedData);

    void initialize();
    void release();
    void releaseRootEntity();

    KyEntity* getRootEntity() const { return m_root; }
    // The root entity's name; "" without a root.
    std::string getName() const;
    const KyJsonContainer& getUserData() const { return m_userData; }

private:
    KyEntity* m_root = nullptr;
    KyJsonContainer m_userData;
    KyJsonContainer m_assetData;
    KyJsonContainer m_bakedData;
};
