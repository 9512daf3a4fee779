/*
 * Starts the engine services a level needs on a KyNullGfx device, loads a project's root entity
 * through them and lets KyEntityTreeBake add the baked blocks to the caller's data. start must
 * succeed before bake has any effect; bake can then run once for each project on the same
 * services. stop takes them down again, and both the destructor and a new start call it. The
 * services are held as raw pointers in m_services, which owns them.
 */
#include "KyLevelBaker.h"

#include "Ky3dDrawManager.h"
#include "KyAssetFactory.h"
#include "KyEntity.h"
#include "KyEntityFactory.h"
#include "KyEntityTreeBake.h"
#include "KyFastContainerData.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyHash.h"
#include "KyLightManager.h"
#include "KyNullGfx.h"
#include "KyPosixFile.h"
#include "KyTypeRegistries.h"

#include <cstring>

namespace {
// What the static lighting reads from a level.
constexpr const char* kBakedEntityTypes[] = {
    "KyScriptGroupEntity",  "KyContainerEntity",        "KyTransformEntity",    "KyLocatorEntity",
    "KyAmbientLightEntity", "KyDirectionalLightEntity", "KyDynamicLightEntity", "KyStaticModelEntity",
};

// Takes one service down in a fixed order, its instance reset before the object is deleted. A null
// pointer is skipped, which lets stop work on a half-started set, and the reference lets the
// caller's pointer become null.
template <typename T>
void stopComponent(T*& component) {
    if (!component) return;
    component->preRelease();
    component->release();
    component->resetInstance();
    delete component;
    component = nullptr;
}
}  // namespace

// A null pointer means the service was not created; stop relies on that after a failed start.
struct KyLevelBaker::Services {
    KyNullGfx* gfx = nullptr;
    KyGfxSort* sort = nullptr;
    KyPosixFile* file = nullptr;
    KyAssetFactory* assets = nullptr;
    KyEntityFactory* entities = nullptr;
    KyGfxUtil* util = nullptr;
    Ky3dDrawManager* draw = nullptr;
    KyLightManager* lights = nullptr;
};

KyLevelBaker::KyLevelBaker() = default;

KyLevelBaker::~KyLevelBaker() { stop(); }

// Each step runs only while ok holds. A service is stored before its init is tried, so when that
// fails, stop finds it along with the ones before it: if the file service fails, gfx, sort and
// file go, and the rest are still null.
bool KyLevelBaker::start(const std::string& contentRoot, const std::string& sku) {
    stop();
    m_services = std::make_unique<Services>();
    Services& s = *m_services;
    s.gfx = KyNullGfx::create();
    bool ok = s.gfx->init(nullptr);
    if (ok) {
        s.sort = KyGfxSort::create();
        ok = s.sort->init(false);
        if (ok) s.sort->postInit();
    }
    if (ok) {
        s.file = KyPosixFile::create();
        ok = s.file->init(contentRoot, "");
    }
    if (ok) {
        s.assets = KyAssetFactory::create();
        s.assets->setTypeRegistry(&getTypeRegistry());
        ok = s.assets->init(nullptr, sku);
    }
    if (ok) {
        s.entities = KyEntityFactory::create();
        ok = s.entities->init();
    }
    if (ok) {
        // Only types that are both in the registry and in kBakedEntityTypes get a create function;
        // a wanted name the registry lacks is passed over without an error.
        for (const KyTypeRegistry::EntityType& type : getTypeRegistry().getEntityTypes())
            for (const char* wanted : kBakedEntityTypes)
                if (type.name == wanted) s.entities->registerCreateFunction(type.name.c_str(), type.create);
        s.util = KyGfxUtil::create();
        ok = s.util->init();
    }
    if (ok) {
        s.draw = Ky3dDrawManager::create();
        s.lights = KyLightManager::create();
    }
    if (!ok) stop();
    return ok;
}

int KyLevelBaker::bake(const KyJsonContainer& project, const std::string& name, KyBakedData& out) {
    // Before start, after stop and after a failed start there are no services, and the answer is 0
    // with out unchanged.
    if (!m_services || !m_services->entities) return 0;
    const KyFastContainerData data(project);
    const KyFastContainer rootEntity = data.getRoot()["RootEntity"];
    const KyFastContainer typeValue = rootEntity["type"];
    // A missing type, or one that is not a string, becomes empty here and then falls back to the
    // container type.
    std::string type = typeValue.getType() == KyJsonContainer::kString ? typeValue.asCString() : "";
    if (type.empty()) type = "KyContainerEntity";
    KyEntity* root = m_services->entities->createEntity(type.c_str());
    if (!root) return 0;
    root->setName(name);
    // The bake creates only the types it reads, so its own copy of the level
    // leaves every other child out on purpose; the package keeps them all.
    auto& leftOut = KyEntity::hooks().childLeftOut;
    const auto report = leftOut.get();
    leftOut = [](const KyEntity&, const char*, const char*) {};
    root->load(rootEntity["data"]);
    // The hook is reached through the class, not through root, so it is put back right after the
    // load; otherwise later loads would stay quiet as well.
    leftOut = report;
    root->finishLoad(nullptr, kFnv32Basis);
    // Must come before the release below, as it walks the live tree; only the count is used
    // afterwards.
    const int added = KyEntityTreeBake::bake(*root, out);
    root->preRelease();
    root->removeRef();
    // Queued work of the bakes ends before the next level.
    if (m_services->sort) m_services->sort->flush();
    return added;
}

// Does nothing when already stopped. The order is not the exact reverse of start: entities go
// first, lights and draw go after the assets and file although they were created last, and gfx,
// created first, goes last.
void KyLevelBaker::stop() {
    if (!m_services) return;
    Services& s = *m_services;
    stopComponent(s.entities);
    stopComponent(s.util);
    stopComponent(s.assets);
    stopComponent(s.file);
    stopComponent(s.lights);
    stopComponent(s.draw);
    stopComponent(s.sort);
    delete s.gfx;
    s.gfx = nullptr;
    m_services.reset();
}
