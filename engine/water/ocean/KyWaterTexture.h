#pragma once
// A 64 × 64 tile of animated ocean detail for the water shader: every update
// evolves a wind-driven spectrum, transforms it to heights and writes the
// height differences as a two-channel slope texture with its 7 mip levels
// into the next of three rotating textures. It also holds the two foam
// textures the shader binds.
//
// Threads: construction, destruction, setSettings, tick and draw run on the
// main thread; the queued update runs on the render side with the clock and
// the requested settings as draw copied them into its command (a change
// reaches the next drawn frame). The water renderer owns the instance.
#include "KyThreadCheck.h"
#include "KyWaterFft.h"
#include "KyWaterTextureSettings.h"

#include <cstdint>
#include <vector>

class KyTexture;
class KyTextureAsset;

class KyWaterTexture {
public:
    static constexpr int32_t kLog2Size = 6;
    static constexpr int32_t kSize = 1 << kLog2Size;
    static constexpr int32_t kLevelCount = 7;
    static constexpr int32_t kTextureCount = 3;
    // KyGfxFormat values: two signed 8-bit channels, or two unsigned ones
    // where the platform lacks the signed form.
    static constexpr int32_t kSignedFormat = 3;
    static constexpr int32_t kUnsignedFormat = 11;

    // Creates the textures when a device exists and loads the foam textures
    // when an asset factory exists; registers tick ("Build") and draw.
    KyWaterTexture();
    // Flushes the render queue before releasing what a queued frame may read.
    ~KyWaterTexture();
    KyWaterTexture(const KyWaterTexture&) = delete;
    KyWaterTexture& operator=(const KyWaterTexture&) = delete;

    // Takes effect at the next update ("TimeFactor" at the next tick).
    void setSettings(const KyWaterTextureSettings& settings);
    const KyWaterTextureSettings& getRequestedSettings() const { return m_requested; }
    const KyWaterTextureSettings& getAppliedSettings() const { return m_applied; }

    // clock += dt × the requested time factor.
    void tick(float dt);
    // Queues the update ahead of any water in the frame; nothing while the
    // water manager's normal-map setting is off.
    void draw();
    // The next texture, refreshed from the spectrum at the clock with the
    // requested settings (the queued command's render-side update, or a
    // direct call on the main thread while no frame is in flight).
    void update();
    void update(double clock, const KyWaterTextureSettings& requested);

    // The texture the shader binds (null without a device).
    KyTexture* getCurrentTexture() const { return m_textures[m_current]; }
    KyTexture* getTexture(int32_t index) const { return m_textures[index]; }
    int32_t getCurrentIndex() const { return m_current; }
    KyTextureAsset* getFoamTexture() const { return m_foam; }
    KyTextureAsset* getFoamRampTexture() const { return m_foamRamp; }
    int32_t getFormat() const { return m_format; }
    double getClock() const { return m_clock; }
    // Heights of the last update, kSize² at y·kSize + x.
    const float* getHeights() const { return m_heights.data(); }
    // Texels of a mip level of the last update, (kSize >> level)² × 2 bytes.
    const uint8_t* getLevel(int32_t level) const { return m_levels[level].data(); }
    // Counts the spectrum builds (construction and every settings change).
    int32_t getSpectrumBuildCount() const { return m_spectrumBuilds; }

    // Draws the current texture in a corner of the screen.
    bool show = false;

    // The steps of update, for tests and measurement.
    void buildSpectrum();
    void evolveSpectrum();
    void buildHeights();
    void buildSlopeTexels();
    void buildMipLevel(int32_t level);

    // A height difference as a texel channel: × 127, rounded half away from
    // zero and saturated to the channel (signed, or offset by 128 unsigned),
    // so a slope beyond ±1 per texel keeps the extreme instead of wrapping.
    static int32_t slopeTexel(float difference, bool isSigned);
    // One mip level of size² texels from the level above (2·size)²: each
    // channel the mean of four, signed truncating towards zero, unsigned
    // rounded ((sum + 2) / 4).
    static void downsample(const uint8_t* above, int32_t size, uint8_t* out, bool isSigned);

private:
    static void updateCallback(void* data);
    void uploadLevel(int32_t level);

    KyThreadCheck m_threadCheck;
    int32_t m_format = kSignedFormat;
    KyWaterTextureSettings m_requested;
    KyWaterTextureSettings m_applied;
    KyTexture* m_textures[kTextureCount] = {};
    int32_t m_current = 0;
    KyTextureAsset* m_foam = nullptr;
    KyTextureAsset* m_foamRamp = nullptr;
    KyWaterFft m_fft{kLog2Size};
    std::vector<float> m_omega;       // kSize × kSize/2
    std::vector<float> m_h0;          // kSize × kSize/2 complex
    std::vector<float> m_work;        // kSize × kSize floats
    std::vector<float> m_nyquist;     // kSize complex
    std::vector<float> m_heights;     // kSize × kSize
    std::vector<uint8_t> m_levels[kLevelCount];
    double m_clock = 0.0;
    double m_updateClock = 0.0;  // render side: the clock of the update under way
    int32_t m_spectrumBuilds = 0;
};
