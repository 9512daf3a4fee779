/*
 * Ties effect definitions to the pooled instances that run them. Asset data becomes a tree of
 * nodes per group, built with the classes that init registers; a path is then resolved through
 * those trees to a system node, and a pool slot is set up from it. Instances point back into the
 * trees, so a group may go only after its instances have been emptied. The tick handler closes
 * each frame: it shows the statistics and labels, logs changes in use and then clears the frame's
 * counter.
 */
#include "KyPfx.h"

#include "KyDev.h"
#include "KyDevMenu.h"
#include "KyDevStat.h"
#include "KyLog.h"
#include "KyPfxEmitDirectionalQuadFountain.h"
#include "KyPfxEmitDirectionalQuadFountainBurst.h"
#include "KyPfxEmitGeomFountain.h"
#include "KyPfxEmitGeomFountainBurst.h"
#include "KyPfxEmitQuadFountain.h"
#include "KyPfxEmitQuadFountainBurst.h"
#include "KyPfxEmitRecursiveFountain.h"
#include "KyPfxGeomPattern.h"
#include "KyPfxOrientDirGeom.h"
#include "KyPfxGroup.h"
#include "KyPfxManager.h"
#include "KyPfxOrbitQuadPattern.h"
#include "KyPfxQuadPattern.h"
#include "KyPfxRecursivePattern.h"
#include "KyPfxSoftKillFade.h"
#include "KyPfxSpringConstraint.h"
#include "KyPfxTickAlpha.h"
#include "KyPfxTickAlphaInOut.h"
#include "KyPfxTickDampenVelocity.h"
#include "KyPfxTickLinearAcceleration.h"
#include "KyPfxTickScale.h"
#include "KyPfxTickWorldScaleZ.h"
#include "KyPfxSystem.h"
#include "KyPfxTrailPattern.h"
#include "KyTickManager.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace {
constexpr const char* kWhat = "KyPfx";

// One row of the built-in classes: a pattern (no process class) or a process
// registered for a pattern class ("" for any pattern).
struct KyPfxBuiltInClass {
    const char* patternClass;
    // Null marks a pattern row; registerBuiltInClasses picks the kind of registration by this
    // field alone.
    const char* processClass;
    const char* displayName;
    // A row sets one of the two creators and leaves the other null: patterns use this one,
    // processes the next.
    KyPfxRegistry::CreatePatternFn createPattern;
    KyPfxRegistry::CreateProcessFn createProcess;
};
template <typename T>
KyPfxBuiltInClass pfxPattern(const char* className, const char* displayName) {
    return {className, nullptr, displayName, &T::create, nullptr};
}
// The same process class may fill several rows, one for each pattern it works on, as
// KyPfxTickAlpha does; only the pattern name differs.
template <typename T>
KyPfxBuiltInClass pfxProcess(const char* patternClass, const char* className, const char* displayName) {
    return {patternClass, className, displayName, nullptr, &T::create};
}
// The engine's own pattern and process classes, in registration order: each
// pattern before its processes; "" for processes below any pattern. A class
// joins the table when it is built.
const KyPfxBuiltInClass kPfxBuiltInClasses[] = {
    pfxPattern<KyPfxQuadPattern>("KyPfxQuadPattern", "Quad"),
    pfxProcess<KyPfxEmitQuadFountain>("KyPfxQuadPattern", "KyPfxEmitQuadFountain", "Emit Fountain"),
    pfxProcess<KyPfxEmitDirectionalQuadFountain>("KyPfxQuadPattern", "KyPfxEmitDirectionalQuadFountain",
                                                 "Emit Directional Fountain"),
    pfxProcess<KyPfxEmitQuadFountainBurst>("KyPfxQuadPattern", "KyPfxEmitQuadFountainBurst", "Emit Fountain Burst"),
    pfxProcess<KyPfxEmitDirectionalQuadFountainBurst>("KyPfxQuadPattern", "KyPfxEmitDirectionalQuadFountainBurst",
                                                      "Emit Directional Fountain Burst"),
    pfxProcess<KyPfxTickAlpha>("KyPfxQuadPattern", "KyPfxTickAlpha", "Tick Alpha"),
    pfxProcess<KyPfxTickAlphaInOut>("KyPfxQuadPattern", "KyPfxTickAlphaInOut", "Tick Alpha InOut"),
    pfxProcess<KyPfxTickScale>("KyPfxQuadPattern", "KyPfxTickScale", "Tick Scale"),
    pfxProcess<KyPfxTickWorldScaleZ>("KyPfxQuadPattern", "KyPfxTickWorldScaleZ", "Tick World Scale Z"),
    pfxProcess<KyPfxSoftKillFade>("KyPfxQuadPattern", "KyPfxSoftKillFade", "Soft Kill Fade"),
    pfxPattern<KyPfxGeomPattern>("KyPfxGeomPattern", "Geom"),
    pfxProcess<KyPfxEmitGeomFountain>("KyPfxGeomPattern", "KyPfxEmitGeomFountain", "Emit Fountain"),
    pfxProcess<KyPfxEmitGeomFountainBurst>("KyPfxGeomPattern", "KyPfxEmitGeomFountainBurst", "Emit Fountain Burst"),
    pfxProcess<KyPfxTickAlpha>("KyPfxGeomPattern", "KyPfxTickAlpha", "Tick Alpha"),
    pfxProcess<KyPfxTickAlphaInOut>("KyPfxGeomPattern", "KyPfxTickAlphaInOut", "Tick Alpha InOut"),
    pfxProcess<KyPfxTickScale>("KyPfxGeomPattern", "KyPfxTickScale", "Tick Scale"),
    pfxProcess<KyPfxSoftKillFade>("KyPfxGeomPattern", "KyPfxSoftKillFade", "Soft Kill Fade"),
    pfxProcess<KyPfxOrientDirGeom>("KyPfxGeomPattern", "KyPfxOrientDirGeom", "Orient Dir Geom"),
    pfxPattern<KyPfxTrailPattern>("KyPfxTrailPattern", "Trail"),
    pfxPattern<KyPfxRecursivePattern>("KyPfxRecursivePattern", "Recursive"),
    pfxProcess<KyPfxEmitRecursiveFountain>("KyPfxRecursivePattern", "KyPfxEmitRecursiveFountain", "Emit Fountain"),
    pfxProcess<KyPfxTickAlpha>("KyPfxRecursivePattern", "KyPfxTickAlpha", "Tick Alpha"),
    pfxProcess<KyPfxTickAlphaInOut>("KyPfxRecursivePattern", "KyPfxTickAlphaInOut", "Tick Alpha InOut"),
    pfxProcess<KyPfxTickScale>("KyPfxRecursivePattern", "KyPfxTickScale", "Tick Scale"),
    pfxProcess<KyPfxSoftKillFade>("KyPfxRecursivePattern", "KyPfxSoftKillFade", "Soft Kill Fade"),
    pfxPattern<KyPfxOrbitQuadPattern>("KyPfxOrbitQuadPattern", "Orbit Quad"),
    pfxProcess<KyPfxTickAlpha>("KyPfxOrbitQuadPattern", "KyPfxTickAlpha", "Tick Alpha"),
    pfxProcess<KyPfxTickAlphaInOut>("KyPfxOrbitQuadPattern", "KyPfxTickAlphaInOut", "Tick Alpha InOut"),
    pfxProcess<KyPfxTickScale>("KyPfxOrbitQuadPattern", "KyPfxTickScale", "Tick Scale"),
    pfxProcess<KyPfxTickWorldScaleZ>("KyPfxOrbitQuadPattern", "KyPfxTickWorldScaleZ", "Tick World Scale Z"),
    pfxProcess<KyPfxSoftKillFade>("KyPfxOrbitQuadPattern", "KyPfxSoftKillFade", "Soft Kill Fade"),
    pfxProcess<KyPfxTickLinearAcceleration>("", "KyPfxTickLinearAcceleration", "Tick Linear Acceleration"),
    pfxProcess<KyPfxTickDampenVelocity>("", "KyPfxTickDampenVelocity", "Tick Dampen Velocity"),
    pfxProcess<KyPfxSpringConstraint>("", "KyPfxSpringConstraint", "Spring Constraint"),
};

// Gathers the addresses of all systems below `node`, including systems nested under other systems.
// `node` itself is not tested.
void collectPfxSystemNodes(const KyPfxNode& node, std::unordered_set<const KyPfxNode*>& out) {
    for (const auto& [name, child] : node.getChildren()) {
        if (child->isA<KyPfxSystem>()) out.insert(child);
        collectPfxSystemNodes(*child, out);
    }
}

// Appends the path of each system below `node` to `out`, separated by commas, and adds their
// number to `count`. The paths have the form that findNodeInGroup accepts: prefix "Fire" and child
// "Smoke" give "Fire/Smoke".
void collectPfxSystems(const KyPfxNode& node, const std::string& prefix, std::string& out, int& count) {
    for (const auto& [name, child] : node.getChildren()) {
        const std::string path = prefix.empty() ? name : prefix + "/" + name;
        if (child->isA<KyPfxSystem>()) {
            // The old value of count decides: the first system gets no separator, later ones get
            // ", ".
            out += count++ ? ", " : "";
            out += path;
        }
        collectPfxSystems(*child, path, out, count);
    }
}
}  // namespace

KyPfx::KyPfx()
    : m_registry(std::make_unique<KyPfxRegistry>()),
      m_resources(std::make_unique<KyPfxResources>()),
      m_quadShader(std::make_unique<KyPfxQuadShader>()),
      m_trailShader(std::make_unique<KyPfxTrailShader>()) {}

// The map holds plain pointers, so the reference on each group is given back by hand. The service
// is cleared here only when release has not done it already.
KyPfx::~KyPfx() {
    if (m_serviceInstalled) KyPfxServiceIF::setInstance(nullptr);
    for (auto& [name, group] : m_groups) group->removeRef();
    m_groups.clear();
}

// The steps that can fail come first. A false return therefore leaves no tick handler registered
// and no service installed, though classes may already be registered.
bool KyPfx::init() {
    if (!m_resources->configure(KyPfxResources::Config())) {
        kyLog("KyPfx: the particle pools cannot be allocated\n");
        return false;
    }
    // Has to happen before the first addEffectGroup, which hands this registry to the group being
    // loaded.
    registerBuiltInClasses();
    if (!m_quadShader->init()) return false;
    if (!m_trailShader->init()) return false;
    if (KyDevMenu* menu = KyDevMenu::instance()) {
        menu->addBool("Pfx/Draw", drawEnabled);
        menu->addBool("Pfx/DrawDebug", drawDebug);
    }
    if (KyDevStat* stat = KyDevStat::instance()) stat->addPage("Pfx", 50, 10, 40, 40);
    if (KyTickManager* ticks = KyTickManager::instance()) {
        ticks->registerHandler(this, &KyPfx::tickFinal, KyTickPhase::Final);
        // Remembered so that release unregisters only what was registered; without a tick manager
        // the component runs with no final tick.
        m_tickRegistered = true;
    }
    // Installed last, so that callers coming through the service find pools, classes and renderers
    // ready.
    KyPfxServiceIF::setInstance(this);
    m_serviceInstalled = true;
    return true;
}

// Both flags are cleared, which makes a second call do nothing and keeps the destructor from
// clearing the service again. Loaded groups stay until they are removed or the component is
// destroyed.
void KyPfx::release() {
    if (m_tickRegistered)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    m_tickRegistered = false;
    if (m_serviceInstalled) KyPfxServiceIF::setInstance(nullptr);
    m_serviceInstalled = false;
}

void KyPfx::registerBuiltInClasses() {
    for (const KyPfxBuiltInClass& c : kPfxBuiltInClasses) {
        if (!c.processClass) m_registry->registerPattern(c.patternClass, c.displayName, c.createPattern);
        else m_registry->registerProcess(c.patternClass, c.processClass, c.displayName, c.createProcess);
    }
}

bool KyPfx::addEffectGroup(const char* name, const KyFastContainer& data) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    // A null name is treated as the empty name, here as in removal and lookup.
    const std::string key = name ? name : "";
    // Tested before anything is built, so a duplicate name leaves the loaded group untouched.
    if (m_groups.count(key)) return false;
    auto* group = new KyPfxGroup();
    group->load(data, *m_registry);
    // From here the map owns the group; removeEffectGroup or the destructor gives it back with
    // removeRef.
    m_groups.emplace(key, group);
    std::string systems;
    int count = 0;
    collectPfxSystems(*group, std::string(), systems, count);
    kyLog("KyPfx: effect group \"%s\" with %d systems: %s\n", key.c_str(), count, systems.c_str());
    return true;
}

void KyPfx::removeEffectGroup(const char* name) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    // The map's transparent comparison lets a string_view be looked up without building a
    // std::string.
    auto it = m_groups.find(std::string_view(name ? name : ""));
    if (it == m_groups.end()) return;
    // Must come before removeRef: instances still in use point at this group's system nodes, which
    // may be freed by it.
    orphanInstancesOf(*it->second);
    it->second->removeRef();
    m_groups.erase(it);
}

// Matches instances by the address of their system node and not by path, so an instance of an
// equally named system in another group keeps running.
void KyPfx::orphanInstancesOf(const KyPfxGroup& group) {
    std::unordered_set<const KyPfxNode*> systems;
    collectPfxSystemNodes(group, systems);
    int orphaned = 0;
    // The instances are emptied but not freed: they stay in the in-use list, which keeps this walk
    // valid and leaves the slot to its owner to release.
    for (KyPfxSystemInstance* s = m_resources->getSystemsInUse().getHead(); s; s = s->getNext()) {
        if (!systems.count(s->getSystem())) continue;
        s->stop(true);
        s->destroy();
        // A null system is also what makes tickFinal skip the instance when it draws labels.
        s->setSystem(nullptr);
        ++orphaned;
    }
    if (orphaned)
        kyLog("KyPfx: %d system instances still ran from a group being removed; they are emptied until released\n",
              orphaned);
}

KyPfxGroup* KyPfx::findEffectGroup(const char* name) const {
    auto it = m_groups.find(std::string_view(name ? name : ""));
    return it == m_groups.end() ? nullptr : it->second;
}

// Descends one child per path part and stops with null at the first part that has no match. "A//B"
// looks up "A", skips the empty part between the slashes and then looks up "B" below it. An empty
// path, or one made of slashes only, gives the group's root.
KyPfxNode* KyPfx::findNodeInGroup(const KyPfxGroup* group, const char* path) {
    if (!group || !path) return nullptr;
    // Reads at most 256 characters, enough to tell a path of 255, which is accepted, from a longer
    // one, without running through an overlong string.
    const size_t length = strnlen(path, kMaxPathLength + 1);
    if (length > kMaxPathLength) return nullptr;
    const KyPfxNode* node = group;
    const std::string_view rest(path, length);
    size_t at = 0;
    while (node && at <= rest.size()) {
        size_t end = rest.find('/', at);
        if (end == std::string_view::npos) end = rest.size();
        if (end > at) node = node->findChild(rest.substr(at, end - at));
        // Steps past the slash. After the last part this is size + 1, which ends the loop.
        at = end + 1;
    }
    return const_cast<KyPfxNode*>(node);
}

// When two groups contain the same path, the group whose name sorts first hides the other; pass a
// group name to reach the second.
KyPfxNode* KyPfx::findNode(const char* groupName, const char* path) const {
    if (groupName && *groupName) return findNodeInGroup(findEffectGroup(groupName), path);
    for (const auto& [name, group] : m_groups)
        if (KyPfxNode* node = findNodeInGroup(group, path)) return node;
    return nullptr;
}

// Resolves the path, takes a slot from the system pool and lets the instance build its parts. The
// caller owns the result and has to hand it to releaseSystemInstance.
KyPfxSystemInstance* KyPfx::createSystemInstance(const char* path) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    // An empty path is refused before the lookup, which would answer it with a group's root, and
    // so it is not logged as missing.
    if (!path || !*path) return nullptr;
    KyPfxNode* node = findNode("", path);
    if (!node || !node->isA<KyPfxSystem>()) {
        // The effect is left out; its name is logged the first time.
        if (m_reportedMissing.insert(path).second) kyLog("KyPfx: no particle system \"%s\"\n", path);
        return nullptr;
    }
    // The cast relies on the isA test above.
    KyPfxSystemInstance* instance = m_resources->allocateSystemInstance(static_cast<const KyPfxSystem*>(node));
    if (!instance) return nullptr;
    // When create fails, the instance may already hold some of its parts. It is destroyed before
    // its slot is freed, in the same order as in releaseSystemInstance, so that those parts go
    // back as well.
    if (!instance->create()) {
        instance->destroy();
        m_resources->freeSystemInstance(instance);
        return nullptr;
    }
    return instance;
}

// A repeated release is ignored while the slot is free. Once the slot has been handed out again
// the check passes for the old pointer too, so an owner must forget its pointer after releasing.
void KyPfx::releaseSystemInstance(KyPfxSystemInstanceIF* instance) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    // Only a slot handed out by the system pool holds one of ours (its
    // interface is its primary base, at the slot's start); anything else is
    // never looked into.
    if (!instance || !m_resources->isSystemInUse(instance)) return;
    auto* own = static_cast<KyPfxSystemInstance*>(instance);
    // Checks the layout that the pool test relies on: the interface pointer and the instance must
    // share one address.
    assert(static_cast<void*>(own) == static_cast<void*>(instance));
    own->destroy();
    m_resources->freeSystemInstance(own);
}

std::string KyPfx::formatStatistics() const {
    const KyPfxResources& r = *m_resources;
    char line[96];
    std::string text = "Resources:\n";
    // Indexed by the pool number, so the rows must keep the order of KyPfxResources::Pool.
    static constexpr const char* kFormats[KyPfxResources::kPoolCount] = {
        "  Systems:   %5d / %d\n", "  Patterns:  %5d / %d\n", "  Processes: %5d / %d\n", "  Particles: %5d / %d\n"};
    for (int32_t pool = 0; pool < KyPfxResources::kPoolCount; ++pool) {
        const auto p = KyPfxResources::Pool(pool);
        std::snprintf(line, sizeof line, kFormats[pool], int(r.getUsedCount(p)), int(r.getCount(p)));
        text += line;
    }
    // Without a manager the entities row reads 0 / 0.
    const KyPfxManager* manager = KyPfxManager::instance();
    std::snprintf(line, sizeof line, "  Entities:  %5d / %d\n", manager ? int(manager->getActiveCount()) : 0,
                  manager ? int(manager->getPoolSize()) : 0);
    text += line;
    text += "This Frame:\n";
    std::snprintf(line, sizeof line, "  Particles Created: %3d\n", int(r.particlesCreatedThisFrame));
    text += line;
    return text;
}

// Logs only when the number of systems differs from the last one logged, so a steady scene stays
// quiet. It compares once per final tick: going from 3 to 5 and back to 3 between two ticks logs
// nothing.
void KyPfx::logSystemsInUse() {
    const int32_t inUse = m_resources->getSystemsInUse().getCount();
    if (inUse == m_loggedSystemsInUse) return;
    m_loggedSystemsInUse = inUse;
    kyLog("KyPfx: %d system instances in use, %d pattern instances, %d particles\n", int(inUse),
          int(m_resources->getUsedCount(KyPfxResources::kPatterns)),
          int(m_resources->getUsedCount(KyPfxResources::kParticles)));
}

// The page is printed before the counter is cleared; the other way round it would always show 0
// particles created.
void KyPfx::tickFinal(float) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    const KyDevStat* stat = KyDevStat::instance();
    if (stat && stat->isCurrentPage("Pfx")) stat->printPage("Pfx", formatStatistics().c_str());
    if (drawDebug)
        if (KyDev* dev = KyDev::instance())
            for (int32_t i = 0; i < m_resources->getCount(KyPfxResources::kSystems); ++i) {
                const KyPfxSystemInstance* s = m_resources->getSystemSlot(i);
                // Skips slots without an instance and instances whose group was removed, since the
                // label needs the system's name.
                if (!s || !s->getSystem()) continue;
                char label[300];
                // snprintf cuts a long system name to fit the buffer, and the count at the end is
                // then lost.
                std::snprintf(label, sizeof label, "%s (%d)", s->getSystem()->getName().c_str(),
                              int(s->getParticleCount()));
                dev->printWorldText(s->getMatrix().getTranslation(), label);
            }
    logSystemsInUse();
    m_resources->particlesCreatedThisFrame = 0;
}
