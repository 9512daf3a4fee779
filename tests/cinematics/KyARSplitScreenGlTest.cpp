// A 2D AR overlay in a two-player split screen on the OpenGL device, read
// back: one label, one timeline, drawn in the top and the bottom viewport
// in the same frame at each viewport's own elapsed time. Its panel opens
// from 20 to 520 authoring units wide over half a second; the top player
// came near 0.5 s ago and sees it open, the bottom one 0.1 s ago and sees
// it a fifth of the way. KY_AR_SPLIT_PNG=<path> also writes the frame.
#include "Ky2dAREntity.h"
#include "KyCamera.h"
#include "KyCinematicsRegistration.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSortKey.h"
#include "KyGlTestVideo.h"
#include "KyParseJson.h"
#include "KyTestPng.h"
#include "KyTimeline.h"
#include "KyTimelineFactory.h"
#include "KyTimelineRegistration.h"
#include "KyUIScreenTestContent.h"
#include "KyViewportManager.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {
constexpr int kSplitWidth = 640, kSplitHeight = 720;

class ARSplitScreenGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("ar split screen", kSplitWidth, kSplitHeight);
        if (IsSkipped()) return;
        ASSERT_TRUE(content.open());
        KyTypeRegistry registry;
        registerTimelineTypes(registry);
        registerCinematicsTypes(registry);
        timelines.create()->init();
        timelines->registerAll(registry);
        viewports.create();
        ASSERT_TRUE(viewports->init());
        viewports->setViewportCount(2);  // top and bottom halves
        viewports->tick(0.0f);           // their UI transforms for this display
        data = std::make_unique<KyFastContainerData>(parse(R"({"Total Time": 1.0, "Layers": [
            {"LayerType": "KyUICinematicImageActor", "Name": "Panel", "Color": {"R": 230, "G": 40, "B": 190, "A": 255},
             "Rect": {"X": 800, "Y": 430, "W": 20, "H": 80}, "Tracks": [
              {"TrackType": "KyTimelineRectPropertyTrack", "Property Name": "Rect", "Keys": [
                {"KeyType": "KyTimelineRectPropertyKey", "Time": 0.0, "Value": {"X": 800, "Y": 430, "W": 20, "H": 80}},
                {"KeyType": "KyTimelineRectPropertyKey", "Time": 0.5, "Value": {"X": 550, "Y": 430, "W": 520, "H": 80}}]}]}]})"));
        label = new Ky2dAREntity();
        label->getTimeline()->load(data->getRoot());
        label->finishLoad(nullptr, 0x811c9dc5u);
        label->postLoad();
    }
    void TearDown() override {
        if (label) {
            label->preRelease();
            label->removeRef();
        }
        viewports.reset();
        timelines.reset();
        if (content.sort) content.sort->flush();
        content.close();
        closeDevice();
    }
    // Viewport v's pass as the composer queues it in the AR layer, the
    // overlay drawn for a camera 60 m in front of it.
    void drawViewport(int v, double time) {
        KyGfxSort& sort = *content.sort;
        sort.setFullScreenLayer(KyGfxSortFullScreenLayer::AR);
        sort.setViewport(v);
        sort.setReflectionLayer(1);
        sort.setViewportLayer(KyGfxSortViewportLayer::Begin);
        const KyRect& r = viewports->getViewport(v).rect;
        content.util->submitSetViewportCommand(r, 0);
        KyCamera camera;
        camera.setProjection(1.0f, (r.width * kSplitWidth) / (r.height * kSplitHeight), 0.5f, 1000.0f);
        camera.setViewMatrix(KyVector3(0.0f, 60.0f, 0.0f), KyVector3(0.0f, 0.0f, 0.0f), KyVector3(0.0f, 0.0f, 1.0f));
        KyGfxDrawParams params(camera);
        float alpha = 0.0f;
        ASSERT_TRUE(label->prepareViewport(v, 60.0f, time, alpha));
        sort.setViewportLayer(KyGfxSortViewportLayer::HUD);
        label->drawOverlay(params, label->getStates()[size_t(v)], alpha);
    }
    // Magenta pixels in rows y0..y1 and how wide their run is.
    int magentaWidth(int y0, int y1) const {
        int left = kSplitWidth, right = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < kSplitWidth; ++x) {
                const uint8_t* p = &frame[(size_t(y) * kSplitWidth + x) * 4];
                if (p[0] > 180 && p[1] < 90 && p[2] > 140) left = std::min(left, x), right = std::max(right, x);
            }
        return right >= left ? right - left + 1 : 0;
    }

    KyUIScreenTestContent content;
    KyScopedComponent<KyTimelineFactory> timelines;
    KyScopedComponent<KyViewportManager> viewports;
    std::unique_ptr<KyFastContainerData> data;
    Ky2dAREntity* label = nullptr;
    std::vector<uint8_t> frame;
};
}  // namespace

TEST_F(ARSplitScreenGlTest, EachViewportsLabelPlaysItsOwnElapsedTime) {
    if (IsSkipped() || HasFatalFailure()) return;
    float alpha = 0.0f;
    ASSERT_TRUE(label->prepareViewport(0, 60.0f, 1.0, alpha));  // the top player comes near at 1.0 s
    ASSERT_TRUE(label->prepareViewport(1, 60.0f, 1.4, alpha));  // the bottom one at 1.4 s
    beginClearedScene(KyColor(0, 0, 0, 255));
    drawViewport(0, 1.5);
    drawViewport(1, 1.5);
    content.sort->submitFrame();
    content.sort->flush();
    frame.assign(size_t(kSplitWidth) * kSplitHeight * 4, 0);
    ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    if (const char* png = std::getenv("KY_AR_SPLIT_PNG")) EXPECT_TRUE(kyWriteTestPng(png, frame.data(), kSplitWidth, kSplitHeight));
    const int top = magentaWidth(0, kSplitHeight / 2), bottom = magentaWidth(kSplitHeight / 2, kSplitHeight);
    ASSERT_GT(top, 0) << "the top viewport's label";
    ASSERT_GT(bottom, 0) << "the bottom viewport's label";
    // Open: 520 units; a fifth of the way: 20 + 100 = 120 units.
    EXPECT_NEAR(double(top) / double(bottom), 520.0 / 120.0, 0.5);
}
