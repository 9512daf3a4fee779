// A physics rigid body floated by the fluids object through the boats'
// adapters: the tiny hull from the content, 4,000 kg, on the flat course.
#include "KyDynamics.h"
#include "KyDynamicsFluidsGravity.h"
#include "KyDynamicsStepCallback.h"
#include "KyFluidsFakes.h"
#include "KyFluidsObject.h"
#include "KyRigidBody.h"
#include "KyRigidBodyFluidsBody.h"
#include "KyScopedComponent.h"
#include "KyWaterFlatCourse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// What a hull does once per fixed sub-step: sample, sum, apply.
class KyHullStep final : public KyDynamicsStepCallback {
public:
    KyHullStep(KyRigidBody& body, KyFluidsObject& fluids) : m_body(body), m_adapter(body), m_fluids(fluids) {}
    void onDynamicsStep(float) override {
        // Forces are summed from the water sampled at this sub-step's pose, so sampling comes
        // before computeForces and the totals are read after it.
        m_fluids.updateWaterData(m_adapter.getWorldTransform());
        m_fluids.computeForces(m_adapter, KyFluidsObject::kBuoyancy | KyFluidsObject::kDrag);
        const KyVector3& f = m_fluids.totalForce;
        const KyVector3& t = m_fluids.totalTorque;
        m_body.applyCentralForce(btVector3(f.x, f.y, f.z));
        m_body.applyTorque(btVector3(t.x, t.y, t.z));
        ++steps;
    }
    int steps = 0;

private:
    KyRigidBody& m_body;
    // Wraps the same body that takes the forces, so the pose sampled is the pose pushed. The body
    // and the fluids object are held by reference and must outlive this step.
    KyRigidBodyFluidsBody m_adapter;
    KyFluidsObject& m_fluids;
};
}  // namespace

TEST(KyBoatFluids, RigidBodyWithTheTinyHullFloatsAtHalfAMetreDraft) {
    KyWaterFlatCourse course;
    // Without the swell the surface is level, which the fixed height and near-zero speed checked
    // at the end depend on.
    course.water->removeWave(course.swell);
    course.swell->removeRef();
    course.swell = nullptr;
    KyScopedComponent<KyDynamics> dynamics;
    dynamics.create();
    ASSERT_TRUE(dynamics->init(false, 6, 1.0f / 90.0f));
    dynamics->setGravity(KyVector3(0.0f, 0.0f, -19.612f));

    KyFluidsMeshAsset mesh;
    ASSERT_TRUE(kyBakeFluidsMeshFile(std::string(KY_SOURCE_DIR) + "/data/Data/Models/TinyHull.json", mesh));
    KyFluidsObject fluids;
    KyDynamicsFluidsGravity gravity;
    fluids.setGravitySource(&gravity);
    fluids.useFluidsMesh(mesh);

    btBoxShape shape(btVector3(1, 2, 0.5f));
    btVector3 inertia;
    shape.calculateLocalInertia(4000.0f, inertia);
    // Starts 0.4 m above the resting height so the hull has to sink and settle, and away from the
    // origin so that a sideways drift would show.
    btDefaultMotionState state(btTransform(btQuaternion::getIdentity(), btVector3(100, -50, 0.4f)));
    btRigidBody::btRigidBodyConstructionInfo info(4000.0f, &state, &shape, inertia);
    info.m_linearDamping = 0.5f;
    info.m_angularDamping = 0.5f;
    KyRigidBody body(info, nullptr, 2, 0xFFFF);
    // Bullet puts a resting body to sleep; the settled hull must stay awake to go on answering the
    // forces.
    body.setActivationState(DISABLE_DEACTIVATION);
    dynamics->addRigidBody(&body);
    KyHullStep step(body, fluids);
    dynamics->addStepCallback(&step);

    EXPECT_FLOAT_EQ(gravity.getGravity().z, -19.612f);
    const float frame = 1.0f / 30.0f;
    // Twenty seconds are 600 frames of three 1/90 s sub-steps, 1800 in all; the count may fall
    // short by one frame's three. The loop ends on a kick, hence the extra sync before the results
    // are read.
    for (int i = 0; i < 30 * 20; ++i) {
        dynamics->onSync(frame);
        dynamics->onKick(frame);
    }
    dynamics->onSync(frame);
    EXPECT_GE(step.steps, 90 * 20 - 3);
    const btVector3 origin = body.getWorldTransform().getOrigin();
    EXPECT_NEAR(origin.z(), 0.0f, 0.01f);  // the bottom 0.5 m under the water
    EXPECT_NEAR(origin.x(), 100.0f, 0.01f);
    EXPECT_NEAR(body.getLinearVelocity().length(), 0.0f, 0.01f);
    EXPECT_NEAR(fluids.submergedVolume / mesh.volume, 0.5f, 0.01f);
    // The callback and the body are locals declared after dynamics and so destroyed before it; it
    // has to let go of both first.
    dynamics->removeStepCallback(&step);
    dynamics->removeRigidBody(&body);
}
