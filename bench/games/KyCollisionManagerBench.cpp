// One physics frame of 10 boats (boxes driven by local humans) scraping
// along a wall, with the collision manager listening to the contacts and
// ticking, and without it, alternately in the same run. Reports both times
// and their ratio.
#include "KyBoatStubs.h"
#include "KyCollisionManager.h"
#include "KyDynamics.h"
#include "KyRigidBody.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {
// Builds one physics scene and runs the same frame over it in two ways, adding up a time for each.
// The constructor places the wall, the ground and ten hulls through add(), frame() moves them on
// by one step, and the benchmark registers the manager as a contact listener before one timed half
// and removes it for the other. Both halves share the world, so the hulls carry their positions
// and contacts from one to the next.
struct KyScrapeBenchWorld {
    KyScrapeBenchWorld() {
        dynamics = KyDynamics::create();
        dynamics->init(true, 6, 1.0f / 90.0f);
        dynamics->setGravity(KyVector3(0, 0, -19.612f));
        manager = KyCollisionManager::create();
        manager->init();
        manager->postInit();
        add(btVector3(200, 1, 10), btVector3(0, 0, 0), 0, nullptr);      // the wall along x
        add(btVector3(200, 200, 1), btVector3(0, 0, -1), 0, nullptr);    // the ground
        for (int i = 0; i < 10; ++i) {
            boats.push_back(std::make_unique<KyBoatEntity>());
            boats.back()->localHuman = true;
            // A hull reaches 2 across the wall, so centred at y 3.05 its near side is at 1.05,
            // just 0.05 from the wall's face at y 1. Its underside is at 0.4 - 0.4 = 0, the top of
            // the ground. The centres run from x -30 to 24.
            KyRigidBody* b = add(btVector3(1, 2, 0.4f), btVector3(float(i) * 6 - 30, 3.05f, 0.4f), 500,
                                 boats.back().get());
            // Bullet would otherwise be free to put a slow body to sleep, and a sleeping hull
            // would cost less to step.
            b->setActivationState(DISABLE_DEACTIVATION);
            hulls.push_back(b);
        }
    }
    ~KyScrapeBenchWorld() {
        // The bodies must leave the world here, because dynamics is deleted in this destructor
        // while the members that own them are freed only after it.
        dynamics->sync();
        for (auto& b : bodies) dynamics->removeRigidBody(b.get());
        manager->release();
        manager->resetInstance();
        delete manager;
        dynamics->release();
        dynamics->resetInstance();
        delete dynamics;
    }
    KyRigidBody* add(const btVector3& half, const btVector3& at, float mass, KyEntity* owner) {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        btVector3 inertia(0, 0, 0);
        // Mass 0 makes a static body in Bullet, which needs no inertia.
        if (mass > 0) shapes.back()->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(), inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<KyRigidBody>(info, owner, owner ? kKyCollisionBoat : kKyCollisionStaticProp,
                                                       0xFFFF));
        dynamics->addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
    // Setting the velocity again each frame keeps friction and the wall from stopping the hulls; z
    // is passed through so gravity and the ground still decide it.
    void frame(bool withManager) {
        const float step = 1.0f / 60.0f;
        dynamics->onSync(step);
        if (withManager) manager->tick(step);
        // Along the wall and into it.
        for (KyRigidBody* b : hulls) b->setLinearVelocity(btVector3(15, -2, b->getLinearVelocity().z()));
        dynamics->onKick(step);
    }

    KyDynamics* dynamics = nullptr;
    KyCollisionManager* manager = nullptr;
    std::vector<std::unique_ptr<KyBoatEntity>> boats;
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<KyRigidBody>> bodies;
    std::vector<KyRigidBody*> hulls;
};

void BM_TenBoatsScrapingWithAndWithoutCollisionManager(benchmark::State& state) {
    KyScrapeBenchWorld world;
    for (int i = 0; i < 30; ++i) world.frame(true);  // settle into contact
    using Clock = std::chrono::steady_clock;
    Clock::duration withTime{}, withoutTime{};
    for (auto _ : state) {
        world.dynamics->addGlobalContactCallback(world.manager);
        const auto t0 = Clock::now();
        world.frame(true);
        // Waits inside the timed span, so work that onKick may leave running counts for this half
        // and not the next.
        world.dynamics->sync();
        const auto t1 = Clock::now();
        world.dynamics->removeGlobalContactCallback(world.manager);
        world.frame(false);
        world.dynamics->sync();
        const auto t2 = Clock::now();
        withTime += t1 - t0;
        withoutTime += t2 - t1;
    }
    const double n = double(state.iterations());
    const double withUs = std::chrono::duration<double, std::micro>(withTime).count() / n;
    const double withoutUs = std::chrono::duration<double, std::micro>(withoutTime).count() / n;
    state.counters["with_manager_us"] = withUs;
    state.counters["without_manager_us"] = withoutUs;
    state.counters["ratio"] = withoutUs > 0 ? withUs / withoutUs : 0;
    state.counters["scrapes"] = double(world.manager->getScrapes().size());
}
BENCHMARK(BM_TenBoatsScrapingWithAndWithoutCollisionManager)->Unit(benchmark::kMicrosecond);
}  // namespace
