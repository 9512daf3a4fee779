/*
 * Gathers typed pointers to the entities of a race level, samples them every tick and logs totals
 * at two points of the race. The state lives in one object, g_census, whose address is also the
 * key of the tick handler, so a reset assigns a fresh value into it and does not replace it. The
 * tick collects the entities anew when it meets a game other than the one recorded, and entering a
 * mode empties the state. The entity pointers are borrowed from the level and must not be kept
 * beyond it.
 */
#include "KyAppWorldCensus.h"

#include "KyAREntity.h"
#include "KyActionGameMode.h"
#include "KyBaseGame.h"
#include "KyBreakableGamePropEntity.h"
#include "KyDynamicGamePropEntity.h"
#include "KyEventMap.h"
#include "KyFloatingLanternEntity.h"
#include "KyFlockEntity.h"
#include "KyGameModeManager.h"
#include "KyGameWhirlpoolEntity.h"
#include "KyLightningEntity.h"
#include "KyLog.h"
#include "KyProject.h"
#include "KyRampEntity.h"
#include "KyRectangularDirectionalForceAffectorEntity.h"
#include "KyRigidBodyComponent.h"
#include "KyTickManager.h"
#include "KyTrafficEntity.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {
// Where a moving thing was first seen, and whether it has left that place.
struct KyCensusMover {
    // Holds a position only once `seen` is set. It is not updated afterwards, so distances are
    // from the first sighting and not from the pass before.
    KyVector3 first;
    bool seen = false;
    bool moved = false;
};

float censusDistance(const KyVector3& a, const KyVector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// `moved` stays set once reached. First seen at x = 10, a bird at 10.6 has not moved, at 11.2 it
// has (1.2 m), and flying back to 10 does not undo it.
void censusSee(KyCensusMover& m, const KyVector3& now) {
    if (!m.seen) {
        m.first = now;
        m.seen = true;
    } else if (censusDistance(m.first, now) >= 1.0f) {
        m.moved = true;
    }
}

// The per-entity vectors further down run parallel to the entity lists by index, so the lists must
// keep their order between collections; a reset clears both together.
struct KyCensusState {
    const KyBaseGame* game = nullptr;  // the race the entities below belong to
    std::vector<KyBreakableGamePropEntity*> crates;
    std::vector<KyDynamicGamePropEntity*> barrels;
    std::vector<KyFloatingLanternEntity*> lanterns;
    std::vector<KyRectangularDirectionalForceAffectorEntity*> currents;
    std::vector<KyGameWhirlpoolEntity*> whirlpools;
    std::vector<KyRampEntity*> ramps;
    std::vector<KyFlockEntity*> flocks;
    std::vector<KyTrafficEntity*> traffic;
    std::vector<KyLightningEntity*> lightning;
    std::vector<KyAREntity*> overlays;
    std::vector<float> barrelFirstZ;
    float bobbed = 0.0f;
    // Per flock, per bird; per traffic entity, per pooled vehicle.
    std::vector<std::vector<KyCensusMover>> birds, cars;
    // Whether each lightning entity ran on the pass before, which lets a start be told from a bolt
    // still running.
    std::vector<bool> boltRunning;
    long bolts = 0;
    std::vector<bool> overlayStarted;
    bool loggedStart = false, loggedFinish = false;
};
std::unique_ptr<KyCensusState> g_census;
// Every mode entered (a restart enters the action mode again) starts over:
// the entities collected belong to the level that mode released.
std::unique_ptr<KyEventMap> g_censusEvents;

// The tests are separate and not an else chain, so an entity that answers to several of the types
// is counted in each list. The walk takes in the root itself and then all its descendants.
void collect(KyEntity& e, KyCensusState& s) {
    if (e.isA<KyBreakableGamePropEntity>()) s.crates.push_back(static_cast<KyBreakableGamePropEntity*>(&e));
    if (e.isA<KyDynamicGamePropEntity>()) s.barrels.push_back(static_cast<KyDynamicGamePropEntity*>(&e));
    if (e.isA<KyFloatingLanternEntity>()) s.lanterns.push_back(static_cast<KyFloatingLanternEntity*>(&e));
    if (e.isA<KyRectangularDirectionalForceAffectorEntity>())
        s.currents.push_back(static_cast<KyRectangularDirectionalForceAffectorEntity*>(&e));
    if (e.isA<KyGameWhirlpoolEntity>()) s.whirlpools.push_back(static_cast<KyGameWhirlpoolEntity*>(&e));
    if (e.isA<KyRampEntity>()) s.ramps.push_back(static_cast<KyRampEntity*>(&e));
    if (e.isA<KyFlockEntity>()) s.flocks.push_back(static_cast<KyFlockEntity*>(&e));
    if (e.isA<KyTrafficEntity>()) s.traffic.push_back(static_cast<KyTrafficEntity*>(&e));
    if (e.isA<KyLightningEntity>()) s.lightning.push_back(static_cast<KyLightningEntity*>(&e));
    if (e.isA<KyAREntity>()) s.overlays.push_back(static_cast<KyAREntity*>(&e));
    for (KyEntity* child : e.getChildren())
        if (child) collect(*child, s);
}

void sample(KyCensusState& s) {
    for (size_t i = 0; i < s.barrels.size(); ++i) {
        const float z = s.barrels[i]->getTransform()->getWorldPosition().z;
        // The first pass stores each barrel's height and so adds nothing to the bobbing. From a
        // first z of 0.10, later heights of 0.35 and -0.21 differ by 0.25 and 0.31, and `bobbed`
        // ends at 0.31.
        if (i >= s.barrelFirstZ.size()) s.barrelFirstZ.push_back(z);
        s.bobbed = std::max(s.bobbed, std::fabs(z - s.barrelFirstZ[i]));
    }
    s.birds.resize(s.flocks.size());
    for (size_t f = 0; f < s.flocks.size(); ++f) {
        const std::vector<KyFlockEntity::Flocker>& flockers = s.flocks[f]->getFlockers();
        std::vector<KyCensusMover>& seen = s.birds[f];
        // Grows but does not shrink, so birds seen earlier still count if the flock later reports
        // fewer.
        seen.resize(std::max(seen.size(), flockers.size()));
        for (size_t b = 0; b < flockers.size(); ++b) censusSee(seen[b], flockers[b].orientation.getTranslation());
    }
    s.cars.resize(s.traffic.size());
    for (size_t t = 0; t < s.traffic.size(); ++t) {
        const auto& vehicles = s.traffic[t]->getVehicles();
        std::vector<KyCensusMover>& seen = s.cars[t];
        seen.resize(std::max(seen.size(), vehicles.size()));
        for (size_t v = 0; v < vehicles.size(); ++v) {
            // A pooled car is first seen when it is first placed on the road.
            if (vehicles[v] && vehicles[v]->placed) censusSee(seen[v], vehicles[v]->position);
        }
    }
    s.boltRunning.resize(s.lightning.size(), false);
    for (size_t i = 0; i < s.lightning.size(); ++i) {
        const bool running = s.lightning[i]->isRunning();
        // Counts the change from idle to running, not the passes spent running: off, on, on, off,
        // on makes two bolts. A bolt already running on the first pass counts as one, because new
        // entries begin as false.
        if (running && !s.boltRunning[i]) ++s.bolts;
        s.boltRunning[i] = running;
    }
    s.overlayStarted.resize(s.overlays.size(), false);
    for (size_t i = 0; i < s.overlays.size(); ++i)
        for (const KyAREntity::ViewportState& v : s.overlays[i]->getStates())
            if (v.started) s.overlayStarted[i] = true;
}

// Returns the movers that moved and puts the number seen in `seen`. A record never seen counts in
// neither: of 8 pooled cars with 6 placed and 5 driven off, it gives 6 seen and 5 moved.
long countMoved(const std::vector<std::vector<KyCensusMover>>& all, long* seen) {
    long moved = 0;
    *seen = 0;
    for (const std::vector<KyCensusMover>& group : all)
        for (const KyCensusMover& m : group) {
            if (m.seen) ++*seen;
            if (m.moved) ++moved;
        }
    return moved;
}

// Mixes two kinds of numbers. Crates, barrels afloat, lanterns, currents, whirlpools and ramps are
// read from the entities at this moment, so their pointers must still be live; bobbing, birds,
// cars, bolts and overlays are what the samples have added up so far.
void logCensus(const KyCensusState& s, const char* when) {
    long standing = 0;
    for (const KyBreakableGamePropEntity* c : s.crates)
        if (c->getRigidBody() && c->getRigidBody()->isAdded()) ++standing;
    kyLog("world at the %s: crates %d, standing %ld\n", when, int(s.crates.size()), standing);
    long afloat = 0;
    for (const KyDynamicGamePropEntity* b : s.barrels)
        if (b->isShown()) ++afloat;
    kyLog("world at the %s: barrels %d, afloat %ld, bobbed %.2f m\n", when, int(s.barrels.size()), afloat,
          double(s.bobbed));
    afloat = 0;
    for (const KyFloatingLanternEntity* l : s.lanterns)
        if (l->isInWorld()) ++afloat;
    kyLog("world at the %s: lanterns %d, afloat %ld\n", when, int(s.lanterns.size()), afloat);
    long active = 0;
    for (const KyRectangularDirectionalForceAffectorEntity* c : s.currents)
        if (c->isActive()) ++active;
    kyLog("world at the %s: current %d, active %ld\n", when, int(s.currents.size()), active);
    active = 0;
    // A whirlpool counts only if its volume is in the world and it spins; the sign of the speed
    // does not matter.
    for (const KyGameWhirlpoolEntity* w : s.whirlpools)
        if (w->getVolume().isInWorld() && w->getAngularSpeed() != 0.0f) ++active;
    kyLog("world at the %s: whirlpools %d, turning %ld\n", when, int(s.whirlpools.size()), active);
    active = 0;
    for (const KyRampEntity* r : s.ramps)
        if (r->getRigidBody() && r->getRigidBody()->isAdded()) ++active;
    kyLog("world at the %s: ramps %d, solid %ld\n", when, int(s.ramps.size()), active);
    long seen = 0;
    long moved = countMoved(s.birds, &seen);
    kyLog("world at the %s: flocks %d, birds %ld, moved %ld\n", when, int(s.flocks.size()), seen, moved);
    moved = countMoved(s.cars, &seen);
    kyLog("world at the %s: traffic %d, cars %ld, moved %ld\n", when, int(s.traffic.size()), seen, moved);
    kyLog("world at the %s: lightning %d, bolts %ld\n", when, int(s.lightning.size()), s.bolts);
    active = long(std::count(s.overlayStarted.begin(), s.overlayStarted.end(), true));
    kyLog("world at the %s: AR overlays %d, started %ld\n", when, int(s.overlays.size()), active);
}

void censusTick(float) {
    if (!g_census) return;
    const KyGameModeManager* modes = KyGameModeManager::instance();
    KyActionGameMode* action = modes && modes->getCurrentModeName() == "Action"
                                   ? static_cast<KyActionGameMode*>(modes->getCurrentMode())
                                   : nullptr;
    KyBaseGame* game = action ? action->getGame() : nullptr;
    KyProject* level = action ? action->getLevel() : nullptr;
    if (!game || !level || !level->getRootEntity()) {
        // Without a running race the borrowed pointers are dropped at once. The test on `game`
        // spares an already empty state from being cleared every tick.
        if (g_census->game) *g_census = KyCensusState();
        return;
    }
    if (g_census->game != game) {
        *g_census = KyCensusState();
        g_census->game = game;
        // Collected once per game, on its first pass with a root entity; entities added to the
        // tree after that are not in the census.
        collect(*level->getRootEntity(), *g_census);
    }
    KyCensusState& s = *g_census;
    // Sampled before the state checks, so the totals logged below include this pass.
    sample(s);
    const KyFSM& fsm = game->getStateMachine();
    // The state is polled and not signalled, so the flag keeps the line to one per race however
    // many passes "Game" lasts. The finish has its own flag and does not depend on the start
    // having been logged.
    if (!s.loggedStart && fsm.isInState("Game")) {
        s.loggedStart = true;
        logCensus(s, "start");
    }
    if (!s.loggedFinish && fsm.isInState("PostGame")) {
        s.loggedFinish = true;
        logCensus(s, "finish");
    }
}
}  // namespace

void KyAppWorldCensus::install() {
    g_census = std::make_unique<KyCensusState>();
    g_censusEvents = std::make_unique<KyEventMap>();
    g_censusEvents->registerHandler("OnGameModeEnter", [](const KyParams&) {
        // Assigning in place keeps the address the tick was registered under. It also clears
        // `game`, so a new game that happens to get the old one's address is still collected
        // afresh.
        if (g_census) *g_census = KyCensusState();
    });
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(g_census.get(), censusTick, KyTickPhase::PreDecision);
}

void KyAppWorldCensus::uninstall() {
    // The handlers are found by the address of the state, so they have to go before the state is
    // freed.
    if (g_census)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(g_census.get());
    g_censusEvents.reset();
    g_census.reset();
}
