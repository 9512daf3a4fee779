// Every water program the shaders' asset list names, built on the OpenGL
// device: it compiles and links on Mesa, and it answers exactly the
// constants and samplers of its family and variants (the rest null and -1).
// Then the flat course's water drawn with a program of every family gives a
// frame of water below the horizon, and its foam-free draws give the same
// frame through the foam-free twin of the program as through the program;
// the pixel stage's ramps fetched and filtered by hand (fresnel, colour)
// give the frames of the filtered samples they replaced.
#include "../gfx/KyGlBasicDrawFixture.h"
#include "KyFrameManagers.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyScopedComponent.h"
#include "KyShaderProgram.h"
#include "KyViewportManager.h"
#include "KyWater.h"
#include "KyWaterFlatCourse.h"
#include "KyWaterRenderer.h"
#include "KyWaterShader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kProgramsFrameWidth = 160;
constexpr int kProgramsFrameHeight = 90;

// Opens the drawing device for each test and adds the viewports and the water, which a test
// creates as it needs them. waterProgramNames gives the names to check; drawWaterFrame renders one
// frame that pixel() then reads.
class WaterProgramsGlTest : public KyGlBasicDrawFixture {
protected:
    void SetUp() override { openBasicDraw("water programs", kProgramsFrameWidth, kProgramsFrameHeight, true); }
    void TearDown() override {
        // The water goes first, then the viewports, and closeBasicDraw comes last, so that what
        // the water holds on the device is released while the device still exists.
        m_water.reset();
        m_viewports.reset();
        closeBasicDraw();
    }
    std::vector<std::string> waterProgramNames() const {
        KyJsonContainer list;
        KyJsonReader reader;
        EXPECT_TRUE(reader.loadFromFile(list, std::string(KY_SOURCE_DIR) + "/data/Data/AssetLists/Shaders.json"));
        std::vector<std::string> names;
        // rfind from position 0 can match only at the start, so this keeps the keys with the
        // prefix and skips those that merely contain it.
        for (int i = 0; i < list.numMembers(); ++i)
            if (list.getMemberKey(i).rfind("Engine/Water/", 0) == 0) names.push_back(list.getMemberKey(i));
        return names;
    }

    // One frame of the surface through `shader`, drawn over `sky` as the
    // race's world layer draws its water.
    void drawWaterFrame(KyWaterSurface* surface, KyWaterShader* shader, const KyCamera& camera, const KyColor& sky) {
        m_water->getWaterRenderer()->kick();
        m_water->getWaterRenderer()->flip();
        // Viewport, layers, camera and fog colour go in ahead of the surface; drawFrame comes
        // last, and the pixels can be read only after it. sky serves both as fog and as
        // background, so a pixel without water keeps exactly that colour.
        m_sort->setViewport(0);
        m_sort->setReflectionLayer(1);
        m_sort->setViewportLayer(KyGfxSortViewportLayer::World);
        m_sort->submitCamera(camera, 0);
        m_sort->submitFogColor(sky);
        m_water->getWaterRenderer()->drawSurface(surface, shader, camera);
        drawFrame(sky);
    }

    // Declared first, so it is built before the viewports and the water and destroyed after them.
    KyFrameManagers m_managers;
    KyScopedComponent<KyViewportManager> m_viewports;
    KyScopedComponent<KyWater> m_water;
};

bool has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

TEST_F(WaterProgramsGlTest, EveryProgramLinksAndAnswersOnlyWhatItsFamilyReads) {
    if (IsSkipped()) return;
    m_water.create();
    ASSERT_TRUE(m_water->init(false));
    const std::vector<std::string> names = waterProgramNames();
    // 4 + 4 + 8 + 8 = 24 programs, doubled by their foam-free twins. A water program added to the
    // asset list changes this number.
    EXPECT_EQ(names.size(), 48u) << "4 + 4 plain and reflecting, decal or not; 8 + 8 with refraction too; "
                                    "each with its foam-free twin";
    using S = KyWaterShader;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The prefix "Engine/Water/" is 13 characters, so the family runs from there to the next
        // slash and the variant follows the last one: "Engine/Water/Simple/Basic" gives "Simple"
        // and "Basic".
        const std::string family = name.substr(13, name.find('/', 13) - 13);
        const std::string variant = name.substr(name.rfind('/') + 1);
        KyWaterShaderDesc look;
        look.shaderName = name;
        KyWaterShader* shader = m_water->createShader(look);
        ASSERT_NE(shader, nullptr);
        ASSERT_NE(shader->getMaterial(), nullptr);
        ASSERT_TRUE(shader->getMaterial()->getProgram()->isUsable()) << "compiled and linked";
        // A substring test, so Shadow and ShadowSSS both count as receiving shadows.
        const bool normalMap = family != "Simple", shadows = has(family, "Shadow");
        const bool reflect = has(variant, "Reflect"), refract = has(variant, "Refract"), decal = has(variant, "Decal");
        const bool foam = !has(variant, "NoFoam");
        // What each sampler should answer for this family and variant. The check runs both ways: a
        // sampler that is missing and one that is there without being expected both fail.
        const struct {
            S::Sampler sampler;
            bool read;
        } samplers[] = {
            {S::kFoamTexture, foam},
            {S::kFoamRampTexture, true},
            {S::kNormalTexture, normalMap},
            // The mirrored scene, or without it the cube, in every family.
            {S::kReflectionTexture, true},
            {S::kFresnelTexture, true},
            {S::kRefractionTexture, refract},
            {S::kDecalTexture, decal},
            {S::kColorRampTexture, family == "ShadowSSS"},
            {S::kWaterMap, false},
            {S::kLightMap, false},
        };
        for (const auto& s : samplers)
            EXPECT_EQ(shader->getSampler(s.sampler) >= 0, s.read) << S::kSamplerNames[s.sampler];
        const struct {
            S::Constant constant;
            bool read;
        } constants[] = {
            {S::kTransform, true},          {S::kSurfaceSize, true},         {S::kAmbientColor, true},
            {S::kDiffuseColor, true},       {S::kFoamCenter, true},          {S::kFoamTextureSize, true},
            {S::kNormalTextureSize, normalMap}, {S::kWaterZ, reflect},       {S::kReflectionMapOffset, reflect},
            {S::kReflectionMapScale, reflect},  {S::kDecalAmbientColor, decal}, {S::kDecalDiffuseColor, decal},
            {S::kMapSize, false},
        };
        for (const auto& c : constants)
            EXPECT_EQ(shader->getConstant(c.constant) != nullptr, c.read) << S::kConstantNames[c.constant];
        // The shadow map, its matrices and the screen size are looked up by name on the program
        // itself, not through the water shader's own tables. Reflection and refraction each need
        // the screen size, so either one is enough to expect it.
        KyShaderProgram* program = shader->getMaterial()->getProgram();
        EXPECT_EQ(program->getSamplerIndexByName("gShadowMap") >= 0, shadows);
        EXPECT_EQ(program->getConstantByName("gShadowTextureMatrices") != nullptr, shadows);
        EXPECT_EQ(program->getConstantByName("gScreenSize") != nullptr, reflect || refract);
        shader->removeRef();
    }
}

TEST_F(WaterProgramsGlTest, EveryFamilyDrawsWaterBelowTheHorizon) {
    if (IsSkipped()) return;
    KyCamera camera;
    camera.setProjection(0.9f, float(kProgramsFrameWidth) / float(kProgramsFrameHeight), 0.5f, 5000.0f);
    // 8 degrees in radians, about 0.14. The target lies one unit from the eye, ahead along +Y and
    // down by the sine, so the horizon falls above the middle of the frame.
    const float pitch = 8.0f * 0.017453292f;
    const KyVector3 eye{0, -40, 6};
    camera.setViewMatrix(eye, eye + KyVector3(0, std::cos(pitch), -std::sin(pitch)), KyVector3(0, 0, 1));
    m_viewports.create();
    ASSERT_TRUE(m_viewports->init());
    m_viewports->setViewportCount(1);
    m_viewports->setCamera(0, camera);
    m_water.create();
    ASSERT_TRUE(m_water->init(false));
    KyWaterSurface* surface = m_water->createSurface(KyWaterFlatCourse::surfaceDesc(), nullptr);
    const KyColor sky{150, 190, 230, 255};
    for (const char* name : {"Engine/Water/Simple/Basic", "Engine/Water/Complex/Basic", "Engine/Water/Shadow/Basic",
                             "Engine/Water/ShadowSSS/Basic"}) {
        SCOPED_TRACE(name);
        KyWaterShaderDesc look;
        look.shaderName = name;
        // Only ShadowSSS has a sampler for this ramp; the other families do not read it.
        look.colorRampTexture = "Water/ColorRamp";
        KyWaterShader* shader = m_water->createShader(look);
        ASSERT_NE(shader->getMaterial(), nullptr);
        drawWaterFrame(surface, shader, camera, sky);
        // Rows count from the top: row 5 looks above the horizon, row 85 at the near water.
        const Rgb top = pixel(kProgramsFrameWidth / 2, 5), bottom = pixel(kProgramsFrameWidth / 2, kProgramsFrameHeight - 5);
        EXPECT_EQ(top, (Rgb{sky.r, sky.g, sky.b})) << "the sky above the horizon";
        // Red and blue differences are added: a pixel of (100, 160, 210) is 50 + 20 = 70 away from
        // the sky's 150 and 230. The margin of 30 keeps out a frame where no water was drawn.
        EXPECT_GT(std::abs(int(bottom.b) - int(sky.b)) + std::abs(int(bottom.r) - int(sky.r)), 30)
            << "water below it: " << int(bottom.r) << "," << int(bottom.g) << "," << int(bottom.b);
        shader->removeRef();
    }
    surface->removeRef();
}

TEST_F(WaterProgramsGlTest, FoamFreeDrawsGiveTheSameFrameThroughTheFoamFreeTwin) {
    if (IsSkipped()) return;
    KyCamera camera;
    camera.setProjection(0.9f, float(kProgramsFrameWidth) / float(kProgramsFrameHeight), 0.5f, 5000.0f);
    const float pitch = 20.0f * 0.017453292f;
    const KyVector3 eye{0, -40, 12};
    camera.setViewMatrix(eye, eye + KyVector3(0, std::cos(pitch), -std::sin(pitch)), KyVector3(0, 0, 1));
    m_viewports.create();
    ASSERT_TRUE(m_viewports->init());
    m_viewports->setViewportCount(1);
    m_viewports->setCamera(0, camera);
    m_water.create();
    ASSERT_TRUE(m_water->init(false));
    KyWaterSurface* surface = m_water->createSurface(KyWaterFlatCourse::surfaceDesc(), nullptr);
    const KyColor sky{150, 190, 230, 255};
    // The families chosen by the look (no program named) get their twins.
    for (const bool normalMap : {false, true}) {
        SCOPED_TRACE(normalMap ? "normal-mapped" : "simple");
        KyWaterShaderDesc look;
        look.normalMapEnabled = normalMap;
        look.proceduralReflection = false;
        look.refractionEnabled = false;
        look.receiveShadows = false;
        KyWaterShaderDesc named = look;
        // named asks for the very program that look would choose for itself. Only the record
        // without a name gets a twin, so the pair compares one program drawing everything with the
        // same program handing its foam-free draws to the twin.
        named.shaderName = look.programName();
        std::vector<Rgb> frames[2];
        for (int k = 0; k < 2; ++k) {
            KyWaterShader* shader = m_water->createShader(k == 0 ? named : look);
            ASSERT_NE(shader->getMaterial(), nullptr);
            // Confirms that the two runs really take different routes; otherwise equal frames
            // would prove nothing.
            EXPECT_EQ(shader->getFoamFreeShader() != nullptr, k == 1);
            drawWaterFrame(surface, shader, camera, sky);
            for (int y = 0; y < kProgramsFrameHeight; ++y)
                for (int x = 0; x < kProgramsFrameWidth; ++x) frames[k].push_back(pixel(x, y));
            shader->removeRef();
        }
        int differing = 0, water = 0;
        for (size_t i = 0; i < frames[0].size(); ++i) {
            differing += !(frames[0][i] == frames[1][i]);
            // Counted against the sky's colour: more than 160 * 90 / 3 = 4800 pixels must be
            // water, so two empty frames cannot pass as equal.
            water += !(frames[0][i] == (Rgb{sky.r, sky.g, sky.b}));
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(water, kProgramsFrameWidth * kProgramsFrameHeight / 3) << "the water fills the lower frame";
    }
    surface->removeRef();
}

// `source` with the part from `from` to the end of `to` replaced by
// `by`; empty when either is missing.
std::string replaced(std::string source, const std::string& from, const std::string& to, const std::string& by) {
    const size_t begin = source.find(from);
    // The search for `to` starts at `from`, not after it, so `to` may be the tail of `from`. With
    // `from` at 100 and a newline for `to` at 150, the cut is 150 + 1 - 100 = 51 characters,
    // newline included.
    const size_t end = begin == std::string::npos ? begin : source.find(to, begin);
    if (end == std::string::npos) return std::string();
    return source.replace(begin, end + to.size() - begin, by);
}

// The pixel stage as it was before each hand-filtered ramp, and the most
// a channel may differ (the sampler filters with 8-bit weights, the hand
// filter in floats).
struct KyWaterStageReference {
    const char* what;
    const char* from;
    const char* to;
    const char* by;
    int levels;
};
// `from` has to match the shipped stage character for character, indentation included. Here it is
// a whole line and `to` is its newline, so exactly that line is swapped; the new text ends in a
// newline as well, which keeps the lines apart.
const KyWaterStageReference kWaterStageReferences[] = {
    {"the fresnel ramp sampled", "    float fresnel = rampAt(gFresnelTexture, facing).r;\n", "\n",
     "    float fresnel = texture(gFresnelTexture, vec2(facing, 0.5)).r;\n", 2},
    {"the colour ramp sampled", "    vec3 tint = rampAt(gColorRampTexture, through);\n", "\n",
     "    vec3 tint = texture(gColorRampTexture, vec2(through, 0.5)).rgb;\n", 2},
};

TEST_F(WaterProgramsGlTest, TheCheaperPixelComputationsGiveTheFramesOfTheOnesTheyReplaced) {
    if (IsSkipped()) return;
    m_viewports.create();
    ASSERT_TRUE(m_viewports->init());
    m_viewports->setViewportCount(1);
    m_water.create();
    ASSERT_TRUE(m_water->init(false));
    KyWaterSurface* surface = m_water->createSurface(KyWaterFlatCourse::surfaceDesc(), nullptr);
    const KyColor sky{150, 190, 230, 255};
    const std::string stage = m_root + "Data/Shaders/Glsl/Water.frag";
    // Kept whole in memory: each pass below overwrites the file, and the end of the test writes
    // this text back.
    std::stringstream shipped;
    shipped << std::ifstream(stage).rdbuf();
    // Looking down on the sun's reflection (the fresnel ramp's head-on end,
    // where it wraps), and a chase camera's view low over the water to the
    // horizon (the ramp to grazing, its sampler's coarser levels where the
    // view ray turns fast).
    struct View {
        const char* what;
        KyVector3 eye, target;
    };
    const View views[] = {{"down on the sun's reflection", {0, 0, 30}, {9, 6, 0}},
                          {"low to the horizon", {0, -40, 3}, {0, 0, 0.5f}}};
    for (const KyWaterStageReference& reference : kWaterStageReferences) {
        SCOPED_TRACE(reference.what);
        const std::string before = replaced(shipped.str(), reference.from, reference.to, reference.by);
        ASSERT_FALSE(before.empty()) << "the shipped stage no longer holds the cheaper computation";
        for (const View& view : views) {
            SCOPED_TRACE(view.what);
            KyCamera camera;
            camera.setProjection(0.9f, float(kProgramsFrameWidth) / float(kProgramsFrameHeight), 0.5f, 5000.0f);
            camera.setViewMatrix(view.eye, view.target, KyVector3(0, 0, 1));
            m_viewports->setCamera(0, camera);
            // Every family reflecting the cube (Low's program is "Simple").
            for (const char* name : {"Engine/Water/Simple/Basic", "Engine/Water/Complex/Basic", "Engine/Water/Shadow/Basic",
                                     "Engine/Water/ShadowSSS/Basic"}) {
                SCOPED_TRACE(name);
                std::vector<Rgb> frames[2];
                for (int k = 0; k < 2; ++k) {
                    // Pass 0 runs the shipped stage, pass 1 the sampled one. The stream is a
                    // temporary that closes at the end of this statement, so the file is complete
                    // before createShader leads to its being read; the write must come first.
                    std::ofstream(stage, std::ios::trunc) << (k == 0 ? shipped.str() : before);
                    KyWaterShaderDesc look;
                    look.shaderName = name;
                    look.colorRampTexture = "Water/ColorRamp";
                    KyWaterShader* shader = m_water->createShader(look);
                    ASSERT_NE(shader->getMaterial(), nullptr);
                    drawWaterFrame(surface, shader, camera, sky);
                    for (int y = 0; y < kProgramsFrameHeight; ++y)
                        for (int x = 0; x < kProgramsFrameWidth; ++x) frames[k].push_back(pixel(x, y));
                    // The asset goes with the shader, so the next one reads the stage again.
                    shader->removeRef();
                }
                int worst = 0, brightest = 0, darkest = 255;
                for (size_t i = 0; i < frames[0].size(); ++i) {
                    const Rgb& a = frames[0][i];
                    const Rgb& b = frames[1][i];
                    // The worst single channel decides: (10, 20, 30) against (11, 18, 30) gives 2,
                    // which a limit of 2 still allows.
                    worst = std::max({worst, std::abs(int(a.r) - int(b.r)), std::abs(int(a.g) - int(b.g)),
                                      std::abs(int(a.b) - int(b.b))});
                    // The spread is taken from red in the reference frame. It has to exceed 40, so
                    // that two blank frames, which agree perfectly, do not pass.
                    brightest = std::max(brightest, int(b.r));
                    darkest = std::min(darkest, int(b.r));
                }
                EXPECT_LE(worst, reference.levels);
                EXPECT_GT(brightest - darkest, 40) << "the frame holds more than one shade of water";
            }
        }
    }
    // The last pass left the sampled version in the file, so the shipped text goes back for
    // whoever reads the stage next.
    std::ofstream(stage, std::ios::trunc) << shipped.str();
    surface->removeRef();
}

}  // namespace
