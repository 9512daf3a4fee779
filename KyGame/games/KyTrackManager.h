#pragma once
// The track's sector graph: built from the registered AI waypoints when a
// game begins (unrolled over every lap of a circuit, so a boat's progress is
// its sector plus that sector's lap), freed when it ends. Answers which
// sector a point is in, how far along the course it is and where the
// checkpoints are; keeps the slalom gates in course order and the mini-map
// icon table. Waypoints and gates register while a level initialises; the
// registrations are dropped by each build. Main thread only.
#include "KyArray.h"
#include "KyColor.h"
#include "KySystemComponent.h"
#include "KyVector3.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class KyAiWaypointEntity;
class KyEntity;
class KyTrackSector;

// What the manager needs of a slalom gate: its "NextGate" link, and the
// previous link and chain index that the manager writes.
class KySlalomGateIF {
public:
    virtual ~KySlalomGateIF() = default;
    virtual KySlalomGateIF* getNextGate() const = 0;
    KySlalomGateIF* previousGate = nullptr;
    int32_t gateIndex = -1;
};

struct KyMiniMapIcon {
    uint32_t typeId = 0;  // FNV-1a 32 of the type name
    KyColor color;
    bool rotate = false;
    bool clamp = false;
    int32_t depth = 0;
};

class KyTrackManager final : public KySystemComponentT<KyTrackManager> {
public:
    static constexpr const char* kComponentName = "KyTrackManager";
    // The main walk continues only while at most this many sectors exist.
    static constexpr int32_t kMaxSectors = 1000;

    KyTrackManager();
    ~KyTrackManager() override;

    bool init();
    void preRelease() override;

    // Registration while a level initialises; not owned.
    void addWaypoint(KyAiWaypointEntity* waypoint);
    void addSlalomGate(KySlalomGateIF* gate);

    // Builds the graph from the registered waypoints for lapCount laps;
    // nothing without registrations. The registrations are dropped either way.
    void buildGraph(int32_t lapCount);
    void freeGraph();

    bool isBuilt() const { return m_state == 2; }
    bool isCircuit() const { return m_circuit; }
    float getTrackLength() const { return m_trackLength; }
    KyTrackSector* getStartSector() const { return m_startSector; }
    KyTrackSector* getFinishSector() const { return m_finishSector; }
    int32_t getSectorCount() const { return int32_t(m_sectors.size()); }
    KyTrackSector* getSector(int32_t i) const { return m_sectors[size_t(i)].get(); }

    // The sector of lap (lapCount - 1, or 0 when lapCount <= 0) nearest to
    // the position; checkpointIndex -1 accepts any. Null when no candidate.
    KyTrackSector* findSector(const KyVector3& position, int32_t lapCount, int32_t checkpointIndex) const;
    KyTrackSector* findRecoverySector(const KyVector3& position, int32_t lapCount, int32_t checkpointIndex) const;
    // First checkpoint sector from the start sector (itself included) along
    // first successors; null when the chain ends or comes round first.
    KyTrackSector* getFirstCheckpointSector() const;
    KyTrackSector* getNextCheckpointSector(const KyTrackSector* sector) const;
    int32_t getCheckpointIndex(const KyTrackSector* sector) const;
    // Appends every sector whose end gate touches the waypoint's gate.
    void getSectorsAtWaypoint(const KyAiWaypointEntity& waypoint, KyArray<KyTrackSector*>& out) const;

    const std::vector<KySlalomGateIF*>& getSlalomGates() const { return m_slalomGates; }

    // MiniMapDB "Default"/"Types"/name; false when that is not an object.
    bool getMiniMapIconType(const char* name, KyMiniMapIcon& out) const;
    // Icons are kept in the order their entities first set one, so whoever
    // draws them walks the same order on every run.
    using MiniMapIcons = std::vector<std::pair<const KyEntity*, KyMiniMapIcon>>;
    void setMiniMapIcon(const KyEntity* entity, const KyMiniMapIcon& icon) {
        for (auto& entry : m_icons)
            if (entry.first == entity) {
                entry.second = icon;
                return;
            }
        m_icons.emplace_back(entity, icon);
    }
    void removeMiniMapIcon(const KyEntity* entity) {
        for (auto it = m_icons.begin(); it != m_icons.end(); ++it)
            if (it->first == entity) {
                m_icons.erase(it);
                return;
            }
    }
    const MiniMapIcons& getMiniMapIcons() const { return m_icons; }

    // Called with the sectors whose branch probability a waypoint changed;
    // the AI installs it to re-plan. Unset means nobody plans.
    std::function<void(const KyArray<KyTrackSector*>&)> onBranchProbabilitiesChanged;
    void notifyBranchProbabilitiesChanged(const KyArray<KyTrackSector*>& sectors) const {
        if (onBranchProbabilitiesChanged) onBranchProbabilitiesChanged(sectors);
    }

private:
    struct Node;
    struct PendingBranch;

    Node* findNode(const KyAiWaypointEntity* waypoint) const;
    void linkNodes();
    bool findEnds();
    KyTrackSector* addSector(const Node* a, const Node* b, float probability);
    void walkMain(int32_t lapCount, std::vector<PendingBranch>& pending);
    void walkBranches(std::vector<PendingBranch>& pending);
    void connectSectors();
    void orderSlalomGates();
    KyTrackSector* searchCheckpoint(const KyTrackSector* from) const;
    KyTrackSector* findBest(const KyVector3& position, int32_t lapCount, int32_t checkpointIndex,
                            bool recoveryOnly) const;

    std::vector<std::unique_ptr<KyTrackSector>> m_sectors;
    std::vector<std::unique_ptr<Node>> m_nodes;
    std::vector<KySlalomGateIF*> m_slalomGates;
    MiniMapIcons m_icons;
    KyTrackSector* m_startSector = nullptr;
    KyTrackSector* m_finishSector = nullptr;
    Node* m_startNode = nullptr;
    Node* m_finishNode = nullptr;
    Node* m_lapJunction = nullptr;
    float m_trackLength = 0.0f;
    bool m_circuit = false;
    int32_t m_state = 0;
};
