/*
 * Turns the points of a trail into a camera-facing or axis-aligned triangle strip. On the main
 * thread, submit copies the points behind a header into one sort command and picks the material
 * and the translucency queue. On the render thread, drawCommand unpacks that block and draw binds
 * the textures and constants, has buildVertices fill the scratch block and issues the strip. The
 * materials and shader indices that both sides read are set by init and cleared by release, and
 * the soft or hard choice travels in the header.
 */
#include "KyPfxTrailShader.h"

#include "KyAssetFactory.h"
#include "KyCamera.h"
#include "KyConfigManager.h"
#include "KyGfx.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxSortMaterial.h"
#include "KyGfxSortMaterialDesc.h"
#include "KyGfxUtil.h"
#include "KyLog.h"
#include "KyPfxQuadShader.h"
#include "KyPfxSystemInstance.h"
#include "KyPfxTrailParticle.h"
#include "KyPfxTrailPattern.h"
#include "KyPfxTrailPatternInstance.h"
#include "KyPipelineState.h"
#include "KyShaderAsset.h"
#include "KyShaderProgram.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyVertexDeclaration.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr const char* kPfxTrailSoftParticlesKey = "Effects/SoftParticles";

// The elements must match Vertex in order and size: 12 bytes of position, 8 of texture coordinate
// and 4 of colour make the 24 of kVertexBytes.
KyVertexDeclarationParams pfxTrailLayout() {
    KyVertexDeclarationParams p;
    p.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    p.addElement(0, KyGfxVertexElementType::Float2, KyGfxVertexUsage::TexCoord, 0);
    p.addElement(0, KyGfxVertexElementType::UByte4N, KyGfxVertexUsage::Color, 0);
    return p;
}

// The blending of the particle quads: source × source alpha plus the
// destination (additive) or the destination × (1 − source alpha) (modulate).
KyPipelineStateParams pfxTrailBlend(int blendMode) {
    KyPipelineStateParams p;
    p.blendOn = 1;
    p.srcBlend = KyGfxBlendMode::SrcAlpha;
    p.dstBlend = blendMode == KyPfxTrailPattern::kModulate ? KyGfxBlendMode::InvSrcAlpha : KyGfxBlendMode::One;
    p.colorWrite = 1;
    return p;
}

KyGfxSortTranslucencyType pfxTrailTranslucency(const KyPfxTrailPattern& pattern) {
    using T = KyGfxSortTranslucencyType;
    const bool modulate = pattern.getBlendMode() == KyPfxTrailPattern::kModulate;
    // getSorting maps unknown values to kAboveWater, so the return after the switch covers them as
    // well.
    switch (pattern.getSorting()) {
    case KyPfxTrailPattern::kBelowWater: return modulate ? T::ModulateBelowWater : T::AdditiveBelowWater;
    case KyPfxTrailPattern::kUi: return modulate ? T::UiModulate : T::UiAdditive;
    case KyPfxTrailPattern::kAboveWater: break;
    }
    return modulate ? T::ModulateAboveWater : T::AdditiveAboveWater;
}

uint8_t pfxTrailByte(float v) {
    const float b = v * 255.0f + 0.5f;
    // The negated test sends NaN to 0 along with the negatives, ahead of the cast. An input of 0.5
    // gives 127.5 + 0.5 and so 128.
    if (!(b > 0.0f)) return 0;
    return b >= 255.0f ? 255 : uint8_t(b);
}

KyVector3 pfxTrailVec(const float v[3]) { return {v[0], v[1], v[2]}; }

void pfxTrailReleaseMaterials(KyGfxSortMaterial* materials[2]) {
    KyGfxSort* sort = KyGfxSort::instance();
    for (int blend = 0; blend < 2; ++blend) {
        if (materials[blend] && sort) sort->releaseMaterial(materials[blend]);
        // Cleared even when there is no sort queue, so a second call finds nothing to release.
        materials[blend] = nullptr;
    }
}

// The additive and modulate materials on a trail shader; false (none kept)
// when it cannot be made.
bool pfxTrailMakeMaterials(KyShaderAsset* asset, KyGfxSortMaterial* out[2]) {
    KyGfx* gfx = KyGfx::instance();
    KyGfxSort* sort = KyGfxSort::instance();
    // A missing asset, program or declaration skips the loop below and ends in the failure return.
    // The device and the queue are not tested here; init does that before calling.
    KyShaderProgram* program = asset ? asset->getProgram() : nullptr;
    KyVertexDeclaration* declaration = program ? gfx->createVertexDeclaration(pfxTrailLayout(), program) : nullptr;
    for (int blend = 0; declaration && blend < 2; ++blend) {
        // The loop index doubles as the BlendMode value, so slot 0 is additive and slot 1
        // modulate.
        KyPipelineState* pipeline = gfx->createPipelineState(program, declaration, pfxTrailBlend(blend));
        if (!pipeline) break;
        out[blend] = sort->createMaterial(pipeline, KyGfxSortMaterialDesc());
        pipeline->removeRef();
    }
    if (declaration) declaration->removeRef();
    // Both or none: a single material is released again, which is why isLoaded and isHardLoaded
    // can look at slot 0 alone.
    if (out[0] && out[1]) return true;
    pfxTrailReleaseMaterials(out);
    return false;
}

// sin² of the angle below which a direction counts as along the view.
constexpr float kPfxTrailParallel = 1e-12f;
}  // namespace

KyPfxTrailShader::KyPfxTrailShader() {
    KyConfigManager* config = KyConfigManager::instance();
    if (!config) return;
    if (const bool* soft = config->findBool(kPfxTrailSoftParticlesKey)) m_softParticles = *soft;
    // The handler captures this, so the destructor has to remove it before the object goes away.
    // Without a config manager, soft particles stay off.
    config->addBoolHandler(kPfxTrailSoftParticlesKey, this, [this](bool on) { m_softParticles = on; });
}

KyPfxTrailShader::~KyPfxTrailShader() {
    release();
    if (KyConfigManager* config = KyConfigManager::instance())
        config->removeBoolHandler(kPfxTrailSoftParticlesKey, this);
}

bool KyPfxTrailShader::init() {
    // Starts from an empty state, so init can be called again without leaking the earlier
    // materials.
    release();
    KyAssetFactory* factory = KyAssetFactory::instance();
    KyGfx* gfx = KyGfx::instance();
    KyGfxSort* sort = KyGfxSort::instance();
    if (!gfx || !sort || !factory) return true;
    // As for the quads: a run without any listed shader draws no particles.
    if (factory->getAssetNames<KyShaderAsset>().empty()) return true;
    KyShaderAsset* asset = factory->createAsset<KyShaderAsset>(kShaderAsset);
    if (!asset) {
        kyLog("KyPfxTrailShader: the trail shader %s is missing\n", kShaderAsset);
        return false;
    }
    pfxTrailMakeMaterials(asset, m_materials);
    factory->releaseAsset(asset);
    // The program is reached through the material, as the asset has just been released.
    KyShaderProgram* p = m_materials[0] && m_materials[1] ? m_materials[0]->getProgram() : nullptr;
    m_colorTexture = p ? p->getSamplerIndexByName("gColorTexture") : -1;
    // Missing materials and a missing sampler both show up as a negative index, so one test covers
    // the two failures.
    if (m_colorTexture < 0) {
        kyLog("KyPfxTrailShader: the trail shader %s cannot be used\n", kShaderAsset);
        release();
        return false;
    }
    m_softnessEnabled = p->getConstantByName("gSoftnessEnabled");
    // Softness is optional in the shader. Without this constant the other softness members stay
    // unset, and draw skips its whole softness block.
    if (m_softnessEnabled) {
        m_softnessAmount = p->getConstantByName("gSoftnessAmount");
        m_screenSize = p->getConstantByName("gScreenSize");
        m_depthTexture = p->getSamplerIndexByName("gDepthTexture");
    }
    if (!factory->doesAssetExist<KyShaderAsset>(kHardShaderAsset)) return true;
    KyShaderAsset* hard = factory->createAsset<KyShaderAsset>(kHardShaderAsset);
    if (hard) pfxTrailMakeMaterials(hard, m_hardMaterials);
    if (hard) factory->releaseAsset(hard);
    KyShaderProgram* h = m_hardMaterials[0] ? m_hardMaterials[0]->getProgram() : nullptr;
    m_hardColorTexture = h ? h->getSamplerIndexByName("gColorTexture") : -1;
    // The twin must have the colour sampler and must not have the softness switch. Failing this
    // drops the twin alone, and init still succeeds. A non-negative index implies that h is not
    // null, so the second test can use it.
    if (m_hardColorTexture < 0 || h->getConstantByName("gSoftnessEnabled")) {
        kyLog("KyPfxTrailShader: the trail shader %s cannot be used\n", kHardShaderAsset);
        pfxTrailReleaseMaterials(m_hardMaterials);
        m_hardColorTexture = -1;
    }
    return true;
}

void KyPfxTrailShader::release() {
    pfxTrailReleaseMaterials(m_materials);
    pfxTrailReleaseMaterials(m_hardMaterials);
    m_colorTexture = m_hardColorTexture = -1;
    // These were looked up in the program of the materials released above, so they are dropped
    // together with them.
    m_softnessEnabled = m_softnessAmount = m_screenSize = nullptr;
    m_depthTexture = -1;
}

bool KyPfxTrailShader::isSoft(const KyPfxTrailPattern& pattern, bool softParticlesOn) {
    return pattern.getSorting() != KyPfxTrailPattern::kUi && pattern.getParams().softnessEnabled && softParticlesOn;
}

void KyPfxTrailShader::colorBytes(const float point[4], const float tint[4], uint8_t out[4]) {
    for (int c = 0; c < 4; ++c) out[c] = pfxTrailByte(point[c] * tint[c]);
}

void KyPfxTrailShader::submit(const KyGfxDrawParams& params, const KyPfxTrailPatternInstance& instance) {
    KyGfxSort* sort = KyGfxSort::instance();
    const KyCamera* camera = params.camera;
    const int32_t points = instance.getParticleCount();
    if (!sort || !camera || !isLoaded() || points < 2) return;
    const KyPfxTrailPattern& pattern = *instance.getTrailPattern();
    const KyPfxSystemInstance& system = *instance.getSystemInstance();
    // The list is newest first, so the cap cuts the oldest points: of 6,000 the newest 5,461 are
    // drawn.
    const int count = std::min<int>(points, kMaxDrawn);
    if (count < points) KyGfxUtil::countScratchPadDrop();
    const uint32_t bytes = uint32_t(sizeof(CommandHeader) + sizeof(Point) * size_t(count));
    auto* block = static_cast<uint8_t*>(sort->allocateCommandData(bytes, 16));
    if (!block) return;
    const bool soft = isSoft(pattern, m_softParticles);
    // The shader and the pattern go in as pointers, so both must outlive the queued command. The
    // soft flag is fixed here, so a later change of the setting does not reach this command.
    const CommandHeader header{this, &pattern,
                               pattern.getSpace() == KyPfxPattern::kObject ? system.getMatrix() : KyMatrix::kIdentity,
                               count, int32_t(pattern.getBlendMode()), soft};
    std::memcpy(block, &header, sizeof header);
    auto* out = reinterpret_cast<Point*>(block + sizeof(CommandHeader));
    const KyVector4& t = system.getColor();
    const float tint[4] = {t.x, t.y, t.z, t.w};
    int i = 0;
    // The limit on i keeps the writes inside the block, which has room for exactly count points.
    for (const KyPfxParticle* p = instance.getParticles().getHead(); p && i < count; p = p->getNext(), ++i) {
        const auto& q = *static_cast<const KyPfxTrailParticle*>(p);
        Point point;
        point.position[0] = q.position.x, point.position[1] = q.position.y, point.position[2] = q.position.z;
        point.axis[0] = q.ribbonAxis.x, point.axis[1] = q.ribbonAxis.y, point.axis[2] = q.ribbonAxis.z;
        point.texCoord = q.texCoord;
        const float color[4] = {q.color.x, q.color.y, q.color.z, q.color.w};
        colorBytes(color, tint, point.color);
        point.halfWidth = q.scale * 0.5f;
        std::memcpy(static_cast<void*>(out + i), &point, sizeof point);
    }

    const KyGfxSortTranslucencyType type = pfxTrailTranslucency(pattern);
    // Additive results do not depend on drawing order, so these go in without a depth. Modulated
    // strips cover what lies behind them and need sorting by distance.
    if (pattern.getBlendMode() == KyPfxTrailPattern::kAdditive) {
        sort->submitDrawCommand(type, drawnMaterial(0, soft), nullptr, &KyPfxTrailShader::drawCommand, 0.0f);
        return;
    }
    const float far = camera->getFar();
    const float distance = (instance.getAabb().getCenter() - camera->getEye()).length();
    // With a far plane of 1000, a centre 250 away gives 0.25. Anything beyond the far plane, or a
    // far plane of 0 or less, gives 1.
    const float depth = far > 0.0f ? std::fmin(distance / far, 1.0f) : 1.0f;
    sort->submitTranslucentDrawCommand(type, drawnMaterial(1, soft), nullptr, &KyPfxTrailShader::drawCommand,
                                       depth);
}

void KyPfxTrailShader::drawCommand(void* data) {
    CommandHeader header;
    // Reads the layout that submit wrote: the header first, the points directly after it. A change
    // to one side must be made to the other.
    std::memcpy(&header, data, sizeof header);
    header.shader->draw(header, reinterpret_cast<const Point*>(static_cast<uint8_t*>(data) + sizeof(CommandHeader)));
}

void KyPfxTrailShader::buildVertices(const CommandHeader& header, const Point* points, const KyVector3& eye,
                                     Vertex* out) {
    const int n = std::min<int>(header.count, kMaxDrawn);
    if (n < 1) return;
    const bool ribbon = header.pattern->getTrailType() == KyPfxTrailPattern::k3dRibbon;
    auto at = [&](int i) { return header.space.transformPoint(pfxTrailVec(points[i].position)); };
    // The unit side of every point goes first into its first vertex (zero
    // where it cannot be found); a second pass fills the gaps and writes the
    // vertices.
    int firstFound = -1;
    for (int i = 0; i < n; ++i) {
        KyVector3 side;
        if (ribbon) {
            // Object-space axes are turned into world space here; for other patterns the space is
            // identity and the axis is already in world space. It is used at the length it has,
            // unlike the 2D side.
            side = header.space.transformDirection(pfxTrailVec(points[i].axis));
        } else {
            // The direction runs between the two neighbours, and an end point stands in for its
            // missing one. With three points the differences are 1 - 0, 2 - 0 and 2 - 1.
            const KyVector3 d = at(std::min(i + 1, n - 1)) - at(std::max(i - 1, 0));
            const KyVector3 view = at(i) - eye;
            // Perpendicular to both the trail and the line of sight, which makes the flat strip
            // face the camera.
            const KyVector3 c = cross(d, view);
            const float c2 = c.lengthSquared();
            // The squared cross product equals both squared lengths times sin², so the test works
            // at any scale. Being strict, it also rejects a zero direction or view, and the finite
            // check rejects overflow and NaN.
            if (std::isfinite(c2) && c2 > kPfxTrailParallel * d.lengthSquared() * view.lengthSquared()) {
                side = c * (1.0f / std::sqrt(c2));
                if (firstFound < 0) firstFound = i;
            }
        }
        out[2 * i].x = side.x, out[2 * i].y = side.y, out[2 * i].z = side.z;
    }
    auto sideOf = [&](int i) { return KyVector3(out[2 * i].x, out[2 * i].y, out[2 * i].z); };
    // Starting from the first side found lets leading gaps borrow from ahead, while later gaps
    // repeat the last side. For the sides none, none, A, none, B the strip uses A, A, A, A, B.
    KyVector3 carried = firstFound >= 0 ? sideOf(firstFound) : KyVector3();
    for (int i = 0; i < n; ++i) {
        // Must be read before the writes below, since vertex 2 * i still holds the side and is
        // about to be overwritten.
        KyVector3 unit = sideOf(i);
        if (!ribbon) {
            if (unit.lengthSquared() > 0.0f) carried = unit;
            else unit = carried;
        }
        const Point& p = points[i];
        const KyVector3 s = unit * p.halfWidth;
        const KyVector3 c = at(i);
        const KyVector3 a = c + s, b = c - s;
        // The two vertices lie half a width to either side of the point and share its u, with v
        // running from 0 to 1 across the strip.
        out[2 * i] = Vertex{a.x, a.y, a.z, p.texCoord, 0.0f, p.color[0], p.color[1], p.color[2], p.color[3]};
        out[2 * i + 1] = Vertex{b.x, b.y, b.z, p.texCoord, 1.0f, p.color[0], p.color[1], p.color[2], p.color[3]};
    }
}

void KyPfxTrailShader::draw(const CommandHeader& header, const Point* points) const {
    KyGfx* gfx = KyGfx::instance();
    KyGfxSort* sort = KyGfxSort::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    // A command that runs after release finds no material and draws nothing.
    if (!gfx || !sort || !util || !m_materials[0]) return;
    const int n = std::min<int>(header.count, kMaxDrawn);
    if (n < 2) return;
    const KyPfxTrailPattern& pattern = *header.pattern;
    const KyPfxTrailPattern::Params& q = pattern.getParams();
    const bool soft = header.soft != 0;
    // Asks drawnMaterial, as submit does, so the program set up here is the one of the queued
    // material. Slot 0 is enough because both blend materials are built on the same program.
    const bool hard = drawnMaterial(0, soft) == m_hardMaterials[0] && m_hardMaterials[0];
    KyShaderProgram* program = (hard ? m_hardMaterials[0] : m_materials[0])->getProgram();
    KyBaseTexture* texture = pattern.getTexture() ? pattern.getTexture()->getTexture() : nullptr;
    // The sampler index belongs to the chosen program. The white texture fills in when none is
    // loaded, so a texture bound by an earlier draw is not reused.
    gfx->setTexture(hard ? m_hardColorTexture : m_colorTexture, texture ? texture : util->getWhiteTexture());
    if (program && !hard && m_softnessEnabled) {
        // Written for hard trails too, or the value from a previous soft trail would remain in the
        // program.
        program->setConstantBool(m_softnessEnabled, soft);
        if (soft) {
            int width = 0, height = 0;
            gfx->getDisplaySize(nullptr, &width, &height);
            program->setConstantFloat(m_softnessAmount, q.softnessAmount);
            program->setConstantFloat2(m_screenSize, float(width), float(height));
            if (m_depthTexture >= 0)
                gfx->setTexture(m_depthTexture, KyPfxQuadShader::sceneDepthTexture(sort->getRenderViewport()));
        }
    }
    // At the cap the vertices take 5,461 × 2 × 24 = 262,128 bytes, just under the block's 262,144.
    // Raising kMaxDrawn or enlarging Vertex would overrun it.
    auto* vertices = reinterpret_cast<Vertex*>(KyGfxUtil::getScratchPad(1));
    if (!vertices) return;
    buildVertices(header, points, sort->getRenderCamera().getEye(), vertices);
    const bool ribbon = pattern.getTrailType() == KyPfxTrailPattern::k3dRibbon;
    // A ribbon follows its own axis and can show either face, so culling is off for this draw and
    // set back to Back afterwards for the draws that follow.
    if (ribbon) gfx->setCullMode(KyGfxCullMode::None);
    // A strip of 2 * n vertices holds 2 * n - 2 triangles, so two points make 2.
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, uint32_t(2 * n - 2), vertices);
    if (ribbon) gfx->setCullMode(KyGfxCullMode::Back);
}
