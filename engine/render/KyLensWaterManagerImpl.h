#pragma once
// The lens-water component. Each viewport keeps up to 256 droplets in lens
// space (x in [-aspect, aspect], y in [-1, 1]); ticking in "Build" spawns,
// moves and retires them, and the viewport's render command draws their
// trails into the newer of two half-size trace targets over the faded older
// one, then refracts the scene through the traces.
//
// Threads: ticking, registration and queuing run on the main thread. The
// render command carries a copy of the droplets and the fade; the drawing
// thread reads only the viewport's two targets and its clear flag, and swaps
// the targets. Targets are replaced only after a queue flush.
#include "KyArray.h"
#include "KyLensWaterManager.h"
#include "KyRand.h"

#include <atomic>
#include <cstdint>

class KyPipelineState;
struct KyShaderConstant;

class KyLensWaterManagerImpl final : public KyLensWaterManager {
public:
    static constexpr int kMaxDroplets = 256;
    static constexpr int kTextureSize = 32;
    static constexpr int kIndexCount = kMaxDroplets * 12;

    struct KyDroplet {
        float x, y;
        float prevX, prevY;
        float velX, velY;
        float size;
        float life;
        float timer;
    };
    static_assert(sizeof(KyDroplet) == 36);

    struct KyViewport {
        int width = 0, height = 0;
        float aspect = 1.0f;
        KyRenderTarget* targetA = nullptr;
        KyRenderTarget* targetB = nullptr;
        std::atomic<bool> needsClear{true};
        float fade = 0.0f;
        float radialSpread = 0.0f;
        float timeSinceEmpty = 0.0f;
        bool active = false;
        KyDroplet droplets[kMaxDroplets] = {};
        int dropletCount = 0;
        float spawnDebt = 0.0f;
    };

    // Developer-menu values shared by every viewport.
    struct Tuning {
        float fadeSpeed = 1.0f;
        float radialSpreadMultiplier = 1.0f;
        float sizeMin = 0.025f, sizeMax = 0.05f;
        float dirChangeTimerMin = 0.25f, dirChangeTimerMax = 0.5f;
        float dirChangeLatVelRange = 0.5f;
        float accelY = -0.5f;
        float dropletLifetimeMin = 1.0f, dropletLifetimeMax = 3.0f;
        bool showTexture = false;
    };

    KyLensWaterManagerImpl();
    ~KyLensWaterManagerImpl() override;

    bool init() override;
    void release() override;

    bool isEnabled() const override { return m_enabled; }
    bool isActive(int viewport) const override;
    void reset() override;
    void addDroplets(int viewport, float amount) override;
    void setSpeed(int viewport, float speed) override;
    void setViewportCount(int count) override;
    int getViewportCount() const override { return m_viewportCount; }
    void setViewportSize(int viewport, int width, int height) override;
    void submit(int viewport, KyTexture* source, KyRenderTarget* destination) override;
    void addEmitter(KyEmitterIF* emitter) override;
    void removeEmitter(KyEmitterIF* emitter) override;

    // The handler of "Effects/LensWater".
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // Disabled: resets every viewport. Otherwise ticks each viewport below
    // the count at its camera's eye.
    void tick(float dt);
    void tickViewport(int viewport, float dt, const KyEmitterIF* const* emitters, int emitterCount,
                      const KyVector3& cameraPosition);
    // Releases and (when enabled) recreates the viewport's targets for a new size.
    void resizeTargets(int viewport, int width, int height, bool enabled);

    // Texel (row i, column j) of the droplet disc: 255 at the centre, 0 from
    // radius 16 texels on.
    static uint8_t dropletTexel(int i, int j);
    // The 12 indices of droplet `k`'s trail and head quads.
    static void dropletIndices(int k, uint16_t out[12]);
    // The six (x, y, u, v) vertices of one droplet.
    static void dropletVertices(const KyDroplet& droplet, float out[24]);

    const KyViewport& getViewport(int viewport) const { return m_viewports[viewport]; }
    KyViewport& getViewport(int viewport) { return m_viewports[viewport]; }
    const uint16_t* getIndices() const { return m_indices; }
    int getEmitterCount() const { return m_emitters.size(); }
    Tuning& getTuning() { return m_tuning; }
    KyRand& getRand() { return m_rand; }
    KyTexture* getDropletTexture() const { return m_dropletTexture; }

    // Drawing thread: the command's callback.
    static void draw(void* data);

private:
    struct Handles {
        int fadePrev = -1;
        const KyShaderConstant* fadeTexelSize = nullptr;
        const KyShaderConstant* fadeAmount = nullptr;
        int dropletPrev = -1, dropletTexture = -1;
        const KyShaderConstant* dropletScaleX = nullptr;
        const KyShaderConstant* dropletTexelSize = nullptr;
        int effectWater = -1, effectColor = -1;
        const KyShaderConstant* effectWaterTexelSize = nullptr;
        const KyShaderConstant* effectColorTexelSize = nullptr;
        const KyShaderConstant* effectHeightmapOffset = nullptr;
    };
    struct Command;

    void releaseTargets(KyViewport& v);
    void drawDroplets(const Command& command, KyViewport& v) const;
    float drawRandom(float min, float max) { return min + (max - min) * m_rand.rand(); }

    bool m_enabled = false;
    KyPipelineState* m_fadePipeline = nullptr;
    KyPipelineState* m_dropletPipeline = nullptr;
    KyTexture* m_dropletTexture = nullptr;
    KyPipelineState* m_effectPipeline = nullptr;
    Handles m_handles;
    KyViewport m_viewports[kMaxViewports];
    int m_viewportCount = 0;
    uint16_t m_indices[kIndexCount];
    KyArray<KyEmitterIF*> m_emitters;
    KyRand m_rand{1};
    Tuning m_tuning;
    bool m_tickRegistered = false;
    bool m_handlerRegistered = false;
};
