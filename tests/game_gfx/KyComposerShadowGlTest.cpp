// A lit scene with cascaded shadows and HBAO on the OpenGL device, read back:
// a square caster above a ground receiver darkens the ground under it, and a
// screenshot of the same view writes a TGA whose pixels match the frame.
// The receiver's shader (test content) samples "gShadowMap" through
// "gShadowTextureMatrices", as scene shaders do through the composer's hook.
#include "KyReadRest.h"
#include "KyComposerTestContent.h"
#include "KyShadowReceiverContent.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dDrawManager.h"
#include "KyEntity.h"
#include "KyGfxDrawShadowParams.h"
#include "KyGlTestVideo.h"
#include "KyGlTexture.h"
#include "KyRand.h"
#include "KyHbao.h"
#include "KyPipelineState.h"
#include "KyShaderProgram.h"
#include "KyShadowRenderer.h"
#include "KyVertexDeclaration.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Draws a small scene through the composer on an OpenGL device and compares pixels and occlusion
// texels read back from it. SetUp builds the device, the services, the receiver and the caster,
// and each test draws by frame(), which returns the back buffer. Two tests also hang a world
// drawer into the depth pass to write known depths, and run the scene twice through restart(),
// which tears the fixture down and sets it up again on the same asset root. What a test took from
// the services before a restart, such as the HBAO pointer, is stale after it.
constexpr int kWidth = 160;
constexpr int kHeight = 90;

// The caster: a square at z = 2 that only casts, drawn with the engine's
// static shadow shader, whose one matrix is model x the cascade's crop (the
// model matrix is the identity here).
struct KyCasterDraw {
    // The struct is copied whole into the queue's command memory, so the draw uses the matrix of
    // the cascade it was submitted for, even when later cascades have been queued in between.
    KyMatrix crop;
    const KyShaderConstant* cropHandle;
    KyShaderProgram* program;
    // The box SetUp gives to updateVisibility (x and y from -1.5 to 1.5, z from 1.9 to 2.1) has to
    // enclose this square, so change both together.
    KySquare square{1.5f, 2.0f};
};
// The callback reads material, program and cropHandle when the component asks for shadows, so
// SetUp fills all three before it shows the component and before a frame is drawn.
class KyCaster : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    KyCaster() : KyEntity(0) {
        draw = addComponent(new Ky3dDrawComponent(this, false, true));
        draw->drawShadowFunction = [this](const KyGfxDrawShadowParams& p) {
            KyGfxSort* sort = KyGfxSort::instance();
            auto* d = static_cast<KyCasterDraw*>(sort->allocateCommandData(sizeof(KyCasterDraw), 16));
            *d = KyCasterDraw{p.cascadeMatrices[0], cropHandle, program};
            // The lambda captures nothing and gets its state through the command data, because it
            // runs later, when the queue executes the command.
            sort->submitDrawCommand(KyGfxSortTranslucencyType::Opaque, material, nullptr, [](void* data) {
                const auto* c = static_cast<const KyCasterDraw*>(data);
                c->program->setConstantMatrix(c->cropHandle, c->crop);
                // With culling off the square casts whichever way its winding faces the light.
                KyGfx::instance()->setCullMode(KyGfxCullMode::None);
                // Two triangles as a strip use the square's four corners.
                KyGfx::instance()->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, c->square.v);
            }, 0.0f);
        };
    }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    Ky3dDrawComponent* draw;
    // Created and released by the fixture, not by this entity; TearDown saves the pointer before
    // it destroys the caster.
    KyGfxSortMaterial* material = nullptr;
    KyShaderProgram* program = nullptr;
    const KyShaderConstant* cropHandle = nullptr;
};
const KyTypeRecord KyCaster::kTypeRecord{"KyCaster", &KyEntity::kTypeRecord};

// Fixture whose set-up and tear-down can run several times within one test. The asset root is a
// member that TearDown leaves alone, so files a test writes there are seen by the next SetUp.
class KyComposerShadowGlTest : public KyGlTestFixture {
protected:
    // The order matters: the receiver's shader is put into the root before the services are built
    // on it, and the hooks are installed before the materials are made. A failed ASSERT returns
    // from here with the later members unset, which is why TearDown tests the caster and both
    // pipelines before using them.
    void SetUp() override {
        openDevice("shadows", kWidth, kHeight);
        // A skip inside openDevice does not end this function by itself; returning here leaves
        // services null, and TearDown checks for that.
        if (IsSkipped()) return;
        addReceiverShader(root.path);
        draw3d.create();
        services = std::make_unique<KyComposerTestServices>(root.path, kShadowSceneSettings);
        ASSERT_TRUE(services->ok);
        // The receiver takes the place of the services' own drawable, so the ground is what the
        // read-back finds.
        services->engine->removeWorldDrawer(&services->drawable);
        services->engine->addWorldDrawer(&receiver);
        // One of the hooks creates a material's extension, so the pointer must be set before the
        // createMaterial calls below.
        KyGfxSort::materialHooks() = &hooks;

        KyShaderAsset* asset = services->factory->createAsset<KyShaderAsset>("Test/Receiver");
        ASSERT_NE(asset, nullptr);
        receiverPipeline = pipelineOf(asset->getProgram());
        // The asset goes back as soon as the pipeline is made from its program; the pipeline's own
        // reference is dropped in TearDown.
        services->factory->releaseAsset(asset);
        ASSERT_NE(receiverPipeline, nullptr);
        receiver.material = services->sort->createMaterial(receiverPipeline, KyGfxSortMaterialDesc());

        KyShaderProgram* shadow = services->util->getShadowShaderSet().getShaderProgram(false, false);
        ASSERT_NE(shadow, nullptr);
        casterPipeline = pipelineOf(shadow);
        ASSERT_NE(casterPipeline, nullptr);
        caster = std::make_unique<KyCaster>();
        caster->material = services->sort->createMaterial(casterPipeline, KyGfxSortMaterialDesc());
        caster->program = shadow;
        caster->cropHandle = shadow->getConstantByName("gMatrix");
        ASSERT_NE(caster->cropHandle, nullptr);
        // The box is 0.2 thick although the square is flat, which gives the visibility test a
        // volume around z = 2.
        caster->draw->updateVisibility(KyAabb(KyVector3(-1.5f, -1.5f, 1.9f), KyVector3(1.5f, 1.5f, 2.1f)));
        caster->draw->show();

        services->viewports->setViewportCount(1);
        // This is a copy: the changes reach the viewport through setCamera at the end.
        KyCamera camera = services->viewports->getViewport(0).camera;
        camera.setProjection(1.0f, float(kWidth) / float(kHeight), 0.5f, 100.0f);
        // Looking at the origin from 8 back and 9 up puts the ground under the caster in the
        // middle of the picture and leaves sky along the top.
        camera.setViewMatrix(KyVector3(0, -8, 9), KyVector3(0, 0, 0), KyVector3(0, 0, 1));
        // Red, green and blue all differ, so a swap of channels in the screenshot would show.
        camera.getGfxSettings().clearColor = KyColor(20, 40, 90, 255);
        services->viewports->setCamera(0, camera);
    }
    // Takes things down in reverse order of use: the caster first, so it can queue nothing more,
    // then a flush while both materials still exist, then the materials, then the pipelines they
    // were created from. The services go before the draw manager and the device they work with.
    void TearDown() override {
        if (services) {
            KyGfxSortMaterial* casterMaterial = caster ? caster->material : nullptr;
            caster.reset();
            services->sort->flush();
            if (casterMaterial) services->sort->releaseMaterial(casterMaterial);
            services->sort->releaseMaterial(receiver.material);
            if (receiverPipeline) receiverPipeline->removeRef();
            if (casterPipeline) casterPipeline->removeRef();
            services->engine->removeWorldDrawer(&receiver);
        }
        // The pointer is static and would otherwise outlive the hooks object, which is a member of
        // this fixture.
        KyGfxSort::materialHooks() = nullptr;
        services.reset();
        draw3d.reset();
        closeDevice();
    }
    // The fixture again on the same root, its shader list as shipped and the
    // noise seeded alike, with `drawer` among the world drawers.
    void restart(KyGfxComposer::WorldDrawer& drawer) {
        // The drawer is taken off while the old engine still exists. On a test's first restart it
        // has not been added yet.
        if (services) services->engine->removeWorldDrawer(&drawer);
        TearDown();
        // SetUp calls addReceiverShader on this root again, so it must start from the shipped list
        // rather than from the one the previous SetUp left.
        std::filesystem::copy_file(KY_SOURCE_DIR "/data/Data/AssetLists/Shaders.json",
                                   root.path + "Data/AssetLists/Shaders.json",
                                   std::filesystem::copy_options::overwrite_existing);
        // Reseeding comes before SetUp so that what draws from the generator, while the services
        // are built or later, gets the same numbers in each run.
        KyRand::global().reseed(7);
        SetUp();
        // A fatal failure in SetUp returns from SetUp alone, so the services are checked again
        // before the drawer is added.
        if (services && services->ok) services->engine->addWorldDrawer(&drawer);
    }
    // Draws one frame and returns it at four bytes a pixel, 160 x 90 x 4 = 57600 bytes, top row
    // first. A failed read-back is reported, but the buffer still comes back at full size, so
    // indexing it stays in range.
    std::vector<uint8_t> frame() {
        services->frame();
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        EXPECT_TRUE(gfx->readBackBuffer(pixels.data(), pixels.size()));
        return pixels;
    }
    // Pixel (80, 45) starts at byte (45 * 160 + 80) * 4 = 29120. The coordinates are not checked,
    // so callers keep them inside the frame; alpha is replaced by 255.
    static KyColor at(const std::vector<uint8_t>& f, int x, int y) {
        const uint8_t* p = &f[(size_t(y) * kWidth + x) * 4];
        return KyColor(p[0], p[1], p[2], 255);
    }

    KyComposerTestRoot root;
    KyScopedComponent<Ky3dDrawManager> draw3d;
    std::unique_ptr<KyComposerTestServices> services;
    KyReceiver receiver;
    KyForwardingHooks hooks;
    std::unique_ptr<KyCaster> caster;
    // The fixture holds a reference to each pipeline, given back with removeRef in TearDown.
    KyPipelineState* receiverPipeline = nullptr;
    KyPipelineState* casterPipeline = nullptr;
};

// Finds two ground points through the camera rather than by fixed pixels, compares their colours
// with the expected lit and shadowed ones, then holds the screenshot file against the same frame.
TEST_F(KyComposerShadowGlTest, CasterDarkensTheGroundUnderItAndTheScreenShotMatchesTheFrame) {
    if (IsSkipped()) return;
    std::vector<uint8_t> f = frame();
    f = frame();
    ASSERT_NE(services->composer->getHbao(), nullptr);
    EXPECT_TRUE(services->composer->getHbao()->isEnabled()) << "one viewport with HBAO on";
    // The ground point under the caster, (0, 0, 0), is the centre of the view.
    const KyCamera& camera = services->viewports->getViewport(0).camera;
    // worldToScreen answers in fractions of the picture, so a point at (0.5, 0.5) lands on pixel
    // (80, 45).
    auto pixelOf = [&](const KyVector3& world, int& x, int& y) {
        const KyVector3 s = camera.worldToScreen(world);
        x = int(s.x * kWidth);
        y = int(s.y * kHeight);
    };
    int sx, sy, lx, ly;
    pixelOf(KyVector3(0, 0, 0), sx, sy);
    // Five units to the side is well past the square's edge at 1.5, so this point is the lit one.
    pixelOf(KyVector3(5, 0, 0), lx, ly);
    // Both points must lie inside the picture before at() indexes the frame with them.
    ASSERT_TRUE(sx > 0 && sx < kWidth && sy > 0 && sy < kHeight) << sx << "," << sy;
    ASSERT_TRUE(lx > 0 && lx < kWidth && ly > 0 && ly < kHeight) << lx << "," << ly;
    const KyColor shadowed = at(f, sx, sy), lit = at(f, lx, ly);
    EXPECT_NEAR(lit.r, 230, 4) << "lit ground";
    EXPECT_NEAR(lit.g, 204, 4);
    EXPECT_NEAR(shadowed.r, 26, 4) << "ground in the caster's shadow";
    EXPECT_NEAR(shadowed.g, 26, 4);

    services->composer->takeScreenShot();
    const std::string path = services->composer->getLastScreenShotPath();
    ASSERT_FALSE(path.empty());
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> tga = kyReadRestBytes(in);
    // An 18-byte header and three bytes a pixel make 18 + 160 * 90 * 3 = 43218 bytes. The exact
    // size also keeps the reads below within the file.
    ASSERT_EQ(tga.size(), size_t(18 + kWidth * kHeight * 3));
    // The largest difference is collected and checked once, so a mismatch gives one message
    // instead of thousands.
    int worst = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* t = &tga[18 + (size_t(y) * kWidth + x) * 3];
            const KyColor c = at(f, x, y);
            // The file stores blue, green, red and the frame red, green, blue, hence the reversed
            // index on the file's side.
            worst = std::max({worst, std::abs(t[2] - c.r), std::abs(t[1] - c.g), std::abs(t[0] - c.b)});
        }
    }
    EXPECT_LE(worst, 2) << "screenshot pixels against the read-back frame";
    // Rows top first: the top row is sky (clear colour), the bottom row ground.
    EXPECT_EQ(tga[18 + 2], 20);
    // The first pixel begins at offset 18 with its blue byte, so the clear colour (20, 40, 90)
    // shows 90 here and 20 two bytes later.
    EXPECT_EQ(tga[18 + 0], 90);
}

// The occlusion pass as first written: the angles through atan, tan and sin,
// the noise through the point sampler, and a blur of five samples. The
// shipped shaders must give its occlusion.
constexpr const char* kReferenceHbaoShader = R"(#version 450 core
// Ambient occlusion from the depth pass's view-space distances (red channel
// of DepthTexture). HBAO: for each of four rotated directions (rotation and
// jitter from NoiseTexture), march a few steps within gRadiusParams.x metres
// and keep the highest horizon above the surface's tangent along that
// direction (taken one texel away), which is raised by gBiasParams.x, so a
// plane seen at a slant occludes nothing; the occlusion, scaled by
// gBiasParams.z, goes to red (1 = no occlusion). BLUR: a 5-tap blur along gBlurFactors.xy with the edge weight
// gBlurFactors.z.
in vec2 vTexCoord0;
out vec4 outColor;
#ifdef HBAO
layout(std140, binding = 14) uniform HbaoPixelConstants0 {
    vec4 gRadiusParams;
    vec4 gBiasParams;
    vec4 gScreenParams;
    vec4 gUvToViewParams;
    vec4 gFocalParams;
    vec2 gNearFarPlanes;
};
layout(binding = 0) uniform sampler2D DepthTexture;
layout(binding = 1) uniform sampler2D NoiseTexture;

vec3 viewPosition(vec2 uv) {
    float z = texture(DepthTexture, uv).r;
    return vec3((uv * gUvToViewParams.xy + gUvToViewParams.zw) * z, z);
}

void main() {
    vec3 p = viewPosition(vTexCoord0);
    if (p.z >= gNearFarPlanes.y * 0.999 || p.z <= 0.0) {
        outColor = vec4(1.0, 0.0, 0.0, 1.0);
        return;
    }
    vec4 noise = texture(NoiseTexture, vTexCoord0 * gScreenParams.xy / 32.0);
    float radiusPixels = min(gRadiusParams.x * gFocalParams.y * 0.5 * gScreenParams.y / p.z, gRadiusParams.w);
    float occlusion = 0.0;
    for (int d = 0; d < 4; ++d) {
        float angle = 1.5707963 * float(d);
        vec2 dir = vec2(cos(angle) * noise.x - sin(angle) * noise.y, sin(angle) * noise.x + cos(angle) * noise.y);
        vec3 t = viewPosition(vTexCoord0 + dir * gScreenParams.zw) - p;
        float tangentAngle = atan((-t.z) / max(length(t.xy), 1e-4)) + gBiasParams.x;
        float best = tan(clamp(tangentAngle, -1.5, 1.5));
        for (int s = 1; s <= 4; ++s) {
            vec2 uv = vTexCoord0 + dir * (radiusPixels * (float(s) - 1.0 + noise.z) / 4.0) * gScreenParams.zw;
            vec3 q = viewPosition(uv);
            vec3 v = q - p;
            float d2 = dot(v, v);
            if (d2 > gRadiusParams.y || d2 <= 0.0) continue;
            float tangent = (p.z - q.z) / max(length(v.xy), 1e-4);
            best = max(best, tangent);
        }
        // sin(atan(x)) = x / sqrt(1 + x * x), without two transcendentals a direction.
        occlusion += clamp(best * inversesqrt(1.0 + best * best) - sin(clamp(tangentAngle, -1.5, 1.5)), 0.0, 1.0);
    }
    outColor = vec4(clamp(1.0 - gBiasParams.z * occlusion / 16.0, 0.0, 1.0), p.z, 0.0, 1.0);
}
#endif
#ifdef BLUR
layout(std140, binding = 14) uniform HbaoBlurPixelConstants0 { vec4 gBlurFactors; };
layout(binding = 0) uniform sampler2D SourceTexture;
// Source and destination are the same size and the step is one texel, so
// every tap sits on a texel centre: fetched texels (clamped to the edge as
// the sampler does) give what the linear sampler would, for less.
vec4 tap(ivec2 p, ivec2 last) { return texelFetch(SourceTexture, clamp(p, ivec2(0), last), 0); }
void main() {
    ivec2 last = textureSize(SourceTexture, 0) - 1;
    ivec2 p = clamp(ivec2(vTexCoord0 * vec2(last + 1)), ivec2(0), last);
    ivec2 step = ivec2(gBlurFactors.x > 0.0 ? 1 : 0, gBlurFactors.y > 0.0 ? 1 : 0);
    float centre = 1.0 - 4.0 * gBlurFactors.z;
    vec4 sum = tap(p, last) * centre;
    sum += tap(p + step, last) * gBlurFactors.z;
    sum += tap(p - step, last) * gBlurFactors.z;
    sum += tap(p + 2 * step, last) * gBlurFactors.z;
    sum += tap(p - 2 * step, last) * gBlurFactors.z;
    outColor = vec4(sum.rg, 0.0, gBlurFactors.w);
}
#endif
)";

// Writes view depths into the HBAO depth target in its pass, in place of
// drawables' depth draws: a slope 10-12 m away with a block a metre and a
// half nearer in its middle, whose edges occlude the slope around it. The
// depth buffer is set nearer than the far plane where the slope is, as a
// draw would leave it; `emptyColumns` of the left edge stay as cleared, as
// where nothing is drawn (sky, water), unless `depthEverywhere` sets the
// depth buffer there too, so that the passes treat them as covered.
class KyDepthBlock : public KyGfxComposer::WorldDrawer {
public:
    // Queues one command in the HBAO layer, and just for the depth pass with the flag unset and
    // the whole scope asked for. Without an hbao pointer it queues nothing, so the drawer can be
    // registered before the pointer is known.
    void drawWorld(const KyGfxDrawParams& params, uint32_t, Scope scope) override {
        if (!params.depthPass || params.flag || scope != Scope::All || !hbao) return;
        KyGfxSort* sort = KyGfxSort::instance();
        sort->setViewportLayer(KyGfxSortViewportLayer::HBAO);
        *static_cast<const KyDepthBlock**>(sort->allocateCommandData(sizeof(KyDepthBlock*), 8)) = this;
        // The command carries a pointer to this drawer, not a copy, so the drawer must live until
        // the queue has run, and its fields are read at that time.
        sort->submitCommand(KyGfxSortTranslucencyType::Opaque, 0, [](void* data) {
            const KyDepthBlock* self = *static_cast<const KyDepthBlock**>(data);
            const KyHbao* h = self->hbao;
            // The cast gives null for a texture that is not a KyGlTexture, and then neither
            // texture nor depth buffer is touched.
            auto* texture = dynamic_cast<KyGlTexture*>(h->getDepthTexture());
            if (!texture) return;
            const int w = h->getWidth(), ht = h->getHeight();
            // Limited to the target's width, so that the scissor width w - from below cannot turn
            // negative, which OpenGL rejects.
            const int empty = std::min(self->emptyColumns, w);
            std::vector<float> depth(size_t(w) * ht);
            for (int y = 0; y < ht; ++y)
                for (int x = 0; x < w; ++x) {
                    // On an 80 x 45 target the block covers columns 27 to 52 and rows 16 to 29,
                    // since both comparisons are strict.
                    const bool block = x > w / 3 && x < 2 * w / 3 && y > ht / 3 && y < 2 * ht / 3;
                    // On 45 rows, row 20 lies at 10 + 2 * 20 / 45 = 10.89 on the slope and 9.39 in
                    // the block. Empty columns get 1.0 whatever depthEverywhere says; that flag
                    // changes the depth buffer alone.
                    depth[size_t(y) * w + x] =
                        x < empty ? 1.0f : 10.0f + 2.0f * float(y) / float(ht) - (block ? 1.5f : 0.0f);
                }
            // The upload names the texture directly and leaves the current texture bindings as
            // they were. Rows of four-byte floats meet OpenGL's default unpack alignment at any
            // width.
            glTextureSubImage2D(texture->getGlTexture(), 0, 0, 0, w, ht, GL_RED, GL_FLOAT, depth.data());
            // The clear below takes a framebuffer by name, so the one bound for this pass is asked
            // for.
            GLint framebuffer = 0;
            glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
            // A clear obeys the scissor box and the depth mask. Both are set for it here, and
            // their old values are saved because the renderer's later commands run with whatever
            // state is left.
            const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
            GLboolean depthMask = GL_TRUE;
            glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
            GLint box[4];
            glGetIntegerv(GL_SCISSOR_BOX, box);
            glEnable(GL_SCISSOR_TEST);
            const int from = self->depthEverywhere ? 0 : empty;
            // The box spans the full height, so it makes no difference that OpenGL counts rows
            // from the bottom.
            glScissor(from, 0, w - from, ht);
            glDepthMask(GL_TRUE);
            const float drawn = 0.5f;
            // The clear serves as a rectangle fill: 0.5 goes into the depth buffer inside the
            // scissor box and the stencil is set to 0, with no program or vertex data involved.
            glClearNamedFramebufferfi(GLuint(framebuffer), GL_DEPTH_STENCIL, 0, drawn, 0);
            glDepthMask(depthMask);
            glScissor(box[0], box[1], box[2], box[3]);
            if (!scissor) glDisable(GL_SCISSOR_TEST);
        });
        // The viewport layer is state of the queue, so it is put back for whatever is submitted
        // next.
        sort->setViewportLayer(KyGfxSortViewportLayer::World);
    }
    // Points into the current services, so it has to be set anew after each restart.
    const KyHbao* hbao = nullptr;
    int emptyColumns = 0;
    bool depthEverywhere = false;
};

// Target A of the HBAO renderer (occlusion, view depth) as floats.
std::vector<float> occlusionOf(const KyHbao& hbao) {
    // Returns two floats a texel, occlusion at even indices and view depth at odd ones. If the
    // texture is not an OpenGL one, the vector has the right size but holds zeros. An 80 x 45
    // target gives 7200 floats.
    auto* texture = dynamic_cast<KyGlTexture*>(hbao.getColorTexture());
    std::vector<float> texels(size_t(hbao.getWidth()) * hbao.getHeight() * 2);
    if (!texture) return texels;
    glGetTextureImage(texture->getGlTexture(), 0, GL_RG, GL_FLOAT, GLsizei(texels.size() * sizeof(float)),
                      texels.data());
    return texels;
}

// For each scale the scene is drawn with the shipped shader file and then with the reference text
// written over it, each time after a restart so that the file is loaded afresh. The settings, seed
// and depths are the same, so the shader is what differs.
TEST_F(KyComposerShadowGlTest, OcclusionAndFrameMatchTheReferenceShaders) {
    if (IsSkipped()) return;
    // The noise pattern comes from the global generator: the same seed for both.
    auto occlusionAndFrame = [&](std::vector<float>& occlusion, std::vector<uint8_t>& picture) {
        frame();
        picture = frame();
        // A failed ASSERT leaves just this lambda, with the occlusion vector still empty; the size
        // and emptiness checks further down then stop the test.
        ASSERT_NE(services->composer->getHbao(), nullptr);
        ASSERT_TRUE(services->composer->getHbao()->isEnabled());
        occlusion = occlusionOf(*services->composer->getHbao());
    };
    KyDepthBlock block;
    auto restartWithBlock = [&] {
        restart(block);
        // restart() has built a new composer, so the old pointer is dead. No frame is drawn
        // between the drawer's registration and this assignment.
        block.hbao = services->composer->getHbao();
    };
    for (bool halfScale : {true, false}) {
        SCOPED_TRACE(halfScale ? "half scale" : "full scale");
        // The second pass of the loop finds the reference shader still in the root, so the shipped
        // one is copied back. The temporary stream closes at the end of the statement, which
        // completes the file before the restart reads it.
        std::ofstream(root.path + "Data/Shaders/Glsl/Hbao.frag")
            << std::ifstream(KY_SOURCE_DIR "/data/Data/Shaders/Glsl/Hbao.frag").rdbuf();
        restartWithBlock();
        // Set after the restart because the services, and the configuration with them, are new
        // each time.
        services->config->setBool("Composer/HalfScaleHBAO", halfScale);
        services->config->notifyChanges();
        std::vector<float> shipped, reference;
        std::vector<uint8_t> shippedFrame, referenceFrame;
        occlusionAndFrame(shipped, shippedFrame);

        std::ofstream(root.path + "Data/Shaders/Glsl/Hbao.frag") << kReferenceHbaoShader;
        restartWithBlock();
        services->config->setBool("Composer/HalfScaleHBAO", halfScale);
        services->config->notifyChanges();
        occlusionAndFrame(reference, referenceFrame);

        ASSERT_EQ(shipped.size(), reference.size());
        ASSERT_FALSE(shipped.empty());
        float worst = 0.0f, darkest = 1.0f;
        // Steps by two to compare occlusion and pass over the view depth stored beside it.
        for (size_t i = 0; i < shipped.size(); i += 2) {
            worst = std::max(worst, std::abs(shipped[i] - reference[i]));
            darkest = std::min(darkest, reference[i]);
        }
        // Guards against an empty comparison: two targets without any occlusion would agree as
        // well.
        EXPECT_LT(darkest, 0.9f) << "the caster's edges occlude the ground";
        EXPECT_LE(worst, 0.01f);
        int worstPixel = 0;
        // Every fourth byte is alpha and is left out.
        for (size_t i = 0; i < shippedFrame.size(); ++i)
            if (i % 4 != 3) worstPixel = std::max(worstPixel, std::abs(int(shippedFrame[i]) - int(referenceFrame[i])));
        EXPECT_LE(worstPixel, 2);
    }
    // The block is a local variable, while the services live on until TearDown.
    services->engine->removeWorldDrawer(&block);
}

// Pixels the depth pass left empty read no occlusion and cost no resolve;
// the covered ones keep the occlusion they get when every pixel is resolved.
TEST_F(KyComposerShadowGlTest, OcclusionIsResolvedOnlyWhereTheDepthPassDrew) {
    if (IsSkipped()) return;
    KyDepthBlock block;
    constexpr int kEmpty = 40;
    auto occlusionWith = [&](bool depthEverywhere, std::vector<float>& occlusion, std::vector<uint8_t>& picture) {
        // Both runs write the same depths; they differ in whether the depth buffer marks the left
        // 40 columns as drawn.
        block.emptyColumns = kEmpty;
        block.depthEverywhere = depthEverywhere;
        restart(block);
        ASSERT_TRUE(services && services->ok);
        block.hbao = services->composer->getHbao();
        ASSERT_NE(block.hbao, nullptr);
        frame();
        picture = frame();
        ASSERT_TRUE(block.hbao->isEnabled());
        occlusion = occlusionOf(*block.hbao);
    };
    std::vector<float> covered, partly;
    std::vector<uint8_t> coveredFrame, partlyFrame;
    occlusionWith(true, covered, coveredFrame);
    // An ASSERT that fails inside the lambda does not end the test, so it is checked here.
    if (HasFatalFailure()) return;
    occlusionWith(false, partly, partlyFrame);
    if (HasFatalFailure()) return;
    services->engine->removeWorldDrawer(&block);
    ASSERT_EQ(covered.size(), partly.size());
    // The pointer belongs to the second run, whose services are still alive; the first run's
    // target is known by its copied texels.
    const int w = block.hbao->getWidth(), h = block.hbao->getHeight();
    ASSERT_EQ(covered.size(), size_t(w) * h * 2);
    // The two blurs reach four texels on each side of a covered pixel.
    constexpr int kReach = 4;
    // Columns 40 to 43 are in neither comparison. Each blur reaches two texels and there are two
    // blurs in a row, so empty neighbours may change those columns.
    float worstEmpty = 0.0f, worstCovered = 0.0f, darkest = 1.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = (size_t(y) * w + x) * 2;
            darkest = std::min(darkest, partly[i]);
            // The empty side gets no such margin: columns 36 to 39 lie within the blur's reach of
            // drawn ones and must still read exactly 1.
            if (x < kEmpty)
                worstEmpty = std::max(worstEmpty, std::abs(partly[i] - 1.0f));
            else if (x >= kEmpty + kReach)
                worstCovered = std::max(worstCovered, std::abs(partly[i] - covered[i]));
        }
    EXPECT_EQ(worstEmpty, 0.0f) << "an empty pixel is open";
    EXPECT_LE(worstCovered, 0.001f);
    EXPECT_LT(darkest, 0.9f) << "the block's edges still occlude the slope";
    // The receiver's picture is the same wherever the occlusion is.
    int worstPixel = 0;
    for (size_t i = 0; i < partlyFrame.size(); ++i) {
        // Byte 29120 belongs to pixel 7280, which is column 7280 % 160 = 80.
        const int x = int((i / 4) % kWidth);
        if (i % 4 != 3 && x >= kEmpty + kReach)
            worstPixel = std::max(worstPixel, std::abs(int(partlyFrame[i]) - int(coveredFrame[i])));
    }
    EXPECT_LE(worstPixel, 2);
}

}  // namespace
