// The swaying buoy drawn from the queue's render thread on the OpenGL
// device with passes posed but not drawn between the drawn frames (1, 2, 3
// and 30 passes a drawn frame). Each frame's first command holds the render
// thread until the next drawn pass, so the undrawn passes' poses all land
// while the frame is in flight; every frame read back must be, byte for
// byte, the picture of its own pass drawn with every pass drawn.
#include "Ky3dDrawAnimatedModelComponent.h"
#include "Ky3dDrawManager.h"
#include "KyAnimatedModelContent.h"
#include "KyAnimatedSkeleton.h"
#include "KyAnimationControl.h"
#include "KyCamera.h"
#include "KyEntity.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGlTestVideo.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {
constexpr int kPassesWidth = 96;
constexpr int kPassesHeight = 72;

// Holds the render thread at the start of a frame until the main thread
// opens it (at most a few seconds, so that a pose waiting for the frame
// slows the test down rather than hanging it).
struct KyRenderGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;

    void set(bool value) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = value;
        }
        changed.notify_all();
    }
    void pass() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(5), [this] { return open; });
    }
};
KyRenderGate s_renderGate;

void gatedClearCallback(void*) {
    s_renderGate.pass();
    kyGlTestBeginCleared(*KyGfx::instance(), KyColor{0, 0, 0, 255});
}

class KyPassesBuoy : public KyEntity {
public:
    KyPassesBuoy() : KyEntity(0) { model = addComponent(new Ky3dDrawAnimatedModelComponent(this)); }
    Ky3dDrawAnimatedModelComponent* model;
};

class KyAnimatedModelPassesGlTest : public KyGlTestFixture, protected KyAnimatedModelContent {
protected:
    void SetUp() override {
        openDevice("skinned passes", kPassesWidth, kPassesHeight);
        if (IsSkipped()) return;
        start();
        m_sort.create();
        ASSERT_TRUE(m_sort->init(true));
        m_sort->postInit();
        m_drawManager.create();
        m_camera.setProjection(0.8f, float(kPassesWidth) / kPassesHeight, 0.1f, 100.0f);
        m_camera.setViewMatrix(KyVector3(0, -7, 1), KyVector3(0, 0, 1), KyVector3(0, 0, 1));
    }
    void TearDown() override {
        s_renderGate.set(true);
        m_drawManager.reset();
        m_sort.reset();
        stop();
        closeDevice();
    }

    // The frames read back over `passes` passes drawing one in
    // `passesPerFrame`, the buoy's sway advancing 1/20 s a pass.
    std::vector<std::vector<uint8_t>> run(int passesPerFrame, int passes) {
        std::vector<std::vector<uint8_t>> frames;
        KyPassesBuoy buoy;
        Ky3dDrawAnimatedModelComponent* model = buoy.model;
        model->modelAssetName = "Buoy";
        model->onModelAssetChanged();
        model->onPostLoad();
        EXPECT_NE(model->animatedSkeleton, nullptr);
        if (!model->animatedSkeleton) return frames;
        KyAnimationControl* sway = new KyAnimationControl("BuoySway");
        model->animatedSkeleton->addAnimationControl(sway);
        sway->removeRef();
        model->show();
        bool pending = false;
        for (int pass = 1; pass <= passes; ++pass) {
            model->animatedSkeleton->advance(0.05f);
            model->animatedSkeleton->build();
            model->updatePose();
            model->updateTransform(KyMatrix::kIdentity);
            if (pass % passesPerFrame != 0) continue;
            queueFrame();
            if (pending) collect(frames);
            s_renderGate.set(false);
            m_sort->submitFrame();
            pending = true;
        }
        if (pending) collect(frames);
        model->hide();
        model->onPreRelease();
        return frames;
    }

    void queueFrame() {
        m_sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Begin);
        m_sort->setViewport(0);
        m_sort->setReflectionLayer(0);
        m_sort->setViewportLayer(KyGfxSortViewportLayer::Begin);
        m_sort->submitCommand(KyGfxSortTranslucencyType::Begin, 0, &gatedClearCallback);
        m_sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
        m_sort->setReflectionLayer(1);
        m_sort->setViewportLayer(KyGfxSortViewportLayer::World);
        m_sort->submitCamera(m_camera, 0);
        m_drawManager->draw(KyGfxDrawParams(m_camera));
    }
    // Lets the frame in flight draw and reads it back.
    void collect(std::vector<std::vector<uint8_t>>& frames) {
        s_renderGate.set(true);
        m_sort->flush();
        std::vector<uint8_t>& frame = frames.emplace_back(size_t(kPassesWidth) * kPassesHeight * 4, 0);
        EXPECT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    }

    KyScopedComponent<KyGfxSort> m_sort;
    KyScopedComponent<Ky3dDrawManager> m_drawManager;
    KyCamera m_camera;
};

int litPixels(const std::vector<uint8_t>& frame) {
    int lit = 0;
    for (size_t i = 0; i < frame.size(); i += 4) lit += frame[i] > 40;
    return lit;
}
}  // namespace

TEST_F(KyAnimatedModelPassesGlTest, EveryPatternOfUndrawnPassesDrawsTheEveryPassPicture) {
    if (IsSkipped()) return;
    ASSERT_TRUE(m_sort->hasRenderThread());
    const std::vector<std::vector<uint8_t>> everyPass = run(1, 90);
    ASSERT_EQ(everyPass.size(), 90u);
    ASSERT_GT(litPixels(everyPass[0]), 20) << "the buoy is in the picture";
    ASSERT_TRUE(everyPass[0] != everyPass[1]) << "successive passes show different poses";
    for (int passesPerFrame : {2, 3, 30}) {
        SCOPED_TRACE(passesPerFrame);
        const std::vector<std::vector<uint8_t>> frames = run(passesPerFrame, 3 * passesPerFrame);
        ASSERT_EQ(frames.size(), 3u);
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_TRUE(frames[i] == everyPass[(i + 1) * passesPerFrame - 1])
                << "the frame of pass " << (i + 1) * passesPerFrame << " differs from its every-pass picture";
    }
}
