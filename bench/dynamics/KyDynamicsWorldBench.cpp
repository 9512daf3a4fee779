// One frame of 200 boxes resting on a static box, stepped through
// KyDynamicsWorld (contact hook installed, every body flagged for it, an
// empty step callback, motion states synchronised as "DynamicsSync" does)
// and through the physics library's own stepSimulation on an identical
// world, alternately in the same run. Reports both times and their ratio.
#include "KyContactManager.h"
#include "KyDynamicsStepCallback.h"
#include "KyDynamicsWorld.h"
#include "KyRigidBody.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kBoxes = 200;
constexpr float kFrame = 1.0f / 60.0f;
// A frame is 1.5 fixed steps (1/60 against 1/90), so the stock world runs one or two steps a
// frame, carrying the remainder over. The cap of 6 passed to stepSimulation is therefore not
// reached.
constexpr float kFixed = 1.0f / 90.0f;

class EmptyStep final : public KyDynamicsStepCallback {};

// World and the `ours` flag are the only differences between the two scenes; shapes, positions,
// masses and solver settings match.
template <typename World>
struct Scene {
    explicit Scene(bool ours) : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
        world.setGravity(btVector3(0, 0, -19.612f));
        world.getSolverInfo().m_splitImpulse = true;
        // Half a unit thick each way and centred at -0.5, so its top lies at z = 0. Mass 0 makes
        // it static in Bullet.
        add(std::make_unique<btBoxShape>(btVector3(30, 30, 0.5f)), btVector3(0, 0, -0.5f), 0.0f, ours);
        // 20 columns by 10 rows, x from -14 to 14.5 and y from -7 to 6.5. Unit boxes 1.5 apart
        // leave gaps of 0.5, so they start touching the ground but not each other.
        for (int i = 0; i < kBoxes; ++i)
            add(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)),
                btVector3(float(i % 20) * 1.5f - 14.0f, float(i / 20) * 1.5f - 7.0f, 0.5f), 10.0f, ours);
    }
    // The bodies vector is destroyed before the world, whose destructor still visits its remaining
    // objects, so they must be taken out first.
    ~Scene() {
        for (auto& body : bodies) world.removeRigidBody(body.get());
    }
    void add(std::unique_ptr<btBoxShape> shape, const btVector3& at, float mass, bool ours) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform.setOrigin(at);
        std::unique_ptr<btRigidBody> body =
            ours ? std::make_unique<KyRigidBody>(info, nullptr, mass > 0 ? 2 : 1, 0xFFFF)
                 : std::make_unique<btRigidBody>(info);
        // Bullet calls the contact-added hook only when a body of the pair carries this flag. The
        // hook is global, so leaving the flag off the stock bodies keeps its cost out of the
        // baseline.
        if (ours) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        // Resting bodies stay awake, so every frame solves every contact.
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get(), mass > 0 ? 2 : 1, 0xFFFF);
        // The body holds only a raw pointer to its shape, so the scene keeps the shape alive.
        shapes.push_back(std::move(shape));
        bodies.push_back(std::move(body));
    }

    // The order matters: the world is given pointers to the four objects above it, so they must be
    // built before it and destroyed after it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world;
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

void BM_DynamicsWorldAgainstStockStep(benchmark::State& state) {
    KyContactManager contacts;  // installs the contact-added hook
    EmptyStep callback;
    Scene<KyDynamicsWorld> ours(true);
    ours.world.setStepCallback(&callback);
    Scene<btDiscreteDynamicsWorld> stock(false);
    // Bullet's own stepSimulation synchronises motion states before returning, so stepStock needs
    // no second call.
    auto stepOurs = [&] {
        ours.world.stepSimulation(kFrame, 6, kFixed);
        ours.world.synchronizeMotionStates();
    };
    auto stepStock = [&] { stock.world.stepSimulation(kFrame, 6, kFixed); };
    // One simulated second for both worlds, so contacts exist before timing starts and both enter
    // the loop after equally many frames.
    for (int i = 0; i < 60; ++i) {  // settle
        stepOurs();
        stepStock();
    }

    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, stockTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        stepOurs();
        const auto t1 = Clock::now();
        stepStock();
        const auto t2 = Clock::now();
        oursTime += t1 - t0;
        stockTime += t2 - t1;
    }
    const double oursUs = std::chrono::duration<double, std::micro>(oursTime).count();
    const double stockUs = std::chrono::duration<double, std::micro>(stockTime).count();
    const double n = double(state.iterations());
    state.counters["ky_us_per_frame"] = oursUs / n;
    state.counters["stock_us_per_frame"] = stockUs / n;
    // Above 1 means KyDynamicsWorld costs more per frame than the stock world.
    state.counters["ratio_ky_to_stock"] = stockUs > 0 ? oursUs / stockUs : 0.0;
}

}  // namespace

BENCHMARK(BM_DynamicsWorldAgainstStockStep)->Unit(benchmark::kMicrosecond);
