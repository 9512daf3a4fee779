// A geometry particle drawn on the OpenGL device with data/'s debris model
// and model shader, read back: the system's tint and the particle's colour
// both reach the model's pixels, channel by channel. KY_PFX_GEOM_PNG=FILE
// keeps the white frame.
#include "../models/KyModelContentFixture.h"
#include "KyCamera.h"
#include "KyFastContainerData.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGlTestVideo.h"
#include "KyJsonReader.h"
#include "KyLightManager.h"
#include "KyPfx.h"
#include "KyPfxSystemInstance.h"
#include "KyTestPng.h"
#include "KyViewportManager.h"

#include <cstdlib>
#include <string>

namespace {
constexpr int kGeomGlWidth = 160;
constexpr int kGeomGlHeight = 120;

// The null check is needed because SetUp() installs this hook before it creates the light manager.
void swapGeomLightLists() {
    if (KyLightManager* lights = KyLightManager::instance()) lights->swapBuffers();
}

// One still debris chunk at the system's origin, coloured `color`.
std::string geomGlGroup(const char* color) {
    // `color` is pasted in as JSON text for both the minimum and the maximum, so the random draw
    // has one possible result. The zero velocities keep the chunk at the origin, and its 10 s
    // lifespan far outlasts the single short tick.
    return std::string(R"({"ChildNodes": {"Chunk": {"Type": "KyPfxSystem", "BaseType": "system", "ChildNodes": {
      "G": {"Type": "KyPfxGeomPattern", "BaseType": "pattern", "Properties": {"Model Asset": "Debris"},
        "ChildNodes": {"Burst": {"Type": "KyPfxEmitGeomFountainBurst", "BaseType": "process", "Properties": {
          "Particle Count": 1, "Min Lifespan": 10, "Max Lifespan": 10, "Min Color": )") +
           color + R"(, "Max Color": )" + color + R"(,
          "Min Linear Velocity": {"X": 0, "Y": 0, "Z": 0}, "Max Linear Velocity": {"X": 0, "Y": 0, "Z": 0}}}}}}}}})";
}

// Joins a real OpenGL device with the model content, then adds the sorter, lights, viewports and
// particle system on top. drawChunk() takes one coloured chunk from its JSON to a pixel read back,
// and the tests compare those pixels.
class KyPfxGeomGlTest : public KyGlTestFixture, protected KyModelContent {
protected:
    void SetUp() override {
        openDevice("geometry particles", kGeomGlWidth, kGeomGlHeight);
        // A skip inside openDevice() returns only from that function, so SetUp() has to stop by
        // itself before it touches the device.
        if (IsSkipped()) return;
        // Has to match the "Model Asset" named in geomGlGroup().
        extraModels = {"Debris"};
        shaderAssets = true;
        start();
        m_sort.create();
        ASSERT_TRUE(m_sort->init(false));
        m_sort->postInit();
        KyGfxSort::hooks().frameHandOff = &swapGeomLightLists;
        m_lights.create();
        m_viewports.create();
        ASSERT_TRUE(m_viewports->init());
        m_viewports->setViewportCount(1);
        m_camera.setProjection(0.8f, float(kGeomGlWidth) / kGeomGlHeight, 0.1f, 100.0f);
        // The eye stands 3 m back along Y and looks at the origin, so the chunk falls on the
        // middle pixel that drawChunk() returns.
        m_camera.setViewMatrix(KyVector3(0, -3, 0.5f), KyVector3(0, 0, 0), KyVector3(0, 0, 1));
        m_viewports->setCamera(0, m_camera);
        m_pfx = KyPfx::create();
        ASSERT_TRUE(m_pfx->init());
    }
    void TearDown() override {
        // Null when SetUp() was skipped or stopped early. The sorter is created before the
        // particle system, so it exists whenever this pointer is set.
        if (m_pfx) {
            // Flushed first, so no queued draw can still refer to particle data when it is
            // released.
            m_sort->flush();
            m_pfx->release();
            m_pfx->resetInstance();
            delete m_pfx;
        }
        // The hook is static and outlives the fixture, so it is cleared before the light manager
        // it serves goes away.
        KyGfxSort::hooks().frameHandOff = nullptr;
        m_viewports.reset();
        m_lights.reset();
        m_sort.reset();
        stop();
        closeDevice();
    }
    // The chunk of `color` (a colour object) drawn with the instance tinted
    // `tint`, read back at the middle of the frame.
    Rgb drawChunk(const char* name, const char* color, const KyVector4& tint) {
        KyJsonContainer doc;
        KyJsonReader reader;
        EXPECT_TRUE(reader.loadFromString(doc, geomGlGroup(color).c_str()));
        EXPECT_TRUE(m_pfx->addEffectGroup(name, KyFastContainerData(doc).getRoot()));
        // Every call uses the same system name, "Chunk". Removing the group at the end of each
        // call leaves the next one only its own tree to instantiate.
        KyPfxSystemInstance* s = m_pfx->createSystemInstance("Chunk");
        EXPECT_NE(s, nullptr);
        if (!s) return Rgb{};
        s->setScale(3.0f);
        s->setColor(tint);
        s->start();
        // start() only arms the burst; it takes a tick to lay the particle that is drawn.
        s->tick(0.01f, false);
        EXPECT_EQ(s->getParticleCount(), 1);
        beginClearedScene(KyColor{0, 0, 0, 255});
        m_sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
        m_sort->setViewport(0);
        m_sort->setReflectionLayer(1);
        m_sort->setViewportLayer(KyGfxSortViewportLayer::World);
        m_sort->submitCamera(m_camera, 0);
        s->draw(KyGfxDrawParams(m_camera));
        m_sort->submitFrame();
        // The frame has to be finished before the back buffer is read.
        m_sort->flush();
        m_frame.assign(size_t(kGeomGlWidth) * kGeomGlHeight * 4, 0);
        EXPECT_TRUE(gfx->readBackBuffer(m_frame.data(), m_frame.size()));
        // The instance goes before the group that holds its definitions.
        m_pfx->releaseSystemInstance(s);
        m_pfx->removeEffectGroup(name);
        return pixel(kGeomGlWidth / 2, kGeomGlHeight / 2);
    }
    // Reads the frame kept by the latest drawChunk(), four bytes a pixel, and drops the alpha. The
    // middle pixel (80, 60) starts at byte (60 * 160 + 80) * 4 = 38720.
    Rgb pixel(int x, int y) const {
        const uint8_t* p = &m_frame[(size_t(y) * kGeomGlWidth + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    }

    KyScopedComponent<KyGfxSort> m_sort;
    KyScopedComponent<KyLightManager> m_lights;
    KyScopedComponent<KyViewportManager> m_viewports;
    KyCamera m_camera;
    KyPfx* m_pfx = nullptr;
    std::vector<uint8_t> m_frame;
};
}  // namespace

TEST_F(KyPfxGeomGlTest, TheSystemsTintAndTheParticlesColourReachTheModelChannelByChannel) {
    if (IsSkipped()) return;
    const char* white = R"({"R": 255, "G": 255, "B": 255, "A": 255})";
    // White on white is the reference. The later shades are compared with it, so the test needs no
    // knowledge of how bright the lighting makes the model.
    const Rgb lit = drawChunk("White", white, KyVector4(1, 1, 1, 1));
    // Saved here because the next drawChunk() overwrites m_frame.
    if (const char* path = std::getenv("KY_PFX_GEOM_PNG"))
        EXPECT_TRUE(kyWriteTestPng(path, m_frame.data(), kGeomGlWidth, kGeomGlHeight));
    // A clearly lit reference also gives the later checks meaning: against a nearly black one, the
    // "near" comparisons would pass without any chunk drawn.
    EXPECT_GT(lit.r, 40) << "the chunk covers the middle: " << lit;
    EXPECT_EQ(pixel(2, 2), (Rgb{0, 0, 0})) << "the corner shows the cleared frame";

    // The particle is white and only the tint is red, so green and blue can vanish only through
    // the system's colour. The green case below turns this round, with a white tint and a coloured
    // particle.
    const Rgb red = drawChunk("Red", white, KyVector4(1, 0, 0, 1));
    EXPECT_NEAR(int(red.r), int(lit.r), 2) << "tinted by the system: " << red;
    EXPECT_LE(int(red.g), 2);
    EXPECT_LE(int(red.b), 2);

    const Rgb green = drawChunk("Green", R"({"R": 0, "G": 255, "B": 0, "A": 255})", KyVector4(1, 1, 1, 1));
    EXPECT_LE(int(green.r), 2) << "coloured by the particle: " << green;
    EXPECT_NEAR(int(green.g), int(lit.g), 2);
    EXPECT_LE(int(green.b), 2);

    const Rgb dim = drawChunk("Dim", R"({"R": 255, "G": 255, "B": 255, "A": 255})", KyVector4(0.5f, 0.5f, 0.5f, 1));
    // The tint has to scale the light in proportion: a reference of 100 allows 47 to 53. The
    // margin of 3 covers rounding, including that of the integer division.
    EXPECT_NEAR(int(dim.g), int(lit.g) / 2, 3) << "half the tint, half the light: " << dim;
}
