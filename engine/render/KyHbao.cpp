/*
 * Queues and runs an ambient-occlusion pass over the scene's depth. On the main thread, configure
 * owns the size-dependent targets and draw queues two commands that bracket the scene's depth
 * draws. On the drawing thread the first binds the depth target, and the second computes occlusion
 * into target A and blurs it by way of target B. Scene programs pick up the result through
 * applyHbaoConstants. Queued commands hold a plain pointer to the object, so targets and object
 * may go only after a queue flush.
 */
#include "KyHbao.h"

#include "KyCamera.h"
#include "KyDepthRenderTarget.h"
#include "KyDepthStencilState.h"
#include "KyFxRenderTarget.h"
#include "KyGfx.h"
#include "KyGfxComposer.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyLog.h"
#include "KyPipelineState.h"
#include "KyPostProcess.h"
#include "KyRand.h"
#include "KyShaderProgram.h"
#include "KyTexture.h"

#include <algorithm>
#include <cmath>

namespace {
using VpLayer = KyGfxSortViewportLayer;
using Translucency = KyGfxSortTranslucencyType;
constexpr float kPi = 3.14159265358979f;

struct KyHbaoCommand {
    const KyHbao* hbao;
};

KyTexture* whiteTexture() {
    const KyGfxUtil* util = KyGfxUtil::instance();
    return util ? util->getWhiteTexture() : nullptr;
}

// Rounds to the nearest step, halves away from zero, by flooring the magnitude and putting the
// sign back: 0.5 gives 16383.5 and so 16384, -0.5 gives -16384. The input must lie in -1 to 1, as
// nothing clamps it before the narrowing.
int16_t signedNorm(float v) {
    const float s = v * 32767.0f;
    return int16_t(s < 0.0f ? -std::floor(-s + 0.5f) : std::floor(s + 0.5f));
}

// The resolve's quads lie on the far plane (their vertex stage), so the
// test passes only where the depth pass drew something nearer.
void drawQuad(KyDepthStencilState* coveredOnly) {
    if (KyGfxComposer* composer = KyGfxComposer::instance())
        composer->getPostProcess().drawFullScreenQuad(coveredOnly);
}

// Red 1: no occlusion; green: the cleared depth target's view depth.
const KyColor kOpen(255, 255, 0, 255);
}  // namespace

void KyHbao::makeNoise(int16_t texels[kNoiseSize * kNoiseSize * 4]) {
    KyRand& rand = KyRand::global();
    // Each texel takes two numbers, in separate statements so that r1 is drawn before r2; the
    // whole texture moves the global generator on by 2048 draws.
    for (int i = 0; i < kNoiseSize * kNoiseSize; ++i) {
        const float r1 = rand.rand();
        const float r2 = rand.rand();
        // With r1 = 0.5 the angle is π/8, stored as 30273 for its cosine and 12539 for its sine.
        const float theta = r1 * kPi / 4.0f;
        texels[i * 4 + 0] = signedNorm(std::cos(theta));
        texels[i * 4 + 1] = signedNorm(std::sin(theta));
        texels[i * 4 + 2] = signedNorm(r2);
        texels[i * 4 + 3] = 0;
    }
}

KyHbao::KyHbao() {
    KyGfx* gfx = KyGfx::instance();
    // Without a device the pointers stay null; draw then stops at its target check and resolve at
    // hasPipelines.
    if (!gfx) return;
    m_hbaoPipeline = KyPostProcess::createPostProcessPipeline("PostProcess/HBAO");
    m_blurPipeline = KyPostProcess::createPostProcessPipeline("PostProcess/HBAOBlur");
    if (!m_hbaoPipeline || !m_blurPipeline) kyLog("HBAO shaders PostProcess/HBAO and PostProcess/HBAOBlur are missing\n");
    if (m_hbaoPipeline) {
        KyShaderProgram* p = m_hbaoPipeline->getProgram();
        m_handles.radius = p->getConstantByName("gRadiusParams");
        m_handles.bias = p->getConstantByName("gBiasParams");
        m_handles.screen = p->getConstantByName("gScreenParams");
        m_handles.uvToView = p->getConstantByName("gUvToViewParams");
        m_handles.focal = p->getConstantByName("gFocalParams");
        m_handles.nearFar = p->getConstantByName("gNearFarPlanes");
        m_handles.depthSampler = p->getSamplerIndexByName("DepthTexture");
        m_handles.noiseSampler = p->getSamplerIndexByName("NoiseTexture");
    }
    if (m_blurPipeline) m_handles.blurFactors = m_blurPipeline->getProgram()->getConstantByName("gBlurFactors");
    KyTextureParams params;
    params.addressU = params.addressV = int32_t(KyGfxTextureAddress::Wrap);
    params.magFilter = params.minFilter = int32_t(KyGfxTextureFilter::Point);
    m_coveredOnly = gfx->createDepthStencilState({KyGfxCompareFunc::Greater, 0});
    m_noise = gfx->createTexture(kNoiseSize, kNoiseSize, 0, KyGfxFormat::Rgba16Snorm, params);
    if (m_noise) {
        int16_t texels[kNoiseSize * kNoiseSize * 4];
        makeNoise(texels);
        m_noise->setData(0, texels, sizeof(texels));
    }
}

KyHbao::~KyHbao() {
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    releaseTargets();
    if (m_noise) m_noise->removeRef();
    if (m_coveredOnly) m_coveredOnly->removeRef();
    if (m_hbaoPipeline) m_hbaoPipeline->removeRef();
    if (m_blurPipeline) m_blurPipeline->removeRef();
}

// Nulls the pointers it gives up, so a later call does not release twice and draw and the getters
// see that there are no targets.
void KyHbao::releaseTargets() {
    if (m_depthTarget) m_depthTarget->removeRef();
    if (m_targetA) m_targetA->removeRef();
    if (m_targetB) m_targetB->removeRef();
    m_depthTarget = nullptr;
    m_targetA = m_targetB = nullptr;
}

void KyHbao::configure(bool enabled, int width, int height) {
    if (enabled == m_enabled && width == m_width && height == m_height) return;
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    releaseTargets();
    // Stored before the next test, so a disabled or zero-sized state is remembered too. Enabled
    // may thus be true with no targets, which is why draw and the getters test the pointers as
    // well.
    m_enabled = enabled;
    m_width = width;
    m_height = height;
    KyGfx* gfx = KyGfx::instance();
    if (!enabled || !gfx || width <= 0 || height <= 0) return;
    m_depthTarget = gfx->createDepthRenderTarget(width, height);
    m_targetA = gfx->createFxRenderTarget(width, height, KyGfxFormat::Rg16F);
    m_targetB = gfx->createFxRenderTarget(width, height, KyGfxFormat::Rg16F);
    ++m_targetCreations;
}

void KyHbao::draw() {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!m_enabled || !sort || !m_depthTarget || !m_targetA || !m_targetB) return;
    // With the scene pass's reflection layer (normal drawing): its drawables
    // queue their depth draws there, between this bind and the resolve, and
    // its camera is the one both read (the water-reflection layer holds the
    // mirrored camera, or the last frame's screen camera).
    const int reflection = int((sort->getKeyState() & KyGfxSortKey::kReflectionMask) >> KyGfxSortKey::kReflectionShift);
    sort->setReflectionLayer(1);
    sort->setViewportLayer(VpLayer::HBAO);
    *static_cast<KyHbaoCommand*>(sort->allocateCommandData(sizeof(KyHbaoCommand), 8)) = {this};
    // Both callbacks read the one allocation above as the same KyHbaoCommand. The Begin and End
    // types place the bind ahead of the scene's depth draws and the resolve behind them.
    sort->submitCommand(Translucency::Begin, 0, &beginCallback);
    sort->submitCommand(Translucency::End, 1, &resolveCallback);
    sort->setReflectionLayer(reflection);
}

void KyHbao::beginCallback(void* data) {
    const KyHbao* self = static_cast<const KyHbaoCommand*>(data)->hbao;
    KyGfx* gfx = KyGfx::instance();
    gfx->setDepthRenderTarget(self->m_depthTarget);
    gfx->setCullMode(KyGfxCullMode::Back);
}

void KyHbao::resolveCallback(void* data) { static_cast<const KyHbaoCommand*>(data)->hbao->resolve(); }

void KyHbao::resolve() const {
    KyGfx* gfx = KyGfx::instance();
    KyGfxSort* sort = KyGfxSort::instance();
    if (!gfx || !sort || !hasPipelines()) return;
    const KyCamera& camera = sort->getRenderCamera();
    const KyGfxSettings& s = camera.getGfxSettings();
    const float w = float(m_width), h = float(m_height);
    // Half extents of the view at depth 1, with the field of view in radians. A 90 degree vertical
    // view at 1920 × 1080 gives ty = 1 and tx = 1.778.
    const float ty = std::tan(camera.getFovV() * 0.5f);
    const float tx = ty * w / h;
    const float r = s.hbaoRadius;
    const float bias = s.hbaoAngleBias * kPi / 180.0f;

    gfx->setFxRenderTargetWithDepth(m_targetA, m_depthTarget);
    // Clears colour only: the depth buffer filled by the depth draws has to survive, as the quads
    // are tested against it.
    gfx->clear(kKyGfxClearColor, &kOpen, 1.0f);
    gfx->setPipelineState(m_hbaoPipeline);
    KyShaderProgram* p = m_hbaoPipeline->getProgram();
    // The radius must not be zero, since the third value divides by its square. The last value
    // turns a fraction of the shorter side into pixels: at 1920 × 1080 an hbaoMaxRadius of 0.1
    // gives 108.
    p->setConstantFloat4(m_handles.radius, r, r * r, -1.0f / (r * r), std::min(w, h) * s.hbaoMaxRadius);
    p->setConstantFloat4(m_handles.bias, bias, std::tan(bias), s.hbaoStrength, 1.0f);
    p->setConstantFloat4(m_handles.screen, w, h, 1.0f / w, 1.0f / h);
    // Taken as scale xy and offset zw, uv (0, 0) maps to (-tx, ty) and uv (1, 1) to (tx, -ty), so
    // v runs down while view y runs up.
    p->setConstantFloat4(m_handles.uvToView, 2.0f * tx, -2.0f * ty, -tx, ty);
    p->setConstantFloat4(m_handles.focal, 1.0f / tx, 1.0f / ty, tx, ty);
    p->setConstantFloat2(m_handles.nearFar, camera.getNear(), camera.getFar());
    if (m_handles.depthSampler >= 0) gfx->setTexture(m_handles.depthSampler, m_depthTarget->getTexture());
    if (m_handles.noiseSampler >= 0) gfx->setTexture(m_handles.noiseSampler, m_noise);
    drawQuad(m_coveredOnly);

    gfx->setPipelineState(m_blurPipeline);
    KyShaderProgram* b = m_blurPipeline->getProgram();
    // Each round blurs A into B along x, then B back into A along y. B is cleared in the first
    // round only: later quads write the same covered pixels and leave the rest open.
    for (int pass = 0; pass < 2; ++pass) {
        gfx->setFxRenderTargetWithDepth(m_targetB, m_depthTarget);
        if (pass == 0) gfx->clear(kKyGfxClearColor, &kOpen, 1.0f);
        gfx->setTexture(0, m_targetA->getTexture());
        b->setConstantFloat4(m_handles.blurFactors, 1.0f / w, 0.0f, kBlurWeight, 1.0f);
        drawQuad(m_coveredOnly);
        // Unbinds A as a source before the next line makes it the target; the same holds for B
        // below.
        gfx->setTexture(0, nullptr);
        gfx->setFxRenderTargetWithDepth(m_targetA, m_depthTarget);
        gfx->setTexture(0, m_targetB->getTexture());
        b->setConstantFloat4(m_handles.blurFactors, 0.0f, 1.0f / h, kBlurWeight, 1.0f);
        drawQuad(m_coveredOnly);
        gfx->setTexture(0, nullptr);
    }
}

KyTexture* KyHbao::getColorTexture() const { return m_enabled && m_targetA ? m_targetA->getTexture() : whiteTexture(); }
KyTexture* KyHbao::getDepthTexture() const {
    return m_enabled && m_depthTarget ? m_depthTarget->getTexture() : whiteTexture();
}
KyTexture* KyHbao::getNoiseTexture() const { return m_enabled && m_noise ? m_noise : whiteTexture(); }

KyHbao::Handles KyHbao::initHbaoConstants(KyShaderProgram* program) {
    Handles h;
    if (!program) return h;
    h.screenSize = program->getConstantByName("gScreenSize");
    h.consts = program->getConstantByName("gHBAOConsts");
    h.textureSampler = program->getSamplerIndexByName("HBAOTexture");
    return h;
}

void KyHbao::applyHbaoConstants(const Handles& handles, KyShaderProgram* program) const {
    KyGfx* gfx = KyGfx::instance();
    KyGfxSort* sort = KyGfxSort::instance();
    if (!program || !gfx || !sort) return;
    if (handles.screenSize) {
        int width = 0, height = 0;
        // This is the size of the target bound right now, which can differ from that of the
        // occlusion target.
        gfx->getCurrentRenderTargetSize(&width, &height);
        program->setConstantFloat2(handles.screenSize, float(width), float(height));
    }
    const KyGfxSettings& s = sort->getRenderCamera().getGfxSettings();
    if (handles.consts) program->setConstantFloat2(handles.consts, s.hbaoLightFactor, s.hbaoAmbientFactor);
    if (handles.textureSampler < 0) return;
    const uint32_t translucency =
        uint32_t((sort->getRenderKey() & KyGfxSortKey::kTranslucencyMask) >> KyGfxSortKey::kTranslucencyShift);
    // Types from 4 up get white, which reads as no occlusion. Binding white rather than nothing
    // also replaces whatever texture an earlier draw left on this sampler.
    const bool occluded = m_enabled && m_targetA && translucency < 4;
    gfx->setTexture(handles.textureSampler, occluded ? m_targetA->getTexture() : whiteTexture());
}
