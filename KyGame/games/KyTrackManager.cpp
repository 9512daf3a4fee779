/*
 * Turns registered waypoints into a graph of track sectors and answers position, checkpoint and
 * mini-map queries. Waypoints and slalom gates are added first; buildGraph then links the
 * waypoints as nodes, finds the ends, unrolls the main route lap by lap, walks the side branches
 * and joins sectors that share a gate. The nodes serve the build alone and are dropped at its end,
 * while the sectors stay until freeGraph. The sector queries read m_sectors, so they find nothing
 * before a build.
 */
#include "KyTrackManager.h"

#include "KyAiWaypointEntity.h"
#include "KyAssetFactory.h"
#include "KyDBAsset.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyTrackSector.h"

#include <algorithm>
#include <cfloat>

// One waypoint with its links during the build. The pointers refer to nodes owned by m_nodes and
// dangle once that list is cleared.
struct KyTrackManager::Node {
    KyAiWaypointEntity* waypoint;
    std::vector<Node*> predecessors;
    std::vector<Node*> successors;  // the NextA target first, then NextB
};

// A side way noted during a walk and built later. The origin sector supplies the lap, checkpoint
// index and distance the branch starts with.
struct KyTrackManager::PendingBranch {
    KyTrackSector* origin;
    Node* from;
    Node* to;
};

namespace {

template <typename T>
void appendUnique(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Gates are matched by their corner points, not by waypoint, so two sectors meet when one ends on
// the very points where the other starts.
bool sameGate(const KyVector3& left, const KyVector3& right, const KyTrackSector& s) {
    return s.startLeft == left && s.startRight == right;
}
}  // namespace

KyTrackManager::KyTrackManager() = default;
KyTrackManager::~KyTrackManager() = default;

bool KyTrackManager::init() {
    m_state = 1;
    return true;
}

void KyTrackManager::preRelease() { m_state = 0; }

void KyTrackManager::addWaypoint(KyAiWaypointEntity* waypoint) {
    if (!waypoint) return;
    m_nodes.push_back(std::make_unique<Node>(Node{waypoint, {}, {}}));
    // A single lap point is enough to make the whole track a circuit.
    if (waypoint->isLapPoint()) m_circuit = true;
}

void KyTrackManager::addSlalomGate(KySlalomGateIF* gate) {
    if (gate) m_slalomGates.push_back(gate);
}

KyTrackManager::Node* KyTrackManager::findNode(const KyAiWaypointEntity* waypoint) const {
    if (!waypoint) return nullptr;
    for (const auto& n : m_nodes)
        if (n->waypoint == waypoint) return n.get();
    return nullptr;
}

void KyTrackManager::linkNodes() {
    for (const auto& n : m_nodes) {
        for (KyAiWaypointEntity* next : {n->waypoint->getNextA(), n->waypoint->getNextB()}) {
            Node* target = findNode(next);
            if (!target) continue;
            // Adding without duplicates matters when NextA and NextB name the same waypoint: a
            // second entry would look like a branch.
            appendUnique(n->successors, target);
            appendUnique(target->predecessors, n.get());
        }
    }
}

// The shape of the graph decides first: a start has no way in, a finish no way out. On a closed
// loop neither exists, so the waypoint flags decide in the second pass, and one waypoint may be
// both. Returns false when there is no start to walk from.
bool KyTrackManager::findEnds() {
    m_startNode = m_finishNode = m_lapJunction = nullptr;
    for (const auto& n : m_nodes) {
        if (!m_startNode && n->predecessors.empty() && !n->successors.empty()) m_startNode = n.get();
        if (!m_finishNode && n->successors.empty() && !n->predecessors.empty()) m_finishNode = n.get();
    }
    for (const auto& n : m_nodes) {
        if (!m_startNode && n->waypoint->isStart()) m_startNode = n.get();
        if (!m_finishNode && n->waypoint->isFinish()) m_finishNode = n.get();
    }
    if (!m_startNode || m_startNode->successors.empty()) return false;
    if (m_circuit && m_finishNode && m_finishNode->successors.empty()) {
        // Back along first predecessors to the node where the last lap leaves
        // the loop; bounded by the node count in case the chain circles.
        Node* n = m_finishNode;
        for (size_t steps = 0; n && steps <= m_nodes.size(); ++steps) {
            // Two ways out on the path back from the finish mark the place where the loop and the
            // run to the finish part.
            if (n->successors.size() >= 2) {
                m_lapJunction = n;
                break;
            }
            n = n->predecessors.empty() ? nullptr : n->predecessors[0];
        }
    }
    return true;
}

KyTrackSector* KyTrackManager::addSector(const Node* a, const Node* b, float probability) {
    m_sectors.push_back(std::make_unique<KyTrackSector>(*a->waypoint, *b->waypoint, probability));
    KyTrackSector* s = m_sectors.back().get();
    // The id equals the sector's index in m_sectors.
    s->id = int32_t(m_sectors.size()) - 1;
    return s;
}

// Builds one sector per step from r to s, so a waypoint pair driven on several laps gets a sector
// for each. Take a loop A, B, C with A as start, finish and lap point, and two laps: A-B, B-C and
// C-A get lap 0, the next three lap 1, and a closing A-B lap 2, seven sectors in all.
void KyTrackManager::walkMain(int32_t lapCount, std::vector<PendingBranch>& pending) {
    const bool circuit = m_circuit;
    const bool closedLoop = circuit && m_startNode == m_finishNode;
    const bool useJunction = circuit && m_lapJunction;
    const bool rollingStart = circuit && m_startNode->predecessors.empty();
    Node* r = m_startNode;
    Node* s = r->successors.empty() ? nullptr : r->successors[0];
    int32_t lap = 0;
    int32_t checkpoint = 0;
    float total = 0.0f;
    bool firstLapPointSkipped = false;
    // Apart from the closed-loop stop below, the walk ends at a waypoint without successors or at
    // the sector cap, which catches routes that circle for ever.
    while (s && int32_t(m_sectors.size()) <= kMaxSectors) {
        if (useJunction && r == m_lapJunction && lap == lapCount - 1 && r->successors.size() > 1) {
            // On the last lap the first way out, round the loop, is removed so that the walk takes
            // the second, towards the finish. The node stays changed for the rest of the build.
            r->successors.erase(r->successors.begin());
            s = r->successors[0];
        }
        const KyAiWaypointEntity& a = *r->waypoint;
        KyTrackSector* sector = addSector(r, s, a.getBranchAProbability());
        sector->checkpointIndex = checkpoint;
        sector->startDistance = total;
        sector->lap = lap;
        total += sector->length;
        if (a.isCheckPoint() || a.isStart() || a.isFinish()) {
            sector->checkpointWidth = a.getCheckPointWidth();
            sector->checkpointHeight = a.getCheckPointHeight();
            // The sector that leaves a checkpoint carries the new number, and those after it
            // repeat it until the next checkpoint. Sectors before the first one have 0.
            sector->checkpointIndex = ++checkpoint;
        }
        if (!m_startSector && r == m_startNode) m_startSector = sector;
        else if (!m_finishSector && m_finishNode && r == m_finishNode) m_finishSector = sector;
        // The junction's second way out is the run to the finish, taken by the walk itself on the
        // last lap, so it is not queued as a branch.
        if (!(useJunction && r == m_lapJunction))
            for (size_t i = 1; i < r->successors.size(); ++i) pending.push_back({sector, r, r->successors[i]});
        // The size test keeps a one-lap race going: its very first sector also leaves the start on
        // the last lap, and without the test the walk would stop there.
        if (closedLoop && r == m_startNode && lap == lapCount - 1 && m_sectors.size() > 1) {
            sector->lap = lap + 1;
            break;
        }
        if (circuit && a.isLapPoint()) {
            // A start outside the loop meets the lap point once before a lap has been driven, so
            // that first crossing is not counted.
            if (rollingStart && !firstLapPointSkipped) {
                firstLapPointSkipped = true;
            } else if (!(closedLoop && sector == m_startSector)) {
                ++lap;
                // On a closed loop the sector that leaves the lap point already belongs to the new
                // lap; on other circuits the count takes effect from the sector after it.
                if (closedLoop) sector->lap = lap;
            }
        }
        r = s;
        s = s->successors.empty() ? nullptr : s->successors[0];
    }
    m_trackLength = total;
}

void KyTrackManager::walkBranches(std::vector<PendingBranch>& pending) {
    // A branch that never rejoins stops at the latest when it meets a gate it
    // built itself; the cap only guards against data that defeats even that.
    const size_t cap = size_t(kMaxSectors) * 4;
    for (size_t q = 0; q < pending.size() && m_sectors.size() < cap; ++q) {
        // Copied, not referenced: the push_back below can reallocate pending while this branch is
        // being walked.
        const PendingBranch branch = pending[q];
        Node* r = branch.from;
        Node* s = branch.to;
        // A branch off the main route leaves from the waypoint where its origin sector starts. If
        // that is at 300, the branch also begins at 300, and after a first sector 40 long its
        // second starts at 340.
        float d = branch.origin->startDistance;
        const int32_t lap = branch.origin->lap;
        const int32_t checkpoint = branch.origin->checkpointIndex;
        while (m_sectors.size() < cap) {
            KyTrackSector* sector = addSector(r, s, r->waypoint->getBranchBProbability());
            sector->checkpointIndex = checkpoint;
            sector->lap = lap;
            sector->startDistance = d;
            d += sector->length;
            if (!m_startSector && r == m_startNode) m_startSector = sector;
            if (!m_finishSector && m_finishNode && r == m_finishNode) m_finishSector = sector;
            for (size_t i = 1; i < s->successors.size(); ++i) pending.push_back({sector, s, s->successors[i]});
            Node* next = s->successors.empty() ? nullptr : s->successors[0];
            if (!next || next == m_finishNode || next->successors.empty()) break;
            bool rejoined = false;
            // The branch has rejoined when its end gate is the start gate of another sector on the
            // same lap. Building further would duplicate sectors; connectSectors makes the actual
            // link.
            for (const auto& other : m_sectors)
                if (other.get() != sector && other->lap == lap && sameGate(sector->endLeft, sector->endRight, *other)) {
                    rejoined = true;
                    break;
                }
            if (rejoined) break;
            r = s;
            s = next;
        }
    }
}

// Laps repeat the same gates, so the gate alone cannot pick a successor: checkpoint and lap must
// each be equal or one higher. In the two-lap loop A, B, C with its only checkpoint at A, the
// first C-A may lead to the A-B of lap 1 with checkpoint 2, but not to the closing one of lap 2
// with checkpoint 3. Successors are stored in creation order, main route before branches.
void KyTrackManager::connectSectors() {
    for (const auto& p : m_sectors) {
        p->distanceToEnd = m_trackLength - p->startDistance;
        for (const auto& q : m_sectors) {
            if (q == p) continue;
            const bool checkpointOk =
                q->checkpointIndex == p->checkpointIndex || q->checkpointIndex == p->checkpointIndex + 1;
            const bool lapOk = q->lap == p->lap || q->lap == p->lap + 1;
            if (checkpointOk && lapOk && sameGate(p->endLeft, p->endRight, *q)) {
                p->next.push_back(q.get());
                q->prev.push_back(p.get());
            }
        }
    }
}

void KyTrackManager::orderSlalomGates() {
    // Old links and numbers are wiped first, because the steps below read a null previousGate as
    // the chain's head and a number of 0 or more as already visited.
    for (KySlalomGateIF* g : m_slalomGates) {
        g->previousGate = nullptr;
        g->gateIndex = -1;
    }
    for (KySlalomGateIF* g : m_slalomGates)
        if (KySlalomGateIF* next = g->getNextGate()) next->previousGate = g;
    KySlalomGateIF* first = nullptr;
    for (KySlalomGateIF* g : m_slalomGates)
        if (!g->previousGate) {
            first = g;
            break;
        }
    // A chain that comes back on itself is numbered once round: the count of
    // registered gates bounds the walk.
    int32_t index = 0;
    for (KySlalomGateIF* g = first; g && index < int32_t(m_slalomGates.size()); g = g->getNextGate()) {
        if (g->gateIndex >= 0) break;
        g->gateIndex = index++;
    }
    // Gates the chain does not reach keep -1 and sort ahead of gate 0.
    if (m_slalomGates.size() >= 2)
        std::sort(m_slalomGates.begin(), m_slalomGates.end(),
                  [](const KySlalomGateIF* a, const KySlalomGateIF* b) { return a->gateIndex < b->gateIndex; });
}

// The order is fixed: links before ends, the main walk before the branches that measure themselves
// against it, and all sectors before they are connected. m_state becomes 2 only when every step
// has run.
void KyTrackManager::buildGraph(int32_t lapCount) {
    if (m_nodes.empty()) return;
    linkNodes();
    if (!findEnds()) {
        kyLog("KyTrackManager: no start waypoint with a successor; no track graph is built");
        m_nodes.clear();
        m_startNode = m_finishNode = m_lapJunction = nullptr;
        return;
    }
    std::vector<PendingBranch> pending;
    walkMain(lapCount, pending);
    walkBranches(pending);
    connectSectors();
    m_nodes.clear();
    // These point into the list just cleared, so they must go with it.
    m_startNode = m_finishNode = m_lapJunction = nullptr;
    orderSlalomGates();
    m_state = 2;
}

void KyTrackManager::freeGraph() {
    m_startSector = m_finishSector = nullptr;
    m_trackLength = 0.0f;
    m_startNode = m_finishNode = m_lapJunction = nullptr;
    m_circuit = false;
    m_sectors.clear();
    // The gates are not owned here; clearing the list just forgets them.
    m_slalomGates.clear();
    m_nodes.clear();
    m_state = 1;
}

KyTrackSector* KyTrackManager::findBest(const KyVector3& position, int32_t lapCount, int32_t checkpointIndex,
                                        bool recoveryOnly) const {
    // Callers count laps from 1 and sectors from 0: a lapCount of 3 searches lap 2, and 0 or less
    // searches lap 0.
    const int32_t lap = lapCount > 0 ? lapCount - 1 : 0;
    KyTrackSector* best = nullptr;
    float bestDistance = FLT_MAX;
    for (const auto& s : m_sectors) {
        // A checkpointIndex of -1 accepts any checkpoint.
        if (s->lap != lap || (checkpointIndex != -1 && s->checkpointIndex != checkpointIndex)) continue;
        if (recoveryOnly && !s->recoveryAllowed) continue;
        const float d = s->distanceOutside(position);
        if (d < bestDistance || !best) {
            best = s.get();
            bestDistance = d;
        } else if (d == bestDistance) {
            const float t = s->getProgress(position);
            // Several sectors can be equally near. A later one wins the tie only when the position
            // lies between its start and end, as its progress from 0 to 1 shows.
            if (t >= 0.0f && t <= 1.0f) best = s.get();
        }
    }
    return best;
}

KyTrackSector* KyTrackManager::findSector(const KyVector3& position, int32_t lapCount, int32_t checkpointIndex) const {
    return findBest(position, lapCount, checkpointIndex, false);
}

KyTrackSector* KyTrackManager::findRecoverySector(const KyVector3& position, int32_t lapCount,
                                                  int32_t checkpointIndex) const {
    return findBest(position, lapCount, checkpointIndex, true);
}

KyTrackSector* KyTrackManager::searchCheckpoint(const KyTrackSector* from) const {
    // The connection rule can link a lap's last sector back to its first (a
    // loop whose only checkpoint is the start line): one pass over the
    // sectors bounds the walk.
    const KyTrackSector* s = from;
    for (size_t steps = 0; s && steps <= m_sectors.size(); ++steps) {
        // The starting sector itself counts as a hit, which is why getNextCheckpointSector begins
        // one sector further on.
        if (s->isCheckpoint()) return const_cast<KyTrackSector*>(s);
        s = s->firstNext();
    }
    return nullptr;
}

KyTrackSector* KyTrackManager::getFirstCheckpointSector() const { return searchCheckpoint(m_startSector); }

KyTrackSector* KyTrackManager::getNextCheckpointSector(const KyTrackSector* sector) const {
    return sector ? searchCheckpoint(sector->firstNext()) : nullptr;
}

int32_t KyTrackManager::getCheckpointIndex(const KyTrackSector* sector) const {
    return sector ? sector->checkpointIndex : -1;
}

void KyTrackManager::getSectorsAtWaypoint(const KyAiWaypointEntity& waypoint, KyArray<KyTrackSector*>& out) const {
    const KyVector3 left = waypoint.getLeftPoint();
    const KyVector3 right = waypoint.getRightPoint();
    // Finds sectors that end at the waypoint, from every lap. One matching corner is enough here,
    // unlike in sameGate, and matches are appended to whatever out already holds.
    for (const auto& s : m_sectors)
        if (s->endRight == right || s->endLeft == left) out.push_back(s.get());
}

bool KyTrackManager::getMiniMapIconType(const char* name, KyMiniMapIcon& out) const {
    KyAssetFactory* factory = KyAssetFactory::instance();
    KyDBAsset* db = factory ? factory->createAsset<KyDBAsset>("MiniMapDB") : nullptr;
    if (!db) return false;
    const KyJsonContainer& type = db->getData()["Default"]["Types"][name];
    const bool found = type.getType() == KyJsonContainer::kObject;
    if (found) {
        out.typeId = hashFnv32(name);
        const KyJsonContainer& c = type["Color"];
        auto channel = [&](int i, uint8_t fallback) {
            // Values are clamped before narrowing, so 300 becomes 255 instead of wrapping. Missing
            // channels take the fallback: a colour of [255, 128] gives 255, 128, 0 with alpha 255.
            return c.size() > i ? uint8_t(std::clamp(c[i].asInt(), 0, 255)) : fallback;
        };
        out.color = KyColor(channel(0, 0), channel(1, 0), channel(2, 0), channel(3, 255));
        out.rotate = type["Rotate"].asBool();
        out.clamp = type["Clamp"].asBool();
        out.depth = type["Depth"].asInt();
    }
    // Released last, found or not, because type refers to data inside the asset. When the name is
    // unknown, out is left untouched.
    factory->releaseAsset(db);
    return found;
}
