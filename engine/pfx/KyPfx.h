#pragma once
// The particle system component: the registry of pattern and process
// classes, the effect definitions loaded from particle assets (one root
// KyPfxGroup per asset, kept under the asset's name), the four fixed pools
// every running effect is built from, and the "Pfx/Draw" and
// "Pfx/DrawDebug" switches. Game code, entities and the UI obtain a running
// effect by the path of a system definition and hand it back when done; the
// models reach the same through KyPfxServiceIF, which init installs.
//
// A path names a node below a group's root: child names joined by "/"
// (empty parts skipped); the asset name is not part of it. Lookups and
// creations report failure by null and log nothing. Main thread only.
#include "KyPfxQuadShader.h"
#include "KyPfxRegistry.h"
#include "KyPfxResources.h"
#include "KyPfxServiceIF.h"
#include "KyPfxSystemInstance.h"
#include "KyPfxTrailShader.h"
#include "KySystemComponent.h"
#include "KyThreadCheck.h"

#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>

class KyFastContainer;
class KyPfxGroup;
class KyPfxNode;

class KyPfx final : public KySystemComponentT<KyPfx>, public KyPfxServiceIF {
public:
    static constexpr const char* kComponentName = "KyPfx";
    // Longest path a lookup accepts; longer ones give null.
    static constexpr size_t kMaxPathLength = 255;

    using KySystemComponentT<KyPfx>::instance;

    KyPfx();
    // Releases every group still loaded.
    ~KyPfx() override;

    // Configures the pools, registers the built-in classes, starts the quad
    // and trail renderers, adds the developer switches and the "Pfx"
    // statistics page, registers the "Final" handler and installs the
    // service. False when the pools cannot be made or a renderer cannot
    // start.
    bool init();
    // Unregisters the tick handler and uninstalls the service.
    void release() override;

    // Loads `data` (a baked node object) as the group `name`; false, with
    // nothing changed, when that name is already loaded.
    bool addEffectGroup(const char* name, const KyFastContainer& data);
    // Drops the group. Instances built from it should be released before; any
    // still in use are emptied (no patterns, no system, idle) so that they
    // never read the freed definitions, and wait for their owners' release.
    void removeEffectGroup(const char* name);
    KyPfxGroup* findEffectGroup(const char* name) const;
    // With a group name, looks only in that group; with an empty one, in
    // every group in name order, and the first hit wins.
    KyPfxNode* findNode(const char* groupName, const char* path) const;
    static KyPfxNode* findNodeInGroup(const KyPfxGroup* group, const char* path);

    // An idle instance of the system at `path` in any group; null for an
    // empty path, one that leads nowhere or to a node that is not a system,
    // and when the pools run out.
    KyPfxSystemInstance* createSystemInstance(const char* path) override;
    // Returns the instance and everything it holds to the pools. Null, and
    // anything this component did not hand out, is ignored.
    void releaseSystemInstance(KyPfxSystemInstanceIF* instance) override;

    // Phase "Final": the statistics page, the debug labels, and the frame's
    // particle count back to 0.
    void tickFinal(float dt);
    // The "Pfx" statistics page's text.
    std::string formatStatistics() const;

    KyPfxRegistry& getRegistry() { return *m_registry; }
    const KyPfxRegistry& getRegistry() const { return *m_registry; }
    KyPfxResources& getResources() { return *m_resources; }
    KyPfxQuadShader& getQuadShader() { return *m_quadShader; }
    KyPfxTrailShader& getTrailShader() { return *m_trailShader; }
    const KyPfxResources& getResources() const { return *m_resources; }
    // Ordered by byte-wise comparison of the names; one reference on each.
    const std::map<std::string, KyPfxGroup*, std::less<>>& getGroups() const { return m_groups; }

    // "Pfx/Draw": when false, system instances draw nothing.
    bool drawEnabled = true;
    // "Pfx/DrawDebug": labels every running instance with its system's name.
    bool drawDebug = false;

private:
    void registerBuiltInClasses();
    void logSystemsInUse();
    void orphanInstancesOf(const KyPfxGroup& group);

    std::unique_ptr<KyPfxRegistry> m_registry;
    std::unique_ptr<KyPfxResources> m_resources;
    std::unique_ptr<KyPfxQuadShader> m_quadShader;
    std::unique_ptr<KyPfxTrailShader> m_trailShader;
    std::map<std::string, KyPfxGroup*, std::less<>> m_groups;
    // Paths asked for that name no loaded system, each logged once.
    std::set<std::string, std::less<>> m_reportedMissing;
    bool m_tickRegistered = false;
    bool m_serviceInstalled = false;
    KyThreadCheck m_threadCheck;
    int32_t m_loggedSystemsInUse = 0;
};
