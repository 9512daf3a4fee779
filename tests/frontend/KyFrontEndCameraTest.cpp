// The front-end camera marker: what it broadcasts with and without a
// target, turned, held back until "Activate", and after its target is gone.
#include "KyEventManager.h"
#include "KyExpectVecNear.h"
#include "KyFrameManagers.h"
#include "KyFrontEndCameraEntity.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyParams.h"
#include "KyPlugProbe.h"
#include "KyScriptComponent.h"
#include "KyScriptRef.h"
#include "KyTransformComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {
// Records every "OnSetFrontEndCamera" broadcast as (eye, target, up).
struct CameraListener {
    // The handler captures this and is registered by address, so a listener must stay where it was
    // built until its destructor unregisters that same address. It is declared after the frame
    // managers in each test and so is destroyed before them.
    CameraListener() {
        handler = [this](const KyParams& p) {
            KyParams::KyAccessor in(p);
            std::vector<KyVector3> v;
            // The type is checked before each read, so a missing or wrong parameter becomes a
            // default vector. Every call thus stores three entries and can be indexed up to 2.
            for (int i = 0; i < 3; ++i) v.push_back(in.verifyNextType(KyParams::kVector3) ? in.getVector3() : KyVector3());
            calls.push_back(v);
        };
        KyEventManager::instance()->registerHandler(hashFnv32(KyFrontEndCameraEntity::kEventName), &handler);
    }
    ~CameraListener() {
        KyEventManager::instance()->unregisterHandler(hashFnv32(KyFrontEndCameraEntity::kEventName), &handler);
    }
    KyEventManager::Handler handler;
    std::vector<std::vector<KyVector3>> calls;
};
}  // namespace

TEST(FrontEndCamera, WithoutATargetItLooksOneUnitAlongItsForwardAxis) {
    KyFrameManagers frame;
    CameraListener listener;
    KyFrontEndCameraEntity camera;
    // The position is set before postLoad, because an initially active camera broadcasts from
    // there.
    camera.getTransform()->setWorldPosition(KyVector3(1.0f, 2.0f, 3.0f), false);
    camera.postLoad();  // initially active
    ASSERT_EQ(listener.calls.size(), 1u);
    expectVecNear(listener.calls[0][0], KyVector3(1.0f, 2.0f, 3.0f), 1e-5f);
    // Unturned, forward is +Y: (1, 2, 3) + (0, 1, 0) = (1, 3, 3).
    expectVecNear(listener.calls[0][1], KyVector3(1.0f, 3.0f, 3.0f), 1e-5f);
    expectVecNear(listener.calls[0][2], KyVector3(0.0f, 0.0f, 1.0f), 1e-5f);

    // A quarter turn about Z moves the forward axis to -X or +X.
    KyMatrix turned = KyMatrix::rotationZ(float(M_PI) * 0.5f);
    // The rotation matrix carries no position, so the eye is put back at (1, 2, 3) before the
    // transform is set.
    turned.setTranslation(KyVector3(1.0f, 2.0f, 3.0f));
    camera.getTransform()->setWorldTransform(turned, false);
    const KyFrontEndCameraEntity::KyView v = camera.getView();
    // The target's x may be 0 or 2, as the test leaves the direction of rotation open; either is
    // one unit from the eye.
    EXPECT_NEAR(std::fabs(v.target.x - 1.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(v.target.y, 2.0f, 1e-5f);
    expectVecNear(v.up, KyVector3(0.0f, 0.0f, 1.0f), 1e-5f);
}

TEST(FrontEndCamera, NotInitiallyActiveItWaitsForActivate) {
    KyFrameManagers frame;
    CameraListener listener;
    KyFrontEndCameraEntity camera;
    KyJsonContainer off;
    off.putValue(false);
    // The property must be off before postLoad, which acts on it.
    camera.findProperty("Initially Active")->setValue(off, false);
    camera.postLoad();
    EXPECT_TRUE(listener.calls.empty());
    camera.getScript()->fire("Activate");
    EXPECT_EQ(listener.calls.size(), 1u);
    // Setting "Test" broadcasts again even with an empty value, so the property works as a
    // trigger.
    camera.findProperty("Test")->setValue(KyJsonContainer(), true);
    EXPECT_EQ(listener.calls.size(), 2u);
}

TEST(FrontEndCamera, ATargetIsLookedAtUntilItIsGone) {
    KyFrameManagers frame;
    CameraListener listener;
    KyFrontEndCameraEntity camera;
    // The target is held by pointer so that it can be destroyed while the camera still refers to
    // it.
    auto target = std::make_unique<KyPlugProbe>();
    target->getTransform()->setWorldPosition(KyVector3(10.0f, 0.0f, 0.0f), false);
    camera.getScript()->getRef("Target")->connectTo(target->script);
    expectVecNear(camera.getView().target, KyVector3(10.0f, 0.0f, 0.0f), 1e-5f);
    target.reset();
    // postLoad is not called here, so this is the only broadcast. With the target gone, the camera
    // at the origin looks along its forward axis again, at (0, 1, 0).
    camera.getScript()->fire("Activate");
    ASSERT_EQ(listener.calls.size(), 1u);
    expectVecNear(listener.calls[0][1], KyVector3(0.0f, 1.0f, 0.0f), 1e-5f);
}
