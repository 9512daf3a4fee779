#pragma once
// The full-screen post-process pipelines: one pipeline per effect shader with
// its constant handles, a full-screen quad, and one operation per effect that
// binds the pipeline, sets the constants, binds the source at sampler 0 and
// draws the quad into whatever render target is bound. The effects run on
// the thread that owns the device (inside queued commands); init and release
// run on the main thread with the device idle.
#include "KyColor.h"

#include <cstdint>

class KyDepthStencilState;
class KyPipelineState;
class KyShaderProgram;
class KyTexture;
struct KyShaderConstant;

class KyPostProcess {
public:
    enum Pipeline {
        kCopy,
        kGaussBlur,
        kRadialBlur,
        kTintContrast,
        kTintContrastGamma,
        kAntiAlias,
        kShimmer,
        // The anti-alias blend graded in the same pass (one full-screen pass
        // and one target fewer than the two in a row).
        kAntiAliasTintContrast,
        kAntiAliasTintContrastGamma,
        kCount
    };
    // Shader asset names, in creation order ("PostProcess/Copy" …).
    static const char* assetName(Pipeline pipeline);

    KyPostProcess() = default;
    ~KyPostProcess() { release(); }
    KyPostProcess(const KyPostProcess&) = delete;
    KyPostProcess& operator=(const KyPostProcess&) = delete;

    // A pipeline of the named shader asset with the full-screen vertex layout
    // (2-float position, 2-float texture coordinate, stride 16) and default
    // blending (off, source alpha / inverse source alpha, colour writes on).
    // With `blend`, blending is on. The caller owns the reference; null when
    // the asset or device is missing.
    static KyPipelineState* createPostProcessPipeline(const char* shaderName, bool blend = false);

    // Creates the nine pipelines and looks up their handles. Without a
    // device, an asset factory or any listed shader asset nothing loads and
    // init succeeds (tools, device-less tests); content that lists shaders
    // must hold all nine, else false with nothing kept.
    bool init();
    void release();
    bool isLoaded() const { return m_pipelines[kCopy] != nullptr; }
    KyPipelineState* getPipeline(Pipeline pipeline) const { return m_pipelines[pipeline]; }

    // Culling off, depth always passing without writes (or `depthState`
    // where given), a 4-vertex strip over the target; the depth-stencil state
    // is restored and back-face culling set afterwards.
    void drawFullScreenQuad(KyDepthStencilState* depthState = nullptr);

    void copy(KyTexture* texture);
    // gTexelOffset = (dx / width, dy / height) of the texture.
    void gaussBlur(KyTexture* texture, float dx, float dy);
    void radialBlur(KyTexture* texture, float amount);
    void antiAlias(KyTexture* texture);
    // The plain tint/contrast pipeline for gamma (0, 1, 1), else the gamma
    // pipeline with gGammaInvScale = 1 / (max − min). With `antiAliasFirst`,
    // the anti-alias blend of the texture is graded (its fused pipelines):
    // what antiAlias into a target and then tintContrast of that target give,
    // without the target between them.
    void tintContrast(KyTexture* texture, const KyColor& contrast, const KyColor& tint, float gammaMin,
                      float gammaMax, float gammaCurve, bool antiAliasFirst = false);
    void shimmer(KyTexture* image, KyTexture* amount, KyTexture* noise, float time);

    // Vertices of the full-screen strip: (x, y, u, v) × 4.
    static const float kQuadVertices[16];

private:
    struct Handles {
        const KyShaderConstant* texelOffset = nullptr;
        const KyShaderConstant* radialBlurAmount = nullptr;
        // Per grade pipeline: plain, gamma, and both after the anti-alias.
        const KyShaderConstant* contrast[4] = {};
        const KyShaderConstant* tint[4] = {};
        // Per gamma pipeline: alone, after the anti-alias.
        const KyShaderConstant* gammaMin[2] = {};
        const KyShaderConstant* gammaInvScale[2] = {};
        const KyShaderConstant* gammaCurve[2] = {};
        const KyShaderConstant* texelSize = nullptr;
        const KyShaderConstant* time = nullptr;
        const KyShaderConstant* screenSize = nullptr;
        int imageSampler = -1, amountSampler = -1, noiseSampler = -1;
    };
    // Binds the pipeline and answers its program (null when not loaded).
    KyShaderProgram* bind(Pipeline pipeline);
    void drawSource(KyTexture* texture);

    KyPipelineState* m_pipelines[kCount] = {};
    Handles m_handles;
};
