#pragma once
// kypack's level bake: loads each project from a just-written package the
// way the game loads it (the package's asset factory, the entity factory
// with its database from the package, the root named after the project) on
// the recording device, and collects the baked blocks of its tree
// (KyEntityTreeBake): the static models' vertex colours under the level's
// lights and baked-shadow casters. Only the entity types the static
// lighting reads are created (groups, containers, transforms, locators,
// lights, static models); other entities and their children are left out
// of the bake's tree, so their blocks stay unbaked.
#include <memory>
#include <string>

class KyBakedData;
class KyJsonContainer;

class KyLevelBaker {
public:
    KyLevelBaker();
    ~KyLevelBaker();
    KyLevelBaker(const KyLevelBaker&) = delete;
    KyLevelBaker& operator=(const KyLevelBaker&) = delete;

    // `contentRoot` (ending in '/') holds Assets.apf and GameInfo.json; it
    // becomes the file root until stop. False, with everything stopped, when
    // a service does not start.
    bool start(const std::string& contentRoot, const std::string& sku);
    // Bakes one project document loaded as `name`; adds the blocks to `out`
    // and answers how many. 0 for a project without a loadable root.
    int bake(const KyJsonContainer& project, const std::string& name, KyBakedData& out);
    // Stops every service.
    void stop();

private:
    struct Services;
    std::unique_ptr<Services> m_services;
};
