/*
 * Runs full-screen effects on whatever render target is bound. init builds one pipeline per shader
 * and caches constant and sampler handles; an effect then calls bind for its pipeline, sets
 * constants through those handles and draws a quad covering the viewport. Pipelines and handles
 * live and die together: release clears both, and a failed init leaves neither. Until a load has
 * succeeded bind answers null, and the effects return without drawing.
 */
#include "KyPostProcess.h"

#include "KyAssetFactory.h"
#include "KyGfx.h"
#include "KyGfxUtil.h"
#include "KyLog.h"
#include "KyPipelineState.h"
#include "KyShaderAsset.h"
#include "KyShaderProgram.h"
#include "KyTexture.h"
#include "KyVector2.h"
#include "KyVertexDeclaration.h"
#include "KyVertexDeclarationParams.h"

namespace {
// Indexed by Pipeline, so the order must match the enum; a new enumerator needs its name at the
// same position, or init loads the wrong shader for it.
const char* const kPostProcessAssetNames[KyPostProcess::kCount] = {
    "PostProcess/Copy",         "PostProcess/GaussBlur", "PostProcess/RadialBlur", "PostProcess/TintContrast",
    "PostProcess/TintContrastGamma", "PostProcess/AntiAlias", "PostProcess/Shimmer",
    "PostProcess/AntiAliasTintContrast", "PostProcess/AntiAliasTintContrastGamma",
};
// The grade pipelines by (anti-alias first) * 2 + (gamma).
const KyPostProcess::Pipeline kGradePipelines[4] = {
    KyPostProcess::kTintContrast, KyPostProcess::kTintContrastGamma, KyPostProcess::kAntiAliasTintContrast,
    KyPostProcess::kAntiAliasTintContrastGamma};
}  // namespace

// Position y = -1, the bottom edge, carries v = 1, so v = 0 lands on the top edge. The order of
// the four vertices makes a strip of two triangles.
const float KyPostProcess::kQuadVertices[16] = {
    -1.0f, -1.0f, 0.0f, 1.0f,  //
    1.0f,  -1.0f, 1.0f, 1.0f,  //
    -1.0f, 1.0f,  0.0f, 0.0f,  //
    1.0f,  1.0f,  1.0f, 0.0f,
};

const char* KyPostProcess::assetName(Pipeline pipeline) { return kPostProcessAssetNames[pipeline]; }

KyPipelineState* KyPostProcess::createPostProcessPipeline(const char* shaderName, bool blend) {
    KyGfx* gfx = KyGfx::instance();
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!gfx || !factory) return nullptr;
    KyShaderAsset* asset = factory->createAsset<KyShaderAsset>(shaderName);
    if (!asset) return nullptr;
    KyShaderProgram* program = asset->getProgram();
    KyPipelineState* pipeline = nullptr;
    // A missing program or declaration falls through to the release below, so the asset is given
    // back on those paths too and the result is null.
    if (program) {
        KyVertexDeclarationParams layout;
        layout.addElement(0, KyGfxVertexElementType::Float2, KyGfxVertexUsage::Position, 0);
        layout.addElement(0, KyGfxVertexElementType::Float2, KyGfxVertexUsage::TexCoord, 0);
        if (KyVertexDeclaration* declaration = gfx->createVertexDeclaration(layout, program)) {
            KyPipelineStateParams params;
            params.blendOn = blend ? 1 : 0;
            params.srcBlend = KyGfxBlendMode::SrcAlpha;
            params.dstBlend = KyGfxBlendMode::InvSrcAlpha;
            params.colorWrite = 1;
            pipeline = gfx->createPipelineState(program, declaration, params);
            declaration->removeRef();
        }
    }
    // The pipeline holds its own references to the program and declaration.
    factory->releaseAsset(asset);
    return pipeline;
}

bool KyPostProcess::init() {
    // Makes a repeated init start from empty slots; overwriting filled ones would leak their
    // references.
    release();
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!KyGfx::instance() || !factory) return true;
    if (factory->getAssetNames<KyShaderAsset>().empty()) return true;
    for (int i = 0; i < kCount; ++i) {
        m_pipelines[i] = createPostProcessPipeline(kPostProcessAssetNames[i]);
        if (!m_pipelines[i]) {
            kyLog("Post-process shader %s failed to load\n", kPostProcessAssetNames[i]);
            // Gives back the pipelines made so far: a failure at index 3 frees 0 to 2, and
            // isLoaded is false again.
            release();
            return false;
        }
    }
    auto program = [this](Pipeline p) { return m_pipelines[p]->getProgram(); };
    m_handles.texelOffset = program(kGaussBlur)->getConstantByName("gTexelOffset");
    m_handles.radialBlurAmount = program(kRadialBlur)->getConstantByName("gRadialBlurAmount");
    for (int k = 0; k < 4; ++k) {
        m_handles.contrast[k] = program(kGradePipelines[k])->getConstantByName("gContrast");
        m_handles.tint[k] = program(kGradePipelines[k])->getConstantByName("gTint");
    }
    // The gamma variants are the odd grade entries: k = 0 reads entry 1 and k = 1 reads entry 3,
    // hence arrays of two here and of four above.
    for (int k = 0; k < 2; ++k) {
        KyShaderProgram* gamma = program(kGradePipelines[k * 2 + 1]);
        m_handles.gammaMin[k] = gamma->getConstantByName("gGammaMin");
        m_handles.gammaInvScale[k] = gamma->getConstantByName("gGammaInvScale");
        m_handles.gammaCurve[k] = gamma->getConstantByName("gGammaCurve");
    }
    m_handles.texelSize = program(kAntiAlias)->getConstantByName("gTexelSize");
    m_handles.time = program(kShimmer)->getConstantByName("gTime");
    m_handles.screenSize = program(kShimmer)->getConstantByName("gScreenSize");
    m_handles.imageSampler = program(kShimmer)->getSamplerIndexByName("ImageTexture");
    m_handles.amountSampler = program(kShimmer)->getSamplerIndexByName("AmountTexture");
    m_handles.noiseSampler = program(kShimmer)->getSamplerIndexByName("NoiseTexture");
    return true;
}

void KyPostProcess::release() {
    // Taken by reference so that the slots themselves become null and the destructor can follow an
    // explicit release.
    for (KyPipelineState*& pipeline : m_pipelines) {
        if (pipeline) pipeline->removeRef();
        pipeline = nullptr;
    }
    // The handles came from the programs of the pipelines just dropped and must not be used after
    // them.
    m_handles = Handles();
}

void KyPostProcess::drawFullScreenQuad(KyDepthStencilState* depthState) {
    KyGfx* gfx = KyGfx::instance();
    if (!gfx) return;
    // Kept to be put back after the draw. The cull mode is not queried and ends as Back, so a
    // caller that needs another mode sets it again.
    KyDepthStencilState* previous = gfx->getDepthStencilState();
    gfx->setCullMode(KyGfxCullMode::None);
    if (depthState)
        gfx->setDepthStencilState(depthState);
    else if (KyGfxUtil* util = KyGfxUtil::instance())
        if (KyDepthStencilState* noDepth = util->getNoDepthState()) gfx->setDepthStencilState(noDepth);
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, kQuadVertices);
    if (previous) gfx->setDepthStencilState(previous);
    gfx->setCullMode(KyGfxCullMode::Back);
}

// Callers set their constants after this and treat null as a reason to draw nothing. A non-null
// answer also means that the device exists, on which drawSource and shimmer rely.
KyShaderProgram* KyPostProcess::bind(Pipeline pipeline) {
    KyGfx* gfx = KyGfx::instance();
    if (!gfx || !m_pipelines[pipeline]) return nullptr;
    gfx->setPipelineState(m_pipelines[pipeline]);
    return m_pipelines[pipeline]->getProgram();
}

void KyPostProcess::drawSource(KyTexture* texture) {
    KyGfx::instance()->setTexture(0, texture);
    drawFullScreenQuad();
}

void KyPostProcess::copy(KyTexture* texture) {
    if (!bind(kCopy)) return;
    drawSource(texture);
}

void KyPostProcess::gaussBlur(KyTexture* texture, float dx, float dy) {
    KyShaderProgram* program = bind(kGaussBlur);
    // The offset needs the texture's size, so a null texture draws nothing. For dx = 2, dy = 0 and
    // a width of 1024 the offset is (2 / 1024, 0), about 0.002.
    if (!program || !texture) return;
    program->setConstantFloat2(m_handles.texelOffset, dx / float(texture->getWidth()),
                               dy / float(texture->getHeight()));
    drawSource(texture);
}

void KyPostProcess::radialBlur(KyTexture* texture, float amount) {
    KyShaderProgram* program = bind(kRadialBlur);
    if (!program) return;
    program->setConstantFloat(m_handles.radialBlurAmount, amount);
    drawSource(texture);
}

void KyPostProcess::antiAlias(KyTexture* texture) {
    KyShaderProgram* program = bind(kAntiAlias);
    if (!program || !texture) return;
    program->setConstantFloat2(m_handles.texelSize, 1.0f / float(texture->getWidth()),
                               1.0f / float(texture->getHeight()));
    drawSource(texture);
}

void KyPostProcess::tintContrast(KyTexture* texture, const KyColor& contrast, const KyColor& tint, float gammaMin,
                                 float gammaMax, float gammaCurve, bool antiAliasFirst) {
    // Any departure from (0, 1, 1) selects a gamma shader. With antiAliasFirst and a curve of 2.2,
    // k = 2 + 1 = 3, the fused gamma pipeline; the contrast and tint handles use the same k.
    const bool gamma = gammaMin != 0.0f || gammaMax != 1.0f || gammaCurve != 1.0f;
    const int k = (antiAliasFirst ? 2 : 0) + (gamma ? 1 : 0);
    KyShaderProgram* program = bind(kGradePipelines[k]);
    if (!program || (antiAliasFirst && !texture)) return;
    program->setConstantColor3(m_handles.contrast[k], contrast);
    program->setConstantColor3(m_handles.tint[k], tint);
    if (gamma) {
        // Equal bounds would divide by zero: the grade then clamps to a step at the bound.
        const float range = gammaMax - gammaMin;
        // Bounds 0.1 and 0.9 give 1 / 0.8 = 1.25.
        const float inv = range != 0.0f ? 1.0f / range : 0.0f;
        // The gamma handles need their own index, since k can reach 3 and those arrays hold two.
        const int g = antiAliasFirst ? 1 : 0;
        program->setConstantFloat3(m_handles.gammaMin[g], gammaMin, gammaMin, gammaMin);
        program->setConstantFloat3(m_handles.gammaInvScale[g], inv, inv, inv);
        program->setConstantFloat3(m_handles.gammaCurve[g], gammaCurve, gammaCurve, gammaCurve);
    }
    drawSource(texture);
}

void KyPostProcess::shimmer(KyTexture* image, KyTexture* amount, KyTexture* noise, float time) {
    KyShaderProgram* program = bind(kShimmer);
    if (!program) return;
    KyGfx* gfx = KyGfx::instance();
    // A negative index counts as an absent sampler, and its texture is not bound.
    if (m_handles.imageSampler >= 0) gfx->setTexture(m_handles.imageSampler, image);
    if (m_handles.amountSampler >= 0) gfx->setTexture(m_handles.amountSampler, amount);
    if (m_handles.noiseSampler >= 0) gfx->setTexture(m_handles.noiseSampler, noise);
    program->setConstantFloat(m_handles.time, time);
    int width = 0, height = 0;
    // The size is that of the target bound at this moment, so the target must be set before
    // shimmer is called.
    gfx->getCurrentRenderTargetSize(&width, &height);
    program->setConstantFloat2(m_handles.screenSize, float(width), float(height));
    drawFullScreenQuad();
}
