// A static prop drawn through the 3D draw manager on the OpenGL device, read
// back: the tiny hull placed 3 m to the right shows at its projected place
// and nowhere on the mirrored side; "Hide" takes it off the frame and "Show"
// brings it back. With KY_PROP_PNG set the first frame is written there.
#include "../models/KyModelContentFixture.h"
#include "Ky3dDrawManager.h"
#include "KyCamera.h"
#include "KyDynamics.h"
#include "KyFastContainerData.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGlTestVideo.h"
#include "KyJsonReader.h"
#include "KyLightManager.h"
#include "KyPropEntity.h"
#include "KyScriptComponent.h"
#include "KyTestPng.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int kPropWidth = 160;
constexpr int kPropHeight = 120;

class KyPropGlTest : public KyGlTestFixture, protected KyModelContent {
protected:
    void SetUp() override {
        openDevice("prop", kPropWidth, kPropHeight);
        // A skip inside openDevice leaves only that function, so it has to be checked here before
        // anything uses the device.
        if (IsSkipped()) return;
        start();
        m_sort.create();
        ASSERT_TRUE(m_sort->init(false));
        m_sort->postInit();
        m_drawManager.create();
        m_lights.create();
        // The prop builds its rigid body on post-load, so the physics world is needed even though
        // this test looks only at pixels.
        m_dynamics.create();
        ASSERT_TRUE(m_dynamics->init(false, 6, 1.0f / 90.0f));
    }
    // Reverse order of SetUp, with the device closed last. GoogleTest calls this after a skipped
    // SetUp too, when the components were never created.
    void TearDown() override {
        m_dynamics.reset();
        m_lights.reset();
        m_drawManager.reset();
        m_sort.reset();
        stop();
        closeDevice();
    }
    void drawFrame(const KyCamera& camera) {
        // Black is the reference for "nothing drawn" in the pixel checks.
        beginClearedScene(KyColor{0, 0, 0, 255});
        gfx->setCullMode(KyGfxCullMode::Back);
        // The layers and the viewport are chosen before the draw manager runs, so that its
        // submissions fall under them.
        m_sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
        m_sort->setViewport(0);
        m_sort->setReflectionLayer(1);
        m_sort->setViewportLayer(KyGfxSortViewportLayer::World);
        m_sort->submitCamera(camera, 0);
        m_drawManager->draw(KyGfxDrawParams(camera));
        m_sort->submitFrame();
        // Submitted and flushed before the read-back, so that the pixels belong to this frame and
        // not to the one before.
        m_sort->flush();
        // Four bytes a pixel, 160 · 120 · 4 = 76800 in all. Clearing the buffer first keeps pixels
        // of an earlier frame from passing for new ones.
        m_frame.assign(size_t(kPropWidth) * kPropHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(m_frame.data(), m_frame.size()));
    }
    // The pixel under a world point; the back buffer reads back with the top
    // of the view first.
    Rgb pixelAt(const KyCamera& camera, const KyVector3& p) const {
        // The point has to lie in front of the camera, because the result is divided by w without
        // a check.
        const KyVector4 c = camera.getViewProjection().transform(KyVector4(p.x, p.y, p.z, 1.0f));
        // Maps -1..1 to columns: 0 gives 80, and 1 gives 160, which is clamped to 159. A point
        // outside the view therefore reads an edge pixel instead of memory outside the buffer.
        const int x = std::clamp(int((c.x / c.w + 1.0f) * 0.5f * kPropWidth), 0, kPropWidth - 1);
        // Row 0 is the top of the view, hence the flipped sign: y = 1 gives row 0.
        const int y = std::clamp(int((1.0f - c.y / c.w) * 0.5f * kPropHeight), 0, kPropHeight - 1);
        const uint8_t* px = &m_frame[(size_t(y) * kPropWidth + x) * 4];
        return Rgb{px[0], px[1], px[2]};
    }

    KyScopedComponent<KyGfxSort> m_sort;
    KyScopedComponent<Ky3dDrawManager> m_drawManager;
    KyScopedComponent<KyLightManager> m_lights;
    KyScopedComponent<KyDynamics> m_dynamics;
    std::vector<uint8_t> m_frame;
};
}  // namespace

TEST_F(KyPropGlTest, StaticPropShowsWhereItIsPlacedAndHideTakesItOff) {
    if (IsSkipped()) return;
    KyJsonContainer doc;
    KyJsonReader reader;
    ASSERT_TRUE(reader.loadFromString(doc, R"({"Components": {
        "Ky3dDrawStaticModelComponent": {"Properties": {"Model Asset": "TinyHull"}},
        "KyTransformComponent": {"Properties": {"Position": {"X": 3, "Y": 0, "Z": 0}}}}})"));
    const KyFastContainerData data(doc);
    // The raw pointer holds a reference that the removeRef at the end gives back.
    KyEntity* prop = KyPropEntity::create(nullptr);
    prop->setName("Prop");
    // Loading runs in a fixed order: the properties are read first, and postLoad then builds on
    // them.
    prop->load(data.getRoot());
    prop->finishLoad(nullptr, 0x811c9dc5u);
    prop->postLoad();

    KyCamera camera;
    camera.setProjection(0.8f, float(kPropWidth) / kPropHeight, 0.1f, 100.0f);
    // Seen from -Y with Z up, +X is on the right. The test points use y = -1 to lie on the side
    // facing the camera. With 0.8 as the vertical view angle, the placed point falls in column 118
    // and its mirror image in column 41.
    camera.setViewMatrix(KyVector3(0, -12, 2), KyVector3(0, 0, 0), KyVector3(0, 0, 1));
    const KyVector3 placed(3, -1, 0), mirrored(-3, -1, 0);

    drawFrame(camera);
    // An ASSERT in drawFrame returns only from drawFrame, so the test has to stop itself before it
    // reads a stale or empty frame.
    if (HasFatalFailure()) return;
    if (const char* path = std::getenv("KY_PROP_PNG"))
        EXPECT_TRUE(kyWriteTestPng(path, m_frame.data(), kPropWidth, kPropHeight));
    // A threshold well above black rather than an exact colour, as the shade depends on the
    // lighting.
    EXPECT_GT(pixelAt(camera, placed).r, 40) << "the prop's near face";
    EXPECT_EQ(pixelAt(camera, mirrored), (Rgb{0, 0, 0})) << "nothing on the other side";
    // Catches a model drawn without its transform, which would appear here.
    EXPECT_EQ(pixelAt(camera, KyVector3(0, -1, 0)), (Rgb{0, 0, 0})) << "nothing at the origin";

    KyScriptComponent* script = static_cast<KyPropEntity*>(prop)->getScript();
    script->fire("Hide");
    drawFrame(camera);
    if (HasFatalFailure()) return;
    EXPECT_EQ(pixelAt(camera, placed), (Rgb{0, 0, 0})) << "hidden";
    script->fire("Show");
    drawFrame(camera);
    if (HasFatalFailure()) return;
    EXPECT_GT(pixelAt(camera, placed).r, 40) << "shown again";

    // The entity is taken out of the scene before its last reference is dropped, and both happen
    // before TearDown resets the components it uses.
    prop->preRelease();
    prop->removeRef();
}
