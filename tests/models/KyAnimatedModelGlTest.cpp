// The sample buoy posed by its sway clip through the animated model
// component's skeleton and drawn on the OpenGL device, read back: upright
// it covers the column above its foot, leaning it covers a point to the
// side that the upright column misses, and an entity attached to its "Top"
// bone follows that bone. With KY_ANIMATED_MODEL_PNG set the leaning frame
// is written there.
#include "Ky3dDrawAnimatedModelComponent.h"
#include "Ky3dDrawManager.h"
#include "KyAnimatedAttachComponent.h"
#include "KyAnimatedModelContent.h"
#include "KyAnimatedSkeleton.h"
#include "KyAnimationControl.h"
#include "KyCamera.h"
#include "KyEntity.h"
#include "KyExpectVecNear.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGlTestVideo.h"
#include "KyMotionComponent.h"
#include "KyMotionComponentIF.h"
#include "KyTestPng.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr int kBuoyWidth = 160;
constexpr int kBuoyHeight = 120;

// Rides on the buoy's bone and counts its motion callbacks, one expected for each pose.
class KyBuoyRider : public KyEntity, public KyMotionComponentIF {
public:
    KyBuoyRider() : KyEntity(0) { motion = addComponent(new KyMotionComponent(this, this)); }
    void onMotionUpdate() override { ++updates; }
    void onMotionActivate(KyEntity*) override {}
    void onMotionDeactivate(KyEntity*) override {}
    KyMotionComponent* motion;
    int updates = 0;
};

// An animated prop: the model and an attach component following it.
class KyBuoyProp : public KyEntity {
public:
    // The model component must be created first, since the attach component is given the address
    // of the instance inside it.
    KyBuoyProp() : KyEntity(0) {
        model = addComponent(new Ky3dDrawAnimatedModelComponent(this));
        attach = addComponent(new KyAnimatedAttachComponent(this, &model->modelInstance));
    }
    Ky3dDrawAnimatedModelComponent* model;
    KyAnimatedAttachComponent* attach;
};

class KyAnimatedModelGlTest : public KyGlTestFixture, protected KyAnimatedModelContent {
protected:
    // Only the content half of the animated model helpers is used here, because the device is a
    // real OpenGL one instead of the null device. When no device can be opened the test is skipped
    // and nothing further is created.
    void SetUp() override {
        openDevice("animated model", kBuoyWidth, kBuoyHeight);
        if (IsSkipped()) return;
        start();
        m_sort.create();
        ASSERT_TRUE(m_sort->init(false));
        m_sort->postInit();
        m_drawManager.create();
        m_camera.setProjection(0.8f, float(kBuoyWidth) / kBuoyHeight, 0.1f, 100.0f);
        // The camera stands 7 units away along -Y at half the height of the 2-unit column, so a
        // lean towards +X shows as a sideways shift in the picture.
        m_camera.setViewMatrix(KyVector3(0, -7, 1), KyVector3(0, 0, 1), KyVector3(0, 0, 1));
    }
    // Undoes SetUp in reverse, with the device last because the others draw through it. It also
    // runs after a skipped SetUp, when the sort, the draw manager and the content were never
    // created.
    void TearDown() override {
        m_drawManager.reset();
        m_sort.reset();
        stop();
        closeDevice();
    }
    // Layers and viewport are set before anything is submitted, as they apply to what follows. The
    // flush has to come before the read back, so that the queued drawing is finished. A failed
    // assertion here only leaves this function, which is why the test checks HasFatalFailure after
    // each call.
    void drawFrame() {
        beginClearedScene(KyColor{0, 0, 0, 255});
        m_sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
        m_sort->setViewport(0);
        m_sort->setReflectionLayer(1);
        m_sort->setViewportLayer(KyGfxSortViewportLayer::World);
        m_sort->submitCamera(m_camera, 0);
        m_drawManager->draw(KyGfxDrawParams(m_camera));
        m_sort->submitFrame();
        m_sort->flush();
        m_frame.assign(size_t(kBuoyWidth) * kBuoyHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(m_frame.data(), m_frame.size()));
    }
    // The red channel where the world point lands (row 0 at the top).
    int redAt(const KyVector3& p) const {
        int px = 0, py = 0;
        if (!kyGlTestPixelOf(m_camera.getViewProjection(), p, kBuoyWidth, kBuoyHeight, px, py)) return -1;
        // Four bytes a pixel with red first: column 2 of row 1 is (1 * 160 + 2) * 4 = byte 648. A
        // point with no pixel in the picture gives -1 instead.
        return m_frame[(size_t(py) * kBuoyWidth + px) * 4];
    }

    KyScopedComponent<KyGfxSort> m_sort;
    KyScopedComponent<Ky3dDrawManager> m_drawManager;
    KyCamera m_camera;
    std::vector<uint8_t> m_frame;
};
}  // namespace

TEST_F(KyAnimatedModelGlTest, BuoySwaysAndItsTopCarriesAnAttachedEntity) {
    if (IsSkipped()) return;
    KyBuoyProp buoy;
    Ky3dDrawAnimatedModelComponent* model = buoy.model;
    KyAnimatedAttachComponent* attach = buoy.attach;
    model->modelAssetName = "Buoy";
    model->onModelAssetChanged();
    model->onPostLoad();
    // The skeleton is expected only once the asset name has been applied and the post-load step
    // has run.
    ASSERT_NE(model->animatedSkeleton, nullptr);
    KyAnimationControl* sway = new KyAnimationControl("BuoySway");
    model->animatedSkeleton->addAnimationControl(sway);
    // Drops the reference held since creation; from here on the skeleton keeps the control alive.
    sway->removeRef();
    model->show();

    KyBuoyRider rider;
    ASSERT_TRUE(attach->attach(rider.motion, KyMatrix::kIdentity, "Top"));

    // The order matters: the clip time advances, the bones are built from it, the model instance
    // takes them over, and only then does the attachment read its bone. Updating the attachment
    // earlier would place the rider by the previous pose.
    auto pose = [&](float dt) {
        model->animatedSkeleton->advance(dt);
        model->animatedSkeleton->build();
        model->updatePose();
        model->updateTransform(KyMatrix::kIdentity);
        attach->update(KyMatrix::kIdentity, KyVector3(), KyVector3());
    };

    pose(0.0f);
    drawFrame();
    if (HasFatalFailure()) return;
    const int uprightHead = redAt(KyVector3(0, 0, 1.9f));
    // This point lies about 1.68 units from the foot and 0.46 rad off the vertical, so a column
    // leaning 0.5 rad covers it and an upright one does not.
    const int uprightSide = redAt(KyVector3(0.74f, 0, 1.51f));
    EXPECT_GT(uprightHead, 40) << "the upright column covers its head";
    EXPECT_LT(uprightSide, 10) << "and not the point it leans over";
    EXPECT_EQ(redAt(KyVector3(-2.5f, 0, 0.2f)), 0) << "the cleared frame beside it";
    expectVecNear(rider.motion->transform.getTranslation(), KyVector3(0, 0, 2), 1e-4f);

    pose(0.5f);  // a quarter of the sway: the top leans 0.5 rad towards +X
    drawFrame();
    if (HasFatalFailure()) return;
    EXPECT_GT(redAt(KyVector3(0.74f, 0, 1.51f)), 40) << "the leaning column covers the side point";
    EXPECT_LT(redAt(KyVector3(0, 0, 1.9f)), 10) << "and has left its upright head";
    // The top bone turns about the foot at a distance of 2, so the rider moves from (0, 0, 2) to
    // about (0.959, 0, 1.755).
    expectVecNear(rider.motion->transform.getTranslation(), KyVector3(2 * std::sin(0.5f), 0, 2 * std::cos(0.5f)),
                  2e-3f);
    EXPECT_EQ(rider.updates, 2);
    // The frame buffer still holds the last picture read back, the leaning one.
    if (const char* path = std::getenv("KY_ANIMATED_MODEL_PNG"))
        EXPECT_TRUE(kyWriteTestPng(path, m_frame.data(), kBuoyWidth, kBuoyHeight));

    // The rider is destroyed before the buoy, so it is detached first. Hiding and releasing the
    // model then happen while the draw manager and the device are still up.
    attach->detach(rider.motion);
    model->hide();
    model->onPreRelease();
}
