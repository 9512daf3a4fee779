#pragma once
// Screen-space ambient occlusion for the single-viewport case: the scene's
// drawables write a depth pass into the depth target (viewport layer HBAO,
// so it is ready before the viewport's Depth and World layers), the
// "PostProcess/HBAO" pass turns it into an occlusion term in target A, and
// "PostProcess/HBAOBlur" blurs it twice in both directions (the result ends
// in A). Scene shaders read A through "HBAOTexture", weighted by
// "gHBAOConsts".
//
// Only pixels that the depth pass covered are resolved and blurred: the
// passes test against the depth target's depth buffer, and every other pixel
// of A and B keeps the cleared "open" value (1; water and sky read no
// occlusion, and a pixel nothing was drawn at would compute none).
//
// Threads: configure and draw on the main thread; targets are replaced only
// after a queue flush. The resolve and the shader hook run on the drawing
// thread.
#include <cstdint>

class KyDepthRenderTarget;
class KyDepthStencilState;
class KyFxRenderTarget;
class KyPipelineState;
class KyShaderProgram;
class KyTexture;
struct KyShaderConstant;

class KyHbao {
public:
    static constexpr int kNoiseSize = 32;
    static constexpr float kBlurWeight = 0.0801497f;

    // A scene program's handles (null, sampler -1, where it lacks them).
    struct Handles {
        const KyShaderConstant* screenSize = nullptr;
        const KyShaderConstant* consts = nullptr;
        int textureSampler = -1;
    };

    // Main thread, with a device: creates both pipelines (null when their
    // shader assets are missing: the pass then queues but draws nothing) and
    // the noise texture, from the engine's global generator.
    KyHbao();
    ~KyHbao();
    KyHbao(const KyHbao&) = delete;
    KyHbao& operator=(const KyHbao&) = delete;

    // Nothing when all three equal the current values; otherwise flushes the
    // queue, releases the targets, and when enabled creates them at the size.
    void configure(bool enabled, int width, int height);
    // Queues the pass of the current viewport when enabled.
    void draw();

    bool isEnabled() const { return m_enabled; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getTargetCreations() const { return m_targetCreations; }
    bool hasPipelines() const { return m_hbaoPipeline && m_blurPipeline; }
    KyPipelineState* getHbaoPipeline() const { return m_hbaoPipeline; }
    KyPipelineState* getBlurPipeline() const { return m_blurPipeline; }
    // The white utility texture while disabled.
    KyTexture* getColorTexture() const;
    KyTexture* getDepthTexture() const;
    KyTexture* getNoiseTexture() const;

    // 32 × 32 texels of four signed 16-bit channels (cos θ, sin θ, r2, 0) with
    // θ = r1 · π/4, r1 and r2 the next two uniforms of the global generator.
    static void makeNoise(int16_t texels[kNoiseSize * kNoiseSize * 4]);

    // --- the scene shaders' hook (composer's material extension) -------------
    static Handles initHbaoConstants(KyShaderProgram* program);
    // Drawing thread: "gScreenSize", "gHBAOConsts" and "HBAOTexture" (target
    // A for translucency types below 4 while enabled, else white).
    void applyHbaoConstants(const Handles& handles, KyShaderProgram* program) const;

private:
    static void beginCallback(void* data);
    static void resolveCallback(void* data);
    void releaseTargets();
    void resolve() const;

    bool m_enabled = false;
    int m_width = 0, m_height = 0;
    int m_targetCreations = 0;
    KyDepthRenderTarget* m_depthTarget = nullptr;  // one reference each
    KyFxRenderTarget* m_targetA = nullptr;
    KyFxRenderTarget* m_targetB = nullptr;
    KyPipelineState* m_hbaoPipeline = nullptr;
    KyPipelineState* m_blurPipeline = nullptr;
    KyTexture* m_noise = nullptr;
    KyDepthStencilState* m_coveredOnly = nullptr;  // passes where the depth pass drew
    struct {
        const KyShaderConstant *radius = nullptr, *bias = nullptr, *screen = nullptr, *uvToView = nullptr,
                               *focal = nullptr, *nearFar = nullptr, *blurFactors = nullptr;
        int depthSampler = -1, noiseSampler = -1, blurSource = -1;
    } m_handles;
};
