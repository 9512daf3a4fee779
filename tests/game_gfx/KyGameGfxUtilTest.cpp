// The game graphics utility on the recording device: the decal, number and
// composite textures, the driver names' fade, the lightning bolts, the
// grey-scale, glitch and AR draws and the lines effect, and its start-up
// with a shader missing.
#include "KyGameGfxUtilTestContent.h"

#include "KyCamera.h"
#include "KyDrawGeometry.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSortMaterial.h"
#include "KyGlitchFade.h"
#include "KyJsonReader.h"
#include "KyNullGfx.h"
#include "KyNullTexture.h"
#include "KyPipelineState.h"
#include "KyPostProcess.h"
#include "KyRand.h"
#include "KyTexture.h"
#include "KyTextureData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Runs KyGameGfxUtil against a null device that records each draw instead of rendering it. A
// fixture test queues work through util(), drawQueued() pushes it through the sorter, and the
// recorded pipelines, textures, vertex bytes and constants are compared with worked values. Static
// helpers such as composeBoatDecal and boltSegments need no device, so they are called directly
// from plain tests. Device, content root and services are built anew for each fixture test, so no
// queued draw carries over from one to the next.
class KyGameGfxUtilTest : public ::testing::Test {
protected:
    // The device has to be created and initialised before the services, which load shaders and
    // textures through it. A failed ASSERT here makes gtest skip the test body, so the tests use
    // services without checking it.
    void SetUp() override {
        gfx.create();
        ASSERT_TRUE(gfx->init(nullptr));
        gfx->setDisplaySize(160, 90);
        services = std::make_unique<KyGameGfxTestServices>(root.path);
        ASSERT_TRUE(services->ok);
        ASSERT_TRUE(services->initOk);
    }
    // Services go first, while the device and the content folder still exist; those two are
    // released only with the fixture object itself.
    void TearDown() override { services.reset(); }

    // Returns services->game, the object under test. services->util is a different one, the
    // general drawing utility, which the tests use for its plain white and black textures.
    KyGameGfxUtil& util() { return *services->game; }
    // Draws what was queued (no frame composer) and returns the draws.
    const std::vector<KyNullGfx::Draw>& drawQueued() {
        // Clearing first means the result holds only the draws of this flush. The returned
        // reference is to the device's own list, which the next call empties, so a test that draws
        // twice keeps a copy with "auto draws".
        gfx->clearRecording();
        gfx->beginScene(nullptr);
        services->sort->submitFrame();
        services->sort->flush();
        return gfx->getDraws();
    }
    // Looks the slot up by name in the material's own program, since slots differ between shaders.
    // The name must exist in that program: callers use the result directly as an index into the
    // draw's textures.
    int sampler(KyGameGfxUtil::UiMaterial m, const char* name) {
        return util().getUiMaterial(m)->getProgram()->getSamplerIndexByName(name);
    }
    // Only meaningful for draws whose vertices are laid out as KyDrawXyzUv. The bytes are copied
    // rather than cast, which avoids reading a byte buffer through a pointer of another type.
    static std::vector<KyDrawXyzUv> vertices(const KyNullGfx::Draw& d) {
        std::vector<KyDrawXyzUv> v(d.vertexData.size() / sizeof(KyDrawXyzUv));
        std::memcpy(v.data(), d.vertexData.data(), v.size() * sizeof(KyDrawXyzUv));
        return v;
    }

    // Declaration order matters: members are destroyed in reverse, so the services would go before
    // the device and the root they were built on even without TearDown.
    KyGameGfxTestRoot root;
    KyScopedComponent<KyNullGfx> gfx;
    std::unique_ptr<KyGameGfxTestServices> services;
};

// --- decal, number and composite textures -------------------------------------------

TEST(KyGameGfxUtilNames, NumberPicturesHaveAtLeastTwoDigits) {
    // The number is padded with zeros to two digits and longer ones are left alone: 7 becomes 07
    // and 123 stays 123.
    EXPECT_EQ(KyGameGfxUtil::numberAssetName(7), "Decals/Numbers/07");
    EXPECT_EQ(KyGameGfxUtil::numberAssetName(0), "Decals/Numbers/00");
    EXPECT_EQ(KyGameGfxUtil::numberAssetName(123), "Decals/Numbers/123");
    EXPECT_EQ(KyGameGfxUtil::decalAssetName("Chicken"), "Decals/Chicken");
}

TEST(KyGameGfxUtilRecolor, ChannelsWeighTheTwoColoursAndIgnoreRed) {
    struct Case {
        uint8_t src[4];
        KyColor a, b;
        uint8_t want[4];
    };
    // Each colour channel is (green × a + blue × b) / 255, with alpha copied from the source pixel
    // and the colours' own alpha ignored. The sum is divided once: for 128, 128 and a channel of
    // 3, 768 / 255 gives 3, while dividing each product first would give 1 + 1 = 2. For a channel
    // of 255, 65280 / 255 is 256, which the cap brings to 255.
    const Case cases[] = {
        // Red is not read: the same result whatever it holds.
        {{0, 255, 0, 77}, {10, 20, 30, 255}, {200, 100, 50, 255}, {10, 20, 30, 77}},
        {{255, 255, 0, 77}, {10, 20, 30, 255}, {200, 100, 50, 255}, {10, 20, 30, 77}},
        {{0, 0, 255, 9}, {10, 20, 30, 255}, {200, 100, 50, 255}, {200, 100, 50, 9}},
        // Integer division, then the cap at 255.
        {{0, 128, 128, 255}, {100, 3, 255, 0}, {100, 3, 255, 0}, {100, 3, 255, 255}},
        {{0, 255, 255, 1}, {200, 255, 1, 0}, {200, 255, 1, 0}, {255, 255, 2, 1}},
    };
    for (const Case& c : cases) {
        uint8_t out[4];
        KyGameGfxUtil::recolorNumber(c.src, out, 1, c.a, c.b);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>(c.want, c.want + 4));
    }
}

// Texture data of format 1 with a full chain, from a pixel function.
KyTextureData gameGfxTestData(int w, int h, KyColor (*pixel)(int, int), int32_t format = KyTextureData::FORMAT_RGBA) {
    // Filled row by row without padding, so pixel (x, y) starts at byte (y × w + x) × 4. The
    // source stays RGBA even when the caller asks for another stored format.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const KyColor c = pixel(x, y);
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    KyTextureData d;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns one.
    EXPECT_TRUE(d.create(rgba.data(), w, h, format, true, KyTextureEncoderSettings()));
    return d;
}

// Checks only the alpha of the outermost rows and columns, at each level. Once a side is down to
// two pixels or one, the whole level is edge and must be fully clear: a 128 by 32 image is 8 by 2
// at level 4. A failed ASSERT leaves this helper only, not the test that called it.
void expectTransparentFrames(const KyGameGfxUtil::DecalImage& image) {
    for (size_t l = 0; l < image.levels.size(); ++l) {
        // The shorter side reaches zero before the chain ends, as in 32 >> 6, so both sides are
        // held at one pixel or more.
        const int w = std::max(1, image.width >> l), h = std::max(1, image.height >> l);
        const std::vector<uint8_t>& p = image.levels[l];
        ASSERT_EQ(p.size(), size_t(w * h * 4)) << "level " << l;
        for (int x = 0; x < w; ++x) {
            EXPECT_EQ(p[size_t(x) * 4 + 3], 0) << "level " << l;
            EXPECT_EQ(p[(size_t(h - 1) * w + x) * 4 + 3], 0) << "level " << l;
        }
        for (int y = 0; y < h; ++y) {
            EXPECT_EQ(p[size_t(y) * w * 4 + 3], 0) << "level " << l;
            EXPECT_EQ(p[(size_t(y) * w + w - 1) * 4 + 3], 0) << "level " << l;
        }
    }
}

// With no picture to give a size, the result falls back to 32 by 16, two halves of 16 by 16. Its
// chain halves the width from 32 down to 1, which makes six levels.
TEST(KyGameGfxUtilCompose, NeitherPictureGivesATransparentBlank) {
    KyGameGfxUtil::DecalImage image;
    ASSERT_TRUE(KyGameGfxUtil::composeBoatDecal(nullptr, nullptr, {}, image));
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 16);
    ASSERT_EQ(image.levels.size(), 6u);
    for (const auto& level : image.levels)
        for (uint8_t b : level) ASSERT_EQ(b, 0);
}

TEST(KyGameGfxUtilCompose, NumberLeftDecalRightFramedAtEveryLevel) {
    const KyTextureData decal = gameGfxTestData(64, 32, kyGameGfxDecalPixel);
    const KyTextureData number = gameGfxTestData(64, 32, kyGameGfxNumberPixel);
    KyGameGfxUtil::BoatDecal colors;
    // Pure red, green and blue turn the three-colour recolouring into an identity: output red is
    // the source's red weight × 255 / 255, and likewise for the others. The number's pixels can
    // then be compared with the untouched source. Unlike in recolorNumber, the red weight counts
    // here.
    colors.color1 = KyColor(255, 0, 0, 255);
    colors.color2 = KyColor(0, 255, 0, 255);
    colors.color3 = KyColor(0, 0, 255, 255);
    KyGameGfxUtil::DecalImage image;
    ASSERT_TRUE(KyGameGfxUtil::composeBoatDecal(&decal, &number, colors, image));
    EXPECT_EQ(image.width, 128);
    EXPECT_EQ(image.height, 32);
    ASSERT_EQ(image.levels.size(), 8u);
    expectTransparentFrames(image);
    const std::vector<uint8_t>& top = image.levels[0];
    // Inside the frame: the decal's pixel (5, 7) at (69, 7) unchanged; the
    // number's at (5, 7) recoloured with red, green and blue as the weights.
    const uint8_t* d = &top[(7 * 128 + 69) * 4];
    const KyColor dc = kyGameGfxDecalPixel(5, 7);
    EXPECT_EQ(std::vector<uint8_t>(d, d + 4), (std::vector<uint8_t>{dc.r, dc.g, dc.b, dc.a}));
    const uint8_t* n = &top[(7 * 128 + 5) * 4];
    const KyColor nc = kyGameGfxNumberPixel(5, 7);
    EXPECT_EQ(std::vector<uint8_t>(n, n + 4), (std::vector<uint8_t>{nc.r, nc.g, nc.b, nc.a}));
    // Level 1 takes each picture's own level 1.
    const uint8_t* d1 = &image.levels[1][(3 * 64 + 32 + 4) * 4];
    // Level 1 is 64 wide, so its right half starts at column 32 and the index above points to the
    // decal's pixel (4, 3). In the decal's own level 1, 32 wide, the same pixel is at 3 × 32 + 4.
    // Had the composite been shrunk from its top level, the two need not agree.
    EXPECT_EQ(d1[0], decal.getLevelData(1)[(3 * 32 + 4) * 4]);
}

// Two pictures must agree in both size and format: 64 by 32 fails against 32 by 32, and RGBA fails
// against RGB at equal size. The 24 by 16 picture is refused even with no partner, and 24 is the
// one width here that is not a power of two. A single 32 by 32 number still gives a double-width
// image.
TEST(KyGameGfxUtilCompose, SizeOrFormatMismatchGivesNothing) {
    const KyTextureData wide = gameGfxTestData(64, 32, kyGameGfxDecalPixel);
    const KyTextureData small = gameGfxTestData(32, 32, kyGameGfxNumberPixel);
    const KyTextureData odd = gameGfxTestData(24, 16, kyGameGfxDecalPixel);
    const KyTextureData rgb = gameGfxTestData(64, 32, kyGameGfxNumberPixel, KyTextureData::FORMAT_RGB);
    KyGameGfxUtil::DecalImage image;
    EXPECT_FALSE(KyGameGfxUtil::composeBoatDecal(&wide, &small, {}, image));
    EXPECT_FALSE(KyGameGfxUtil::composeBoatDecal(&odd, nullptr, {}, image));
    EXPECT_FALSE(KyGameGfxUtil::composeBoatDecal(&wide, &rgb, {}, image));
    // One picture alone sets the size.
    ASSERT_TRUE(KyGameGfxUtil::composeBoatDecal(nullptr, &small, {}, image));
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 32);
}

TEST_F(KyGameGfxUtilTest, CompositeTextureIsBuiltFromTheNamedPictures) {
    KyGameGfxUtil::BoatDecal decal;
    decal.decalName = "Wide";
    decal.racingNumber = 7;
    KyTexture* texture = util().createBoatDecalTexture(decal);
    ASSERT_NE(texture, nullptr);
    auto* t = static_cast<KyNullTexture*>(texture);
    EXPECT_EQ(t->getWidth(), 128);
    EXPECT_EQ(t->getHeight(), 32);
    EXPECT_EQ(t->getLevelCount(), 8);
    EXPECT_EQ(t->getParams().mipFilter, int32_t(KyGfxMipFilter::Linear));
    // With U clamped, a coordinate outside 0 to 1 reads the transparent edge column instead of
    // repeating the picture. That matters to a quad like the glitch one, whose u runs from -1 to
    // 2.
    EXPECT_EQ(t->getParams().addressU, int32_t(KyGfxTextureAddress::Clamp));
    for (int l = 0; l < 8; ++l) EXPECT_FALSE(t->getLevel(l).empty()) << l;
    // The create calls hand the caller a reference, so each texture has to be released before the
    // pointer is used again.
    texture->removeRef();

    // Neither picture: the blank; sizes that differ: nothing.
    decal.decalName = "Missing";
    decal.racingNumber = 42;
    // A name without a picture counts as an absent half, not as an error, so two of them still
    // give a texture. Null is kept for pictures that were found but do not fit together, and
    // callers must be ready for it.
    texture = util().createBoatDecalTexture(decal);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getWidth(), 32);
    EXPECT_EQ(texture->getHeight(), 16);
    texture->removeRef();
    decal.decalName = "Small";
    decal.racingNumber = 7;
    EXPECT_EQ(util().createBoatDecalTexture(decal), nullptr);
}

TEST_F(KyGameGfxUtilTest, PlainDecalAndNumberTexturesHaveOneLevel) {
    KyTexture* decal = util().createDecalTexture("Small");
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->getLevelCount(), 1);
    // Only the recording device's texture keeps its pixels readable, hence the cast. Pixel (3, 2)
    // sits away from the edges at (2 × 32 + 3) × 4.
    const std::vector<uint8_t>& pixels = static_cast<KyNullTexture*>(decal)->getLevel(0);
    ASSERT_EQ(pixels.size(), 32u * 32u * 4u);
    const KyColor c = kyGameGfxDecalPixel(3, 2);
    EXPECT_EQ(pixels[(2 * 32 + 3) * 4 + 0], c.r);
    EXPECT_EQ(pixels[(2 * 32 + 3) * 4 + 1], c.g);
    decal->removeRef();
    EXPECT_EQ(util().createDecalTexture("Missing"), nullptr);

    // Pure red and pure blue separate the two weights: the red output can only come from colour A
    // through the green weight, and the blue output only from colour B through the blue weight.
    KyTexture* number = util().createNumberTexture(5, KyColor(255, 0, 0, 255), KyColor(0, 0, 255, 255));
    ASSERT_NE(number, nullptr);
    const std::vector<uint8_t>& n = static_cast<KyNullTexture*>(number)->getLevel(0);
    const KyColor src = kyGameGfxNumberPixel(3, 2);
    EXPECT_EQ(n[(2 * 32 + 3) * 4 + 0], src.g);  // colour A's red × green weight
    EXPECT_EQ(n[(2 * 32 + 3) * 4 + 2], src.b);
    EXPECT_EQ(n[(2 * 32 + 3) * 4 + 3], src.a);
    number->removeRef();
    // Here a missing number picture gives null, unlike the composite, which falls back to a blank.
    EXPECT_EQ(util().createNumberTexture(6, {}, {}), nullptr);
}

// --- driver names ------------------------------------------------------------------

TEST(KyGameGfxUtilDriverName, FadesFromFiftyMetresAndHidesAtAHundredOrBehind) {
    KyCamera camera;
    camera.setProjection(1.0f, 16.0f / 9.0f, 0.5f, 1000.0f);
    // The eye is at the origin looking along +y, so the y passed to boatAt is the distance to the
    // name as well as its depth in front of the camera.
    camera.setViewMatrix({0, 0, 0}, {0, 1, 0}, {0, 0, 1});
    const KyGfxDrawParams params(camera);
    auto boatAt = [](float y) {
        KyMatrix m;
        m.setRow(3, KyVector3(0, y, -1.5f), 1.0f);  // the name stands at (0, y, 0)
        return m;
    };
    EXPECT_FLOAT_EQ(KyGameGfxUtil::driverNameAlpha(params, boatAt(30), 0.8f), 0.8f);
    // Between 50 and 100 metres the base alpha falls linearly: 0.8 × (100 - 75) / 50 = 0.4.
    EXPECT_NEAR(KyGameGfxUtil::driverNameAlpha(params, boatAt(75), 0.8f), 0.4f, 1e-5f);
    EXPECT_EQ(KyGameGfxUtil::driverNameAlpha(params, boatAt(100), 0.8f), 0.0f);
    // At 20 metres the distance alone would give full alpha, so this zero comes from the separate
    // test for being behind the camera.
    EXPECT_EQ(KyGameGfxUtil::driverNameAlpha(params, boatAt(-20), 0.8f), 0.0f);
}

// --- lightning ---------------------------------------------------------------------

TEST(KyGameGfxUtilBolt, DetailIsClampedAndOneSegmentDisplacesNothing) {
    // The count is 2 to the power detail - 1, so 5 gives 16 segments. Detail below 1 is treated as
    // 1, and large values stop at 4096, or 2 to the 12th, where a plain shift by 39 would overflow
    // a 32-bit int.
    EXPECT_EQ(KyGameGfxUtil::boltSegments(5), 16);
    EXPECT_EQ(KyGameGfxUtil::boltSegments(1), 1);
    EXPECT_EQ(KyGameGfxUtil::boltSegments(0), 1);
    EXPECT_EQ(KyGameGfxUtil::boltSegments(-3), 1);
    EXPECT_EQ(KyGameGfxUtil::boltSegments(40), 4096);
    KyVector3 two[2] = {{0, 0, 0}, {1, 2, 3}};
    KyRand rand(9);
    KyGameGfxUtil::displaceMidpoints(two, 0, 1, 5.0f, rand);
    EXPECT_EQ(two[1].z, 3.0f);
    // Generators with the same seed stay in step only if they have been asked equally often, so
    // comparing the next number shows whether the call above used the first one.
    KyRand fresh(9);
    EXPECT_EQ(rand.rand(), fresh.rand());  // no number drawn
}

TEST(KyGameGfxUtilBolt, MidpointsAreSetOnceInPreOrderWithHalvingOffsets) {
    // A generator that counts its draws and always answers 1 (offset +0.5 × amplitude).
    struct Counting {
        int draws = 0;
        float rand() {
            ++draws;
            return 1.0f;
        }
    } rand;
    KyVector3 p[5] = {{0, 0, 0}, {}, {}, {}, {4, 0, 0}};
    // The middle point is set first because both halves interpolate from it. With amplitude 2,
    // p[2] becomes (3, 1, 1). The halves then use amplitude 1, so p[1].x = 1.5 + 0.5 = 2 and
    // p[3].y = 0.5 + 0.5 = 1. The end points are left as given.
    KyGameGfxUtil::displaceMidpoints(p, 0, 4, 2.0f, rand);
    EXPECT_EQ(rand.draws, 9);  // three interior points, three axes each
    EXPECT_FLOAT_EQ(p[2].x, 3.0f);  // chord middle 2 + 0.5 × 2
    EXPECT_FLOAT_EQ(p[1].x, (0.0f + 3.0f) / 2 + 0.5f);
    EXPECT_FLOAT_EQ(p[3].y, (1.0f + 0.0f) / 2 + 0.5f);
}

TEST_F(KyGameGfxUtilTest, BoltDrawsTheSameStripEveryFrameForOneSeed) {
    KyCamera camera;
    camera.setProjection(1.0f, 16.0f / 9.0f, 0.5f, 1000.0f);
    camera.setViewMatrix({0, -10, 2}, {0, 0, 2}, {0, 0, 1});
    const KyGfxDrawParams params(camera);
    KyGameGfxUtil::LightningBolt bolt;
    bolt.start = {-5, 0, 2};
    bolt.end = {5, 0, 8};
    bolt.displacement = 2.0f;
    bolt.detail = 5;
    bolt.boltCount = 2;
    bolt.seed = 1234;
    // Queues the bolt afresh and returns the raw vertex bytes of each strip, so two calls can be
    // compared exactly. Equal bytes for equal seeds mean the path depends on the seed and not on
    // state left by an earlier draw.
    auto strips = [&](int32_t seed) {
        bolt.seed = seed;
        util().drawLightningBolt(params, bolt);
        std::vector<std::vector<uint8_t>> out;
        for (const KyNullGfx::Draw& d : drawQueued()) {
            EXPECT_EQ(d.type, KyGfxPrimitiveType::TriangleStrip);
            // Detail 5 gives 16 segments and so 17 points. Two vertices a point make 34, and a
            // strip of 34 vertices holds 32 triangles.
            EXPECT_EQ(d.primitiveCount, 32u);
            EXPECT_EQ(d.vertexCount, 34u);
            out.push_back(d.vertexData);
        }
        return out;
    };
    const auto first = strips(1234);
    ASSERT_EQ(first.size(), 2u);  // one strip a bolt
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(strips(1234), first);
    EXPECT_NE(strips(99), first);

    // The strip's ends are the bolt's ends, half a width to either side.
    std::vector<float> v(first[0].size() / 4);
    std::memcpy(v.data(), first[0].data(), first[0].size());
    // A vertex is five floats, position then texture coordinates, so v[0] and v[5] are the x of
    // the first pair. Each pair straddles its point evenly, so the average gives back the bolt's
    // start; the next check does the same for z with the last pair, 32 and 33.
    EXPECT_NEAR((v[0] + v[5]) / 2, -5.0f, 1e-4f);
    EXPECT_NEAR((v[33 * 5 + 2] + v[32 * 5 + 2]) / 2, 8.0f, 1e-4f);
}

// --- UI effects --------------------------------------------------------------------

TEST_F(KyGameGfxUtilTest, GrayScaleBindsTheMaskOnlyWhenGiven) {
    KyTexture* image = services->util->getWhiteTexture();
    KyTexture* mask = services->util->getBlackTexture();
    util().drawGrayScaleTexture(0.5f, image, nullptr, KyColor(255, 255, 255, 255), {0.1f, 0.2f, 0.3f, 0.4f},
                                {0, 0, 1, 1});
    auto draws = drawQueued();
    ASSERT_EQ(draws.size(), 1u);
    KyPipelineState* plain = util().getUiMaterial(KyGameGfxUtil::kGrayScale)->getPipelineState();
    EXPECT_EQ(draws[0].pipelineState, plain);
    EXPECT_EQ(draws[0].textures[sampler(KyGameGfxUtil::kGrayScale, "tex0")], image);
    // The draw without a mask must leave this slot empty, not keep a texture from another draw.
    EXPECT_EQ(draws[0].textures[1], nullptr);  // "tex1" of the mask shader's slot
    const auto v = vertices(draws[0]);
    ASSERT_EQ(v.size(), 4u);
    // Vertex 3 is the corner opposite vertex 0, and the rectangle is given as position and size:
    // 0.1 + 0.3 = 0.4 and 0.2 + 0.4 = 0.6.
    EXPECT_FLOAT_EQ(v[3].x, 0.4f);
    EXPECT_FLOAT_EQ(v[3].y, 0.6f);

    util().drawGrayScaleTexture(0.5f, image, mask, KyColor(255, 255, 255, 255), {0, 0, 1, 1}, {0, 0, 1, 1});
    draws = drawQueued();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].pipelineState, util().getUiMaterial(KyGameGfxUtil::kGrayScaleMask)->getPipelineState());
    EXPECT_EQ(draws[0].textures[sampler(KyGameGfxUtil::kGrayScaleMask, "tex1")], mask);
}

TEST_F(KyGameGfxUtilTest, GlitchQuadIsThreeWidthsWideAndFlipsInside) {
    KyTexture* glitch = services->util->getBlackTexture();
    util().drawGlitchTexture(0.5f, services->util->getWhiteTexture(), glitch, 0.25f, false, KyColor(255, 255, 255, 255),
                             {100, 50, 20, 10}, false, false);
    util().drawGlitchTexture(0.6f, services->util->getWhiteTexture(), glitch, 0.25f, true, KyColor(255, 255, 255, 255),
                             {100, 50, 20, 10}, true, false);
    const auto& draws = drawQueued();
    ASSERT_EQ(draws.size(), 2u);
    // Back to front: the flipped grey-scale draw (depth 0.6) comes first.
    EXPECT_EQ(draws[0].pipelineState, util().getUiMaterial(KyGameGfxUtil::kGlitchGrayScale)->getPipelineState());
    EXPECT_EQ(draws[1].pipelineState, util().getUiMaterial(KyGameGfxUtil::kGlitch)->getPipelineState());
    EXPECT_EQ(draws[1].textures[sampler(KyGameGfxUtil::kGlitch, "GlitchTexture")], glitch);
    const auto plain = vertices(draws[1]);
    const auto flipped = vertices(draws[0]);
    ASSERT_EQ(plain.size(), 4u);
    ASSERT_EQ(flipped.size(), 4u);
    // The quad reaches one picture width beyond the rectangle on each side: 100 - 20 = 80 and 120
    // + 20 = 140. Its u runs from -1 to 2 to match, so the picture still fills just the middle
    // third and has room to be shifted sideways.
    EXPECT_FLOAT_EQ(plain[0].x, 80.0f);
    EXPECT_FLOAT_EQ(plain[3].x, 140.0f);
    EXPECT_FLOAT_EQ(plain[0].y, 50.0f);
    EXPECT_FLOAT_EQ(plain[3].y, 60.0f);
    EXPECT_FLOAT_EQ(plain[0].u, -1.0f);
    EXPECT_FLOAT_EQ(plain[3].u, 2.0f);
    EXPECT_FLOAT_EQ(plain[3].v, 1.0f);
    // u at x: linear from the left edge; flipped, 100 … 120 runs u 1 … 0.
    auto uAt = [](const std::vector<KyDrawXyzUv>& q, float x) {
        // Checks u at the rectangle's edges rather than at the corners. Flipped, u falls from 2 at
        // x = 80 to -1 at x = 140, so at 100 it is 2 - 3 × 20 / 60 = 1. The mirroring therefore
        // stays within the rectangle.
        return q[0].u + (q[3].u - q[0].u) * (x - q[0].x) / (q[3].x - q[0].x);
    };
    EXPECT_NEAR(uAt(plain, 100), 0.0f, 1e-5f);
    EXPECT_NEAR(uAt(plain, 120), 1.0f, 1e-5f);
    EXPECT_NEAR(uAt(flipped, 100), 1.0f, 1e-5f);
    EXPECT_NEAR(uAt(flipped, 120), 0.0f, 1e-5f);
}

TEST_F(KyGameGfxUtilTest, AROutlineWithClearFillDrawsOnlyItsBorders) {
    // An L of two rectangles: concave and convex corners, so both borders draw.
    const KyRect rects[2] = {{0.1f, 0.1f, 0.4f, 0.2f}, {0.1f, 0.1f, 0.2f, 0.5f}};
    KyTexture* inside = services->util->getWhiteTexture();
    KyTexture* outside = services->util->getBlackTexture();
    const int before = services->sort->getSubmitEntryCount();
    util().drawAROutlinedBoxes(0.5f, inside, outside, KyColor(255, 255, 255, 255), KyColor(0, 0, 0, 0),
                               {0.02f, 0.02f}, rects, 2, {100, 100});
    // The whole outline goes to the sorter as a single entry, although it issues several draws
    // when flushed. That keeps its parts together and in order.
    EXPECT_EQ(services->sort->getSubmitEntryCount(), before + 1);
    auto draws = drawQueued();
    // The fill colour's alpha is 0, so the fill is skipped and only the inside and outside borders
    // remain. With alpha 128 below, it is added as a third draw, after the borders.
    ASSERT_EQ(draws.size(), 2u);
    const int tex0 = sampler(KyGameGfxUtil::kAR, "tex0");
    EXPECT_EQ(draws[0].textures[tex0], inside);
    EXPECT_EQ(draws[1].textures[tex0], outside);
    for (const auto& d : draws) {
        EXPECT_EQ(d.pipelineState, util().getUiMaterial(KyGameGfxUtil::kAR)->getPipelineState());
        EXPECT_EQ(d.textures[sampler(KyGameGfxUtil::kAR, "LinesTexture")], util().getARLinesTexture());
    }

    util().drawAROutlinedBoxes(0.5f, inside, outside, KyColor(255, 255, 255, 255), KyColor(10, 20, 30, 128),
                               {0.02f, 0.02f}, rects, 2, {100, 100});
    draws = drawQueued();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[2].textures[tex0], services->util->getWhiteTexture());  // the fill
}

TEST_F(KyGameGfxUtilTest, LinesEffectUsesTheGlitchPipelineOnlyWithAGlitchTexture) {
    KyTexture* source = services->util->getWhiteTexture();
    KyGameGfxUtil::LinesEffectParams params;
    util().submitLinesEffect(params, source, nullptr, 0);
    auto draws = drawQueued();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].pipelineState, util().getFrontEndBasicPipeline());
    KyShaderProgram* basic = util().getFrontEndBasicPipeline()->getProgram();
    // The basic program has neither the glitch sampler nor its constant, so a lookup gives a
    // negative index or null. Code that binds by name has to check for both.
    EXPECT_LT(basic->getSamplerIndexByName("GlitchTexture"), 0);
    EXPECT_EQ(basic->getConstantByName("GlitchCoord"), nullptr);
    EXPECT_EQ(draws[0].textures[basic->getSamplerIndexByName("SourceTexture")], source);
    EXPECT_EQ(draws[0].textures[basic->getSamplerIndexByName("LinesTexture")], util().getLinesTexture());

    params.glitchTexture = services->util->getBlackTexture();
    util().submitLinesEffect(params, source, nullptr, 0);
    draws = drawQueued();
    ASSERT_EQ(draws.size(), 1u);
    KyShaderProgram* glitch = util().getFrontEndGlitchPipeline()->getProgram();
    EXPECT_EQ(draws[0].pipelineState, util().getFrontEndGlitchPipeline());
    EXPECT_EQ(draws[0].textures[glitch->getSamplerIndexByName("GlitchTexture")], params.glitchTexture);
}

// The front end fades the lines by their strength; their scroll is another
// constant (the fade once went into the scroll and the lines never faded).
TEST_F(KyGameGfxUtilTest, LinesEffectPassesItsStrengthApartFromItsScroll) {
    KyGameGfxUtil::LinesEffectParams params;
    params.linesCoord = 1.0f;
    for (const float strength : {0.0f, 0.25f, 1.0f}) {
        params.linesStrength = strength;
        util().submitLinesEffect(params, services->util->getWhiteTexture(), nullptr, 0);
        // One draw is expected even at strength 0: the pass still runs and only the lines' share
        // in it changes.
        const auto draws = drawQueued();
        ASSERT_EQ(draws.size(), 1u);
        ASSERT_FALSE(draws[0].constants[1].empty());
        const std::vector<uint8_t>& block = draws[0].constants[1][0];
        ASSERT_GE(block.size(), 24u);
        float scroll = 0, shown = 0;
        // Read from the recorded constant block by byte offset: the scroll is its fourth float and
        // the strength its sixth. Reordering the shader's constants means changing these offsets
        // too.
        std::memcpy(&scroll, block.data() + 12, 4);
        std::memcpy(&shown, block.data() + 20, 4);
        EXPECT_EQ(scroll, 1.0f) << strength;
        EXPECT_EQ(shown, strength);
    }
}

TEST_F(KyGameGfxUtilTest, ComposerRunsTheLinesEffectAsTheViewportsLastStep) {
    services->viewports->setViewportCount(1);
    services->composer->linesEffectOn = true;
    // frame() runs the scene itself, so drawQueued() is not used here and the recording has to be
    // cleared by hand.
    gfx->clearRecording();
    services->frame();
    int lines = 0, grades = 0;
    KyPipelineState* tint = services->engine->getPostProcess().getPipeline(KyPostProcess::kTintContrast);
    for (const KyNullGfx::Draw& d : gfx->getDraws()) {
        lines += d.pipelineState == util().getFrontEndBasicPipeline();
        grades += d.pipelineState == tint;
    }
    EXPECT_EQ(lines, 1);
    // With the effect on, its draw stands in for the tint and contrast pass, so that pipeline must
    // not appear in the frame at all.
    EXPECT_EQ(grades, 0);
}

TEST_F(KyGameGfxUtilTest, ReleaseDropsEveryMaterialAndPipeline) {
    const int materials = services->sort->getMaterialCount();
    util().release();
    // The count must drop by exactly the utility's own materials: a smaller drop means one was
    // left registered, a larger one that somebody else's was removed.
    EXPECT_EQ(services->sort->getMaterialCount(), materials - KyGameGfxUtil::kUiMaterialCount);
    for (int m = 0; m < KyGameGfxUtil::kUiMaterialCount; ++m)
        EXPECT_EQ(util().getUiMaterial(KyGameGfxUtil::UiMaterial(m)), nullptr);
    EXPECT_EQ(util().getFrontEndBasicPipeline(), nullptr);
    EXPECT_EQ(util().getWaterSprayPipeline(), nullptr);
    EXPECT_EQ(util().getLinesTexture(), nullptr);
}

TEST_F(KyGameGfxUtilTest, GlitchFadeReadsItsTextureAndDuration) {
    struct Case {
        const char* json;
        float duration;
        bool texture;
    };
    // The entry has to be an array of texture name, then duration, and a whole number is accepted
    // as the duration. A name that cannot be found leaves the texture null but keeps the duration,
    // while a wrong shape gives zero and no texture. Code using the fade must therefore check the
    // texture apart from the duration.
    const Case cases[] = {
        {R"(["UI/Video_Lines", 0.5])", 0.5f, true},
        {R"(["UI/Video_Lines", 2])", 2.0f, true},
        {R"(["UI/Missing", 0.25])", 0.25f, false},
        {R"(["UI/Video_Lines"])", 0.0f, false},
        {R"([0.5, "UI/Video_Lines"])", 0.0f, false},
        {R"({"Texture": "UI/Video_Lines"})", 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        KyJsonContainer entry;
        ASSERT_TRUE(KyJsonReader().loadFromString(entry, c.json));
        const KyGlitchFade glitch(entry);
        EXPECT_FLOAT_EQ(glitch.getDuration(), c.duration);
        EXPECT_EQ(glitch.getTexture() != nullptr, c.texture);
    }
}

// A listed content without one of the component's shaders stops start-up.
TEST(KyGameGfxUtilInit, AMissingShaderFailsInitAndKeepsNothing) {
    // One shader from each group the utility loads: the UI materials, the front end pipelines and
    // the water spray. A failure in any of them must undo the others.
    for (const char* missing : {"UI/Glitch", "PostProcess/FrontEnd/Glitch", "WaterSpray"}) {
        SCOPED_TRACE(missing);
        KyGameGfxTestRoot root(missing);
        KyScopedComponent<KyNullGfx> gfx;
        gfx.create();
        ASSERT_TRUE(gfx->init(nullptr));
        KyGameGfxTestServices services(root.path);
        // ok covers the surrounding services, which must have started; only then does a false
        // initOk point to the utility's own start-up.
        ASSERT_TRUE(services.ok);
        EXPECT_FALSE(services.initOk);
        // The grey-scale material is not the one whose shader was left out, so a null here shows
        // that a failed start keeps no partial set.
        EXPECT_EQ(services.game->getUiMaterial(KyGameGfxUtil::kGrayScale), nullptr);
        EXPECT_EQ(services.game->getFrontEndBasicPipeline(), nullptr);
    }
}

}  // namespace
