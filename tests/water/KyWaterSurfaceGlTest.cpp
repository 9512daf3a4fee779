// The flat course's water on the OpenGL device: its surface entity's look
// (simple family, no reflection) built by the renderer for the course's
// fixed camera and drawn through the render queue; the frame read back shows
// the water's colour where the surface projects and the clear colour above
// the horizon. KY_WATER_PNG names a file to write the frame to.
#include "../gfx/KyGlBasicDrawFixture.h"
#include "KyFrameManagers.h"
#include "KyScopedComponent.h"
#include "KyTestPng.h"
#include "KyViewportManager.h"
#include "KyWater.h"
#include "KyWaterDirectionalWave.h"
#include "KyWaterFlatCourse.h"
#include "KyWaterRenderer.h"
#include "KyWaterShader.h"
#include "KyWaterWakeWave.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWaterFrameWidth = 480;
constexpr int kWaterFrameHeight = 270;
const KyColor kSky{150, 190, 230, 255};

class WaterSurfaceGlTest : public KyGlBasicDrawFixture {
protected:
    // The foam textures are there for the ocean texture to load.
    void SetUp() override { openBasicDraw("water surface", kWaterFrameWidth, kWaterFrameHeight, true); }
    void TearDown() override {
        if (m_shader) m_shader->removeRef();
        if (m_surface) m_surface->removeRef();
        m_water.reset();
        m_viewports.reset();
        closeBasicDraw();
    }
    // The course's camera (6 m up, 40 m behind the centre, pitched 8° down)
    // as viewport 0, the water manager with the flat course's surface and
    // its look (simple family, no normal map, no reflection).
    void openCourseView() {
        const float pitch = 8.0f * 0.017453292f;
        KyCamera& camera = m_camera;
        camera.setProjection(0.9f, float(kWaterFrameWidth) / float(kWaterFrameHeight), 0.5f, 5000.0f);
        const KyVector3 eye{0, -40, 6};
        camera.setViewMatrix(eye, eye + KyVector3(0, std::cos(pitch), -std::sin(pitch)), KyVector3(0, 0, 1));
        m_viewports.create();
        ASSERT_TRUE(m_viewports->init());
        m_viewports->setViewportCount(1);
        m_viewports->setCamera(0, camera);
        m_water.create();
        ASSERT_TRUE(m_water->init(false));
        m_surface = m_water->createSurface(KyWaterFlatCourse::surfaceDesc(), nullptr);
        KyWaterShaderDesc look;
        look.normalMapEnabled = false;
        look.proceduralReflection = false;
        // The water's own colour: with no fresnel ramp nothing of the cube
        // (not in this content) is mirrored in it.
        look.fresnelTexture.clear();
        m_shader = m_water->createShader(look);
        ASSERT_NE(m_shader->getMaterial(), nullptr);
    }

    // Hands the renderer's newest build to the frame and draws the surface
    // for the course's camera over the sky colour; the frame is read back.
    void flipAndDrawCourse() {
        KyWaterRenderer* renderer = m_water->getWaterRenderer();
        renderer->flip();
        m_sort->setViewport(0);
        m_sort->setReflectionLayer(1);
        m_sort->setViewportLayer(KyGfxSortViewportLayer::World);
        m_sort->submitCamera(m_camera, 0);
        m_sort->submitFogColor(kSky);
        renderer->drawSurface(m_surface, m_shader, m_camera);
        drawFrame(kSky);
    }

    // Eight boats at full strength, a metre apart across, their fresh wakes
    // laid over the same stretch ahead of the camera: the waves add their
    // foam there. The caller releases them.
    std::vector<KyWaterWakeWave*> layPackWakes() {
        std::vector<KyWaterWakeWave*> wakes;
        for (int i = 0; i < 8; ++i) {
            KyWaterWakeWaveParams node;
            node.position = {float(i) - 3.5f, -30, 0};
            node.direction = {0, 1};
            node.falloffTime = 2.0f;
            node.decayTime = 1.5f;
            node.magnitude = 0.5f;
            node.range = 12.0f;
            node.speed = 10.1f;
            node.frequency = 8.0f;
            node.age = 1.0f;
            KyWaterWakeWave* wake = m_water->createWakeWave(KyWaterWakeWaveDesc(), node);
            node.position = {float(i) - 3.5f, 10, 0};
            node.age = 0.0f;
            wake->update(node);
            wakes.push_back(wake);
        }
        return wakes;
    }

    KyFrameManagers m_managers;
    KyScopedComponent<KyViewportManager> m_viewports;
    KyScopedComponent<KyWater> m_water;
    KyWaterSurface* m_surface = nullptr;
    KyWaterShader* m_shader = nullptr;
    KyCamera m_camera;
};

TEST_F(WaterSurfaceGlTest, FlatCourseWaterFillsTheViewBelowTheHorizon) {
    if (IsSkipped()) return;
    openCourseView();
    if (HasFatalFailure()) return;

    m_water->getWaterRenderer()->kick();
    flipAndDrawCourse();
    if (HasFatalFailure()) return;

    // The camera's default water colours, lit from above by the fixed key
    // light, laid at alpha 192 over the clear colour.
    const KyGfxSettings settings;
    const float light = 1.0f / std::sqrt(0.3f * 0.3f + 0.2f * 0.2f + 1.0f);
    const float alpha = float(settings.waterDiffuseColor.a) / 255.0f;
    auto expected = [&](uint8_t ambient, uint8_t diffuse, uint8_t clear) {
        const float water = std::min(1.0f, (ambient + diffuse * light) / 255.0f);
        return water * alpha + (clear / 255.0f) * (1.0f - alpha);
    };
    const float want[3] = {expected(settings.waterAmbientColor.r, settings.waterDiffuseColor.r, kSky.r),
                           expected(settings.waterAmbientColor.g, settings.waterDiffuseColor.g, kSky.g),
                           expected(settings.waterAmbientColor.b, settings.waterDiffuseColor.b, kSky.b)};
    for (const auto& [x, y] : {std::pair{kWaterFrameWidth / 2, kWaterFrameHeight - 5}, std::pair{10, 200},
                               std::pair{kWaterFrameWidth - 10, 150}}) {
        const Rgb p = pixel(x, y);
        EXPECT_NEAR(p.r / 255.0f, want[0], 0.03f) << x << "," << y;
        EXPECT_NEAR(p.g / 255.0f, want[1], 0.03f) << x << "," << y;
        EXPECT_NEAR(p.b / 255.0f, want[2], 0.03f) << x << "," << y;
    }
    // Above the horizon (8° above the centre of a 51.6° view) only sky.
    for (const auto& [x, y] : {std::pair{kWaterFrameWidth / 2, 5}, std::pair{20, 60}, std::pair{kWaterFrameWidth - 20, 80}})
        EXPECT_EQ(pixel(x, y), (Rgb{kSky.r, kSky.g, kSky.b})) << x << "," << y;

    // The course's swell tilts the patch normals: its crests shade the water
    // in bands across the view, while the flat water beside it keeps its colour.
    const Rgb flat = pixel(15, 105);  // some 150 m to the left, far ahead
    KyWaterDirectionalWave* swell = m_water->createDirectionalWave(KyWaterFlatCourse::swellDesc());
    m_water->tick(1.0f);  // the waves, then the renderer's build
    flipAndDrawCourse();
    m_water->removeWave(swell);
    swell->removeRef();
    if (HasFatalFailure()) return;
    if (const char* path = std::getenv("KY_WATER_PNG")) {
        EXPECT_TRUE(kyWriteTestPng(path, m_frame.data(), kWaterFrameWidth, kWaterFrameHeight));
    }
    int changes = 0;
    for (int y = 110; y < kWaterFrameHeight - 1; ++y) changes += !(pixel(kWaterFrameWidth / 2, y) == pixel(kWaterFrameWidth / 2, y + 1));
    EXPECT_GT(changes, 10) << "shaded bands under the camera";
    EXPECT_EQ(pixel(15, 105), flat) << "beside the swell the water stays flat";
}

// A boat's wake, one segment 40 m long running straight away from the
// course's camera, drawn after several ticks that hand no frame off (as when
// only every n-th tick is drawn): the trail behind the boat is bright with
// foam, the water to its sides and ahead of it keeps the plain water colour,
// and once the wake has aged past its falloff the trail is water again.
TEST_F(WaterSurfaceGlTest, AWakeLeavesAFoamTrailThatFadesAndTheWaterAroundKeepsItsColour) {
    if (IsSkipped()) return;
    openCourseView();
    if (HasFatalFailure()) return;
    const KyCamera& camera = m_camera;

    // A boat at full strength, as the hull lays its wake: the tail laid
    // a second before the head, the boat now at y = 10.
    KyWaterWakeWaveParams node;
    node.position = {0, -30, 0};
    node.direction = {0, 1};
    node.falloffTime = 2.0f;
    node.decayTime = 1.5f;
    node.magnitude = 0.5f;
    node.range = 12.0f;
    node.speed = 10.1f;
    node.frequency = 8.0f;
    node.age = 1.0f;
    KyWaterWakeWave* wake = m_water->createWakeWave(KyWaterWakeWaveDesc(), node);
    node.position = {0, 10, 0};
    node.age = 0.0f;
    wake->update(node);

    auto drawAfterTicks = [&](int ticks, float dt) {
        for (int i = 0; i < ticks; ++i) m_water->tick(dt);
        flipAndDrawCourse();
    };
    // Plain water, as the first test works it out.
    const KyGfxSettings settings;
    const float light = 1.0f / std::sqrt(0.3f * 0.3f + 0.2f * 0.2f + 1.0f);
    const float alpha = float(settings.waterDiffuseColor.a) / 255.0f;
    auto plain = [&](uint8_t ambient, uint8_t diffuse, uint8_t clear) {
        return 255.0f * (std::min(1.0f, (ambient + diffuse * light) / 255.0f) * alpha + (clear / 255.0f) * (1.0f - alpha));
    };
    const float water[3] = {plain(settings.waterAmbientColor.r, settings.waterDiffuseColor.r, kSky.r),
                            plain(settings.waterAmbientColor.g, settings.waterDiffuseColor.g, kSky.g),
                            plain(settings.waterAmbientColor.b, settings.waterDiffuseColor.b, kSky.b)};
    auto at = [&](float x, float y) {
        const KyVector3 s = camera.worldToScreen({x, y, 0});
        return std::pair{int(s.x * kWaterFrameWidth), int(s.y * kWaterFrameHeight)};
    };
    auto isPlainWater = [&](const Rgb& p) {
        return std::fabs(p.r - water[0]) < 8.0f && std::fabs(p.g - water[1]) < 8.0f && std::fabs(p.b - water[2]) < 8.0f;
    };
    auto brightness = [](const Rgb& p) { return int(p.r) + int(p.g) + int(p.b); };
    // Pixels over a world rectangle, in a grid of 1 m.
    auto foamyShare = [&](float x0, float x1, float y0, float y1, int& plainCount) {
        int foamy = 0, count = 0;
        plainCount = 0;
        for (float y = y0; y <= y1; y += 1.0f)
            for (float x = x0; x <= x1; x += 1.0f) {
                const auto [px, py] = at(x, y);
                if (px < 0 || py < 0 || px >= kWaterFrameWidth || py >= kWaterFrameHeight) continue;
                const Rgb p = pixel(px, py);
                ++count;
                foamy += brightness(p) > int(water[0] + water[1] + water[2]) + 60;
                plainCount += isPlainWater(p);
            }
        return count ? float(foamy) / float(count) : 0.0f;
    };

    drawAfterTicks(4, 0.1f);  // the tail 1.4 s old, the head 0.4 s
    if (HasFatalFailure()) return;
    if (const char* path = std::getenv("KY_WAKE_PNG")) {
        EXPECT_TRUE(kyWriteTestPng(path, m_frame.data(), kWaterFrameWidth, kWaterFrameHeight));
    }
    int plainCount = 0;
    EXPECT_GT(foamyShare(-1.5f, 1.5f, -26.0f, 0.0f, plainCount), 0.3f) << "foam along the trail behind the boat";
    // Beyond the wake's range on both sides, and ahead of the boat.
    for (const auto& [x0, x1, y0, y1] : {std::array<float, 4>{-30, -16, -20, 10}, std::array<float, 4>{16, 30, -20, 10},
                                         std::array<float, 4>{-8, 8, 16, 40}}) {
        const float foamy = foamyShare(x0, x1, y0, y1, plainCount);
        EXPECT_EQ(foamy, 0.0f) << x0 << ".." << x1 << ", " << y0 << ".." << y1;
        const auto [px, py] = at((x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
        const Rgb p = pixel(px, py);
        EXPECT_TRUE(isPlainWater(p)) << "water at " << px << "," << py << ": " << int(p.r) << " " << int(p.g) << " "
                                     << int(p.b) << ", want " << water[0] << " " << water[1] << " " << water[2];
    }

    // The boat has gone on (its wake released to the water): once both ends
    // are older than the falloff time the trail is plain water again.
    wake->removeRef();
    drawAfterTicks(30, 0.1f);
    if (HasFatalFailure()) return;
    EXPECT_EQ(foamyShare(-1.5f, 1.5f, -26.0f, 0.0f, plainCount), 0.0f);
    const auto [px, py] = at(0, -10);
    EXPECT_TRUE(isPlainWater(pixel(px, py))) << "the trail has faded at " << px << "," << py;
}


TEST_F(WaterSurfaceGlTest, WhereTheWakesOfAPackCrossTheWaterStillShowsBetweenThePatches) {
    if (IsSkipped()) return;
    openCourseView();
    if (HasFatalFailure()) return;
    const KyCamera& camera = m_camera;
    const std::vector<KyWaterWakeWave*> wakes = layPackWakes();
    for (int i = 0; i < 4; ++i) m_water->tick(0.1f);
    flipAndDrawCourse();
    if (HasFatalFailure()) return;
    const KyGfxSettings settings;
    int white = 0, count = 0, foamy = 0;
    for (float y = -24.0f; y <= 0.0f; y += 0.5f)
        for (float x = -4.0f; x <= 4.0f; x += 0.5f) {
            const KyVector3 at = camera.worldToScreen({x, y, 0});
            const int px = int(at.x * kWaterFrameWidth), py = int(at.y * kWaterFrameHeight);
            if (px < 0 || py < 0 || px >= kWaterFrameWidth || py >= kWaterFrameHeight) continue;
            const Rgb p = pixel(px, py);
            ++count;
            white += p.r > 200 && p.g > 200 && p.b > 200;
            foamy += int(p.r) + int(p.g) + int(p.b) > 3 * 150;
        }
    ASSERT_GT(count, 50);
    EXPECT_GT(foamy, count / 4) << "the pack's trail is foamy";
    EXPECT_LT(foamy, count * 9 / 10) << "water shows between the patches: " << foamy << " of " << count
                                     << " samples are foam";
    EXPECT_LT(white, count / 2) << "not one white sheet: " << white << " of " << count << " samples are white";
    for (KyWaterWakeWave* wake : wakes) wake->removeRef();
}

// The water without foam is drawn in records of its own, with a plain
// texture in the foam slot: the picture of the pack's wakes over the course
// is the same, pixel for pixel, as when every patch samples the foam
// texture, and only records whose vertices carry no foam are drawn so.
TEST_F(WaterSurfaceGlTest, PatchesWithoutFoamDrawTheSamePictureWithoutTheFoamTexture) {
    if (IsSkipped()) return;
    openCourseView();
    if (HasFatalFailure()) return;
    const std::vector<KyWaterWakeWave*> wakes = layPackWakes();
    for (int i = 0; i < 4; ++i) m_water->tick(0.1f);
    KyWaterRenderer* renderer = m_water->getWaterRenderer();
    renderer->flip();  // the ticks' own build is not drawn
    std::vector<uint8_t> frames[2];
    int32_t indices[2] = {0, 0};
    for (const bool split : {false, true}) {
        renderer->splitFoamFree = split;
        renderer->buildSurface(*m_surface, m_camera, 0);
        flipAndDrawCourse();
        if (HasFatalFailure()) break;
        frames[split] = m_frame;
        const KyWaterRenderer::BufferSet& set = renderer->getDrawSet();
        int plain = 0, foamy = 0;
        for (const KyWaterSurfaceDraw& r : set.draws[0]) {
            indices[split] += r.indexCount;
            bool anyFoam = false;
            for (int32_t v = r.firstVertex; v < r.firstVertex + r.vertexCount; ++v)
                anyFoam = anyFoam || set.vertices[size_t(v)].foam > 0.0f;
            EXPECT_EQ(r.foamFree, split && !anyFoam) << "record at vertex " << r.firstVertex;
            (r.foamFree ? plain : foamy) += 1;
        }
        if (split) {
            EXPECT_GT(plain, 0) << "water away from the wakes has no foam";
            EXPECT_GT(foamy, 0) << "the pack's trail has foam";
        }
    }
    for (KyWaterWakeWave* wake : wakes) wake->removeRef();
    if (HasFatalFailure()) return;
    EXPECT_EQ(indices[0], indices[1]) << "the same triangles either way";
    ASSERT_EQ(frames[0].size(), frames[1].size());
    int differing = 0, largest = 0;
    for (size_t i = 0; i < frames[0].size(); ++i) {
        const int d = std::abs(int(frames[0][i]) - int(frames[1][i]));
        differing += d > 0;
        largest = std::max(largest, d);
    }
    EXPECT_LE(largest, 1) << differing << " channel values differ";
}

}  // namespace
