/*
 * Turns live quad particles into translucent draw commands and, when those run, into vertices.
 * submit counts the visible particles, copies them behind a header into memory taken from
 * KyGfxSort and queues drawCommand; that unpacks the block, and draw builds four vertices per quad
 * for a single indexed draw. The particles are snapshots, but the header holds the pattern and
 * this shader by pointer, so both must outlive the queued command. Materials come from init, and
 * submit returns early while isLoaded is false.
 */
#include "KyPfxQuadShader.h"

#include "KyAssetFactory.h"
#include "KyConfigManager.h"
#include "KyFastTrig.h"
#include "KyGfx.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxSortMaterial.h"
#include "KyGfxSortMaterialDesc.h"
#include "KyGfxUtil.h"
#include "KyLog.h"
#include "KyPfxQuadParticle.h"
#include "KyPfxQuadPattern.h"
#include "KyPfxQuadPatternInstance.h"
#include "KyPfxSystemInstance.h"
#include "KyPipelineState.h"
#include "KyShaderAsset.h"
#include "KyShaderProgram.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyVertexDeclaration.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The position in the table is the number flavourOf computes: 1 for fog, 2 for tile, 4 for clip,
// added together. Reordering the names would select the wrong shader.
const char* const KyPfxQuadShader::kFlavourAssets[kFlavourCount] = {
    "Pfx/Quad/Simple", "Pfx/Quad/Fog",     "Pfx/Quad/Tile",     "Pfx/Quad/TileFog",
    "Pfx/Quad/Clip",   "Pfx/Quad/ClipFog", "Pfx/Quad/ClipTile", "Pfx/Quad/ClipTileFog",
};

// Same order as the table above, since both are indexed by the same flavour number.
const char* const KyPfxQuadShader::kHardFlavourAssets[kFlavourCount] = {
    "Pfx/Quad/SimpleHard", "Pfx/Quad/FogHard",     "Pfx/Quad/TileHard",     "Pfx/Quad/TileFogHard",
    "Pfx/Quad/ClipHard",   "Pfx/Quad/ClipFogHard", "Pfx/Quad/ClipTileHard", "Pfx/Quad/ClipTileFogHard",
};

namespace {
constexpr const char* kPfxSoftParticlesKey = "Effects/SoftParticles";

// The element order has to match Vertex as buildVertices fills it: three position floats, four
// colour bytes, then the texture and tile coordinates packed into one Float4.
KyVertexDeclarationParams pfxQuadLayout() {
    KyVertexDeclarationParams p;
    p.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    p.addElement(0, KyGfxVertexElementType::UByte4N, KyGfxVertexUsage::Color, 0);
    p.addElement(0, KyGfxVertexElementType::Float4, KyGfxVertexUsage::TexCoord, 0);
    return p;
}

// Blending on, colour writes on: source × source alpha plus the destination
// (additive) or the destination × (1 − source alpha) (modulate).
KyPipelineStateParams pfxQuadBlend(int blendMode) {
    KyPipelineStateParams p;
    p.blendOn = 1;
    p.srcBlend = KyGfxBlendMode::SrcAlpha;
    p.dstBlend = blendMode == KyPfxQuadPattern::kModulate ? KyGfxBlendMode::InvSrcAlpha : KyGfxBlendMode::One;
    p.colorWrite = 1;
    return p;
}

// getSorting has already mapped unknown values to above water, so the fall-through after the
// switch covers them too.
KyGfxSortTranslucencyType pfxQuadTranslucency(const KyPfxQuadPattern& pattern) {
    using T = KyGfxSortTranslucencyType;
    const bool modulate = pattern.getBlendMode() == KyPfxQuadPattern::kModulate;
    switch (pattern.getSorting()) {
    case KyPfxQuadPattern::kBelowWater: return modulate ? T::ModulateBelowWater : T::AdditiveBelowWater;
    case KyPfxQuadPattern::kUi: return modulate ? T::UiModulate : T::UiAdditive;
    case KyPfxQuadPattern::kAboveWater: break;
    }
    return modulate ? T::ModulateAboveWater : T::AdditiveAboveWater;
}

// Adding 0.5 before truncation rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1
// gives 255.
uint8_t pfxColorByte(float value) { return uint8_t(int(value * 255.0f + 0.5f)); }

KyBaseTexture* pfxTextureOf(const KyTextureAsset* asset) { return asset ? asset->getTexture() : nullptr; }

// Resetting the flavour afterwards makes a second release harmless, because the material pointers
// are then null.
void pfxQuadReleaseFlavour(KyPfxQuadShader::Flavour& f) {
    KyGfxSort* sort = KyGfxSort::instance();
    for (KyGfxSortMaterial* m : f.materials)
        if (m && sort) sort->releaseMaterial(m);
    f = KyPfxQuadShader::Flavour();
}
}  // namespace

KyPfxQuadShader::KyPfxQuadShader() {
    KyConfigManager* config = KyConfigManager::instance();
    if (!config) return;
    if (const bool* soft = config->findBool(kPfxSoftParticlesKey)) m_softParticles = *soft;
    // The handler captures this, so the destructor has to remove it; the same key and owner
    // identify it there.
    config->addBoolHandler(kPfxSoftParticlesKey, this, [this](bool on) { m_softParticles = on; });
}

KyPfxQuadShader::~KyPfxQuadShader() {
    release();
    if (KyConfigManager* config = KyConfigManager::instance()) config->removeBoolHandler(kPfxSoftParticlesKey, this);
}

// Returns true without loading anything when the graphics, sorter or asset singletons are missing.
// Releasing first lets a repeated init replace the old materials instead of losing them.
bool KyPfxQuadShader::init() {
    release();
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!KyGfx::instance() || !KyGfxSort::instance() || !factory) return true;
    // A run without content (no shader listed at all) draws no particles;
    // content that lists shaders must hold all eight flavours.
    if (factory->getAssetNames<KyShaderAsset>().empty()) return true;
    if (KyGfxUtil* util = KyGfxUtil::instance()) util->ensureQuadIndices(kMaxDrawn);
    for (int i = 0; i < kFlavourCount; ++i) {
        if (loadFlavour(kFlavourAssets[i], m_flavours[i])) continue;
        kyLog("KyPfxQuadShader: the particle shader %s cannot be used\n", kFlavourAssets[i]);
        release();
        return false;
    }
    for (int i = 0; i < kFlavourCount; ++i) {
        // Hard flavours are optional: a missing one is skipped, and an unusable one is logged and
        // emptied without failing init. One that still has the softness constant is refused as
        // well.
        if (!factory->doesAssetExist<KyShaderAsset>(kHardFlavourAssets[i])) continue;
        Flavour& hard = m_hardFlavours[i];
        if (!loadFlavour(kHardFlavourAssets[i], hard) || hard.softnessEnabled) {
            kyLog("KyPfxQuadShader: the particle shader %s cannot be used\n", kHardFlavourAssets[i]);
            pfxQuadReleaseFlavour(hard);
        }
    }
    return true;
}

// On failure the flavour may be left half filled; init then releases it, so another caller would
// have to do the same.
bool KyPfxQuadShader::loadFlavour(const char* assetName, Flavour& f) {
    KyAssetFactory* factory = KyAssetFactory::instance();
    KyShaderAsset* asset = factory->createAsset<KyShaderAsset>(assetName);
    if (!asset) return false;
    KyShaderProgram* program = asset->getProgram();
    KyVertexDeclaration* declaration = program ? KyGfx::instance()->createVertexDeclaration(pfxQuadLayout(), program)
                                               : nullptr;
    // The loop index is the blend mode value, 0 additive and 1 modulate, and submit picks
    // materials by the same numbers.
    for (int blend = 0; declaration && blend < 2; ++blend) {
        KyPipelineState* pipeline = KyGfx::instance()->createPipelineState(program, declaration, pfxQuadBlend(blend));
        if (!pipeline) break;
        f.materials[blend] = KyGfxSort::instance()->createMaterial(pipeline, KyGfxSortMaterialDesc());
        pipeline->removeRef();
    }
    if (declaration) declaration->removeRef();
    factory->releaseAsset(asset);
    if (!f.materials[0] || !f.materials[1]) return false;
    // The asset has been released by now, so the program is fetched again through the material.
    KyShaderProgram* p = f.materials[0]->getProgram();
    if (!p) return false;
    f.colorTexture = p->getSamplerIndexByName("gColorTexture");
    // The colour sampler is the one required input. The clip constant, tile sampler and softness
    // inputs may be absent, and draw tests for them.
    if (f.colorTexture < 0) return false;
    f.clipThreshold = p->getConstantByName("gClipThreshold");
    f.tileTexture = p->getSamplerIndexByName("gTileTexture");
    f.softnessEnabled = p->getConstantByName("gSoftnessEnabled");
    if (f.softnessEnabled) {
        f.softnessAmount = p->getConstantByName("gSoftnessAmount");
        f.screenSize = p->getConstantByName("gScreenSize");
        f.depthTexture = p->getSamplerIndexByName("gDepthTexture");
    }
    return true;
}

void KyPfxQuadShader::release() {
    for (Flavour& f : m_flavours) pfxQuadReleaseFlavour(f);
    for (Flavour& f : m_hardFlavours) pfxQuadReleaseFlavour(f);
}

// For example, a clip threshold of 0.5 with a loaded tile texture and no fog gives 4 + 2 + 0 = 6,
// the ClipTile entry. A tile texture that is named but not loaded counts as none.
int KyPfxQuadShader::flavourOf(const KyPfxQuadPattern& pattern) {
    const bool tile = pfxTextureOf(pattern.getTileTexture()) != nullptr;
    return (pattern.getParams().clipThreshold > 0.0f ? 4 : 0) + (tile ? 2 : 0) + (pattern.getParams().fogEnabled ? 1 : 0);
}

// With a null out it only counts; otherwise out needs room for max records. The list runs from
// newest to oldest, so when max is reached it is the older particles that are left out.
int KyPfxQuadShader::collect(const KyCamera& camera, const KyPfxQuadPatternInstance& instance,
                             KyPfxQuadParticle* out, int max) {
    const KyPfxQuadPattern::Params& q = instance.getQuadPattern()->getParams();
    const KyMatrix space = spaceOf(instance);
    const KyVector3 eye = camera.getEye();
    const KyVector3 forward = (camera.getTarget() - eye).normalized();
    const float fadeRange = q.nearFadeMax - q.nearFadeMin;
    int count = 0;
    for (const KyPfxParticle* p = instance.getParticles().getHead(); p && count < max; p = p->getNext()) {
        // The depth along the view direction becomes the fade factor: with a range of 2 to 4, a
        // particle 3 in front of the eye gives (3 - 2) / 2 = 0.5.
        const float e = (dot(forward, space.transformPoint(p->position) - eye) - q.nearFadeMin) / fadeRange;
        // Written as a negation so that NaN is dropped too, as when the fade range is 0 and the
        // particle lies exactly at the minimum.
        if (!(e > 0.0f)) continue;
        if (out) {
            std::memcpy(static_cast<void*>(out + count), static_cast<const void*>(p), sizeof(KyPfxQuadParticle));
            // Only the copy is faded; the live particle keeps its alpha, and another camera can
            // apply its own fade.
            out[count].color.w *= std::fmin(e, 1.0f);
        }
        ++count;
    }
    return count;
}

KyMatrix KyPfxQuadShader::spaceOf(const KyPfxQuadPatternInstance& instance) {
    return instance.getPattern()->getSpace() == KyPfxPattern::kObject ? instance.getSystemInstance()->getMatrix()
                                                                       : KyMatrix::kIdentity;
}

// UI quads are never soft, whatever the pattern and the configuration say.
bool KyPfxQuadShader::isSoft(const KyPfxQuadPattern& pattern, bool softParticlesOn) {
    return pattern.getSorting() != KyPfxQuadPattern::kUi && softParticlesOn && pattern.getParams().softnessEnabled;
}

void KyPfxQuadShader::submit(const KyGfxDrawParams& params, const KyPfxQuadPatternInstance& instance) {
    KyGfxSort* sort = KyGfxSort::instance();
    const KyCamera* camera = params.camera;
    if (!sort || !camera || !isLoaded()) return;
    // Particles past the drawn count would be copied only to be dropped.
    const int count = collect(*camera, instance, nullptr, kMaxDrawn);
    if (count == kMaxDrawn && instance.getParticleCount() > kMaxDrawn) KyGfxUtil::countScratchPadDrop();
    if (count == 0) return;
    const KyPfxQuadPattern& pattern = *instance.getQuadPattern();
    const KyPfxSystemInstance& system = *instance.getSystemInstance();
    const uint32_t bytes = uint32_t(sizeof(CommandHeader) + sizeof(KyPfxQuadParticle) * size_t(count));
    auto* block = static_cast<uint8_t*>(sort->allocateCommandData(bytes, 16));
    if (!block) return;
    // The choice is stored in the header so that draw selects the same flavour as the material
    // queued here, even if the setting changes in between.
    const bool soft = isSoft(pattern, m_softParticles);
    const CommandHeader header{this,           flavourOf(pattern), count, &pattern, spaceOf(instance),
                               system.getColor(), system.getScale(), int32_t(pattern.getBlendMode()), soft};
    std::memcpy(block, &header, sizeof header);
    collect(*camera, instance, reinterpret_cast<KyPfxQuadParticle*>(block + sizeof(CommandHeader)), count);

    const KyGfxSortTranslucencyType type = pfxQuadTranslucency(pattern);
    const Flavour& flavour = drawnFlavour(header.flavour, soft);
    // Additive blending gives the same sum in whatever order the quads are drawn, so these
    // commands need no depth.
    if (pattern.getBlendMode() == KyPfxQuadPattern::kAdditive) {
        sort->submitDrawCommand(type, flavour.materials[0], nullptr, &KyPfxQuadShader::drawCommand, 0.0f);
        return;
    }
    const float far = camera->getFar();
    // Modulate depends on order, so the whole instance is sorted by the distance to the centre of
    // its bounds, as a fraction of the far plane: 250 of 1000 gives 0.25. Its own particles are
    // not sorted against each other.
    const float distance = (instance.getAabb().getCenter() - camera->getEye()).length();
    const float depth = far > 0.0f ? std::fmin(distance / far, 1.0f) : 1.0f;
    sort->submitTranslucentDrawCommand(type, flavour.materials[1], nullptr, &KyPfxQuadShader::drawCommand, depth);
}

// Expects the layout submit wrote: the header, then the particles directly after it at
// sizeof(CommandHeader).
void KyPfxQuadShader::drawCommand(void* data) {
    CommandHeader header;
    std::memcpy(&header, data, sizeof header);
    header.shader->draw(header,
                        reinterpret_cast<const KyPfxQuadParticle*>(static_cast<uint8_t*>(data) + sizeof(CommandHeader)));
}

// Builds the quad axes so that right stays horizontal and camera roll does not tilt the quads.
// Looking along +Y with up +Z gives right = +X and up = +Z; the sign s keeps them the right way
// round for an upside-down camera.
void KyPfxQuadShader::quadAxes(const KyMatrix& cameraTransform, KyVector3& right, KyVector3& up) {
    const KyVector3 forward = cameraTransform.getRow(1);
    const KyVector3 cameraUp = cameraTransform.getRow(2);
    if (std::fabs(cameraUp.z) > 0.001f) {
        const float s = cameraUp.z > 0.0f ? 1.0f : -1.0f;
        right = cross(forward, KyVector3(0.0f, 0.0f, s)).normalized();
        up = cross(right, forward);
        return;
    }
    // With the camera's up axis nearly horizontal, as when looking straight down, the cross
    // product with world Z could vanish, so the camera's own axes are used.
    right = cameraTransform.getRow(0);
    up = cameraUp;
}

void KyPfxQuadShader::buildVertices(const CommandHeader& header, const KyPfxQuadParticle& particle,
                                    const KyVector3& right, const KyVector3& up, const KyVector3& normal,
                                    Vertex* out) {
    const KyPfxQuadPattern::Params& q = header.pattern->getParams();
    const KySinCos sc = fastSinCos(particle.rotation);
    // The two axes are turned together by the particle's rotation and stay perpendicular; at a
    // quarter turn a becomes up and b becomes minus right.
    const KyVector3 a = right * sc.cos + up * sc.sin;
    const KyVector3 b = up * sc.cos - right * sc.sin;
    const KyVector3 v = header.space.transformDirection(particle.velocity);
    // Removing the part along the view normal leaves the velocity as seen on screen, so motion
    // straight towards the camera causes no stretch.
    const KyVector3 across = v - normal * dot(v, normal);
    // A nearly zero vector is left as it is, since normalising it would divide by almost nothing.
    const KyVector3 direction = across.lengthSquared() > 1.1920929e-7f ? across.normalized() : across;
    const KyVector3 at = header.space.transformPoint(particle.position);
    const float size = particle.scale * header.scale;
    const KyVector4& c = particle.color;
    const KyVector4& t = header.color;
    const uint8_t r = pfxColorByte(c.x * t.x), g = pfxColorByte(c.y * t.y), bl = pfxColorByte(c.z * t.z);
    const uint8_t alpha = pfxColorByte(std::fmin(c.w * t.w, 1.0f));
    // A loop time of 0 or less would make the scroll NaN: the scroll then
    // stands still.
    const float loop = q.tileScrollLoopTime > 0.0f ? std::fmod(particle.age, q.tileScrollLoopTime) : 0.0f;
    const float scrollU = loop * q.tileScrollSpeedU + particle.tileOffsetU;
    const float scrollV = loop * q.tileScrollSpeedV + particle.tileOffsetV;
    // The flip-book; a count below 1 would divide by zero, so it counts as 1.
    const int columns = std::max(q.stepCountU, 1), rows = std::max(q.stepCountV, 1);
    // The flip-book runs left to right and then down the rows. With 4 columns and 2 rows, frame 5
    // is column 1 of row 1, giving cellU = 0.25 and cellV = 0, while frame 0 starts at cellV =
    // 0.5.
    const float framePosition = particle.age * q.stepRate;
    // Converting a non-finite or out-of-range float to int is undefined, so such positions show
    // frame 0.
    const int frame = std::isfinite(framePosition) && std::fabs(framePosition) < 1e9f ? int(framePosition) : 0;
    // The remainder of a negative frame is negative in C++; adding the count and taking it again
    // wraps frame -1 of 4 columns to column 3.
    const int column = ((frame % columns) + columns) % columns;
    const int row = (((frame / columns) % rows) + rows) % rows;
    const float cellU = float(column) / float(columns);
    const float cellV = float(rows - 1 - row) / float(rows);
    static constexpr float kCorners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    static constexpr float kSteps[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int k = 0; k < 4; ++k) {
        const float ox = (kCorners[k][0] + q.centerOffset.x) * size;
        const float oy = (kCorners[k][1] + q.centerOffset.y) * size;
        const KyVector3 o = a * ox + b * oy;
        // Corners ahead of the centre move forwards and those behind move back. At a screen speed
        // of 2 with a directional stretch of 0.5, a corner 1 ahead moves by 2 * 1 * 0.5 = 1. Max
        // Stretch must not be negative, as std::clamp needs ordered bounds.
        const float stretch =
            std::clamp(dot(across, o) * particle.directionalStretch, -q.maxStretch, q.maxStretch);
        KyVector3 d = o + direction * stretch;
        // Scales only the corner offset, after the stretch, so the particle's position stays where
        // it is.
        d.z *= particle.worldScaleZ;
        const KyVector3 p = at + d;
        const float u = cellU + kSteps[k][0] / float(columns);
        const float w = cellV + kSteps[k][1] / float(rows);
        out[k] = Vertex{p.x, p.y, p.z, r, g, bl, alpha, u, w, (scrollU + u) * q.tileScale, (scrollV + w) * q.tileScale};
    }
}

// Uses the camera of the render pass for the quad axes, whereas the near fade was already applied
// to the copied alpha at submit time.
void KyPfxQuadShader::draw(const CommandHeader& header, const KyPfxQuadParticle* particles) const {
    KyGfx* gfx = KyGfx::instance();
    KyGfxSort* sort = KyGfxSort::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!gfx || !sort || !util) return;
    const Flavour& f = drawnFlavour(header.flavour, header.soft != 0);
    KyShaderProgram* program = f.materials[0] ? f.materials[0]->getProgram() : nullptr;
    const KyPfxQuadPattern& pattern = *header.pattern;
    const KyPfxQuadPattern::Params& q = pattern.getParams();
    if (program && f.clipThreshold) program->setConstantFloat(f.clipThreshold, q.clipThreshold);
    gfx->setTexture(f.colorTexture, pfxTextureOf(pattern.getTexture()));
    if (f.tileTexture >= 0) gfx->setTexture(f.tileTexture, pfxTextureOf(pattern.getTileTexture()));
    if (program && f.softnessEnabled) {
        const bool soft = header.soft != 0;
        // Set in both cases, because a flavour with this constant can also be drawn hard and would
        // otherwise keep the value of the previous draw.
        program->setConstantBool(f.softnessEnabled, soft);
        if (soft) {
            int width = 0, height = 0;
            gfx->getDisplaySize(nullptr, &width, &height);
            program->setConstantFloat(f.softnessAmount, q.softnessAmount);
            program->setConstantFloat2(f.screenSize, float(width), float(height));
            if (f.depthTexture >= 0) gfx->setTexture(f.depthTexture, sceneDepthTexture(sort->getRenderViewport()));
        }
    }
    KyVector3 right, up;
    const KyMatrix& cameraTransform = sort->getRenderCamera().getCameraTransform();
    quadAxes(cameraTransform, right, up);
    const KyVector3 normal = -cameraTransform.getRow(1);
    const int count = std::min<int>(header.count, kMaxDrawn);
    // Four vertices are written per particle, so the pad must hold 4 * kMaxDrawn of them.
    auto* vertices = reinterpret_cast<Vertex*>(KyGfxUtil::getScratchPad(1));
    const uint16_t* indices = util->getQuadIndices(count);
    if (!vertices || !indices) return;
    for (int i = 0; i < count; ++i) buildVertices(header, particles[i], right, up, normal, vertices + 4 * i);
    // Each quad is two triangles over its four vertices: 10 particles make 40 vertices and 20
    // triangles.
    gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::TriangleList, uint32_t(4 * count), uint32_t(2 * count), indices,
                                vertices);
}
