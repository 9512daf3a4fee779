/*
 * Turns a wave spectrum into a tiling slope texture that is refreshed as frames are drawn. tick
 * advances the clock, draw copies clock and settings into a queued command, and its callback runs
 * update, which evolves the spectrum, transforms it, derives heights, slope texels and mip levels,
 * and uploads them. The steps pass data through member arrays, so they must run in that order.
 */
#include "KyWaterTexture.h"

#include "KyAssetFactory.h"
#include "KyDrawManager.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyMatrix.h"
#include "KyPlatformName.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyTextureFormatSupport.h"
#include "KyTickManager.h"
#include "KyWater.h"
#include "KyWaterOceanSpectrum.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int32_t kWaterTextureHalf = KyWaterTexture::kSize / 2;

// The queued update's block: what it reads of the main thread's state,
// copied when the frame was built.
struct KyWaterTextureUpdate {
    KyWaterTexture* texture;
    double clock;
    KyWaterTextureSettings settings;
};

KyWaterOceanSpectrumParams spectrumParamsOf(const KyWaterTextureSettings& s) {
    // Filled by position: the order must follow KyWaterOceanSpectrumParams, which starts with
    // worldSize, while the settings start with gravity. All fields are floats, so a swapped pair
    // would still compile.
    return {s.worldSize, s.gravity, s.windSpeed, s.directionalPower, s.suppressionWaveLength};
}

void releaseWaterTextureAsset(KyTextureAsset*& asset) {
    if (!asset) return;
    if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(asset);
    // Cleared even when the factory is already gone, so a second call does nothing.
    asset = nullptr;
}
}  // namespace

int32_t KyWaterTexture::slopeTexel(float difference, bool isSigned) {
    // A difference of 0.5 gives 63.5, stored as 64; 2.0 gives 254, held at 127. In the unsigned
    // form below the same values become 192 and 255, and a flat surface is 128 instead of 0.
    if (isSigned) return int32_t(std::clamp(std::round(difference * 127.0f), -128.0f, 127.0f));
    return int32_t(std::clamp(std::round(difference * 127.0f + 128.0f), 0.0f, 255.0f));
}

void KyWaterTexture::downsample(const uint8_t* above, int32_t size, uint8_t* out, bool isSigned) {
    const int32_t aboveSide = size * 2;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
            for (int32_t c = 0; c < 2; ++c) {
                // Two bytes per texel: the right neighbour is 2 bytes on, the texel below is a
                // full row of aboveSide · 2 bytes on. For size 2, x = y = 1 and c = 0 the four
                // indices are 20, 22, 28 and 30.
                const int32_t i00 = ((2 * y) * aboveSide + 2 * x) * 2 + c, i01 = i00 + 2;
                const int32_t i10 = i00 + aboveSide * 2, i11 = i10 + 2;
                int32_t v;
                if (isSigned) {
                    // Integer division truncates towards zero.
                    v = (int32_t(int8_t(above[i00])) + int8_t(above[i01]) + int8_t(above[i10]) + int8_t(above[i11])) /
                        4;
                } else {
                    // Adding 2 before the division rounds to nearest: a sum of 7 gives 2, where
                    // the signed branch gives 1.
                    v = (int32_t(above[i00]) + above[i01] + above[i10] + above[i11] + 2) / 4;
                }
                out[(y * size + x) * 2 + c] = uint8_t(v);
            }
}

KyWaterTexture::KyWaterTexture() {
    m_format = isTextureFormatSupported(kKyPlatformName, kSignedFormat) ? kSignedFormat : kUnsignedFormat;
    m_omega.resize(size_t(kSize * kWaterTextureHalf));
    // kSize × kSize/2 complex values take kSize² floats.
    m_h0.resize(size_t(kSize * kSize));
    m_work.resize(size_t(kSize * kSize));
    m_nyquist.resize(size_t(2 * kSize));
    m_heights.resize(size_t(kSize * kSize));
    for (int32_t level = 0; level < kLevelCount; ++level)
        m_levels[level].resize(size_t((kSize >> level) * (kSize >> level) * 2));

    // Without a device the texture pointers stay null; uploadLevel then skips them, and the arrays
    // are still computed.
    if (KyGfx* gfx = KyGfx::instance()) {
        KyTextureParams params;
        params.addressU = int32_t(KyGfxTextureAddress::Wrap);
        params.addressV = int32_t(KyGfxTextureAddress::Wrap);
        params.magFilter = int32_t(KyGfxTextureFilter::Linear);
        params.minFilter = int32_t(KyGfxTextureFilter::Linear);
        params.mipFilter = int32_t(KyGfxMipFilter::Linear);
        for (KyTexture*& texture : m_textures)
            texture = gfx->createTexture(kSize, kSize, 0, KyGfxFormat(m_format), params);
    }
    if (KyAssetFactory* factory = KyAssetFactory::instance()) {
        m_foam = factory->createAsset<KyTextureAsset>("Water/Foam");
        m_foamRamp = factory->createAsset<KyTextureAsset>("Water/FoamRamp");
    }
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyWaterTexture::tick, KyTickPhase::Build);
    if (KyDrawManager* draws = KyDrawManager::instance()) draws->registerHandler(this, &KyWaterTexture::draw);
    // Builds from the default m_applied. The first update therefore rebuilds only if other
    // settings were requested in the meantime.
    buildSpectrum();
}

KyWaterTexture::~KyWaterTexture() {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, "KyWaterTexture");
    // The handlers go first so that no further update naming this object can be queued once the
    // flush below has emptied the queue.
    if (KyDrawManager* draws = KyDrawManager::instance()) draws->unregisterHandler(this);
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandler(this, KyTickPhase::Build);
    // A queued frame may still run update or bind the textures.
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    for (KyTexture*& texture : m_textures) {
        if (texture) texture->removeRef();
        texture = nullptr;
    }
    releaseWaterTextureAsset(m_foam);
    releaseWaterTextureAsset(m_foamRamp);
}

void KyWaterTexture::setSettings(const KyWaterTextureSettings& settings) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, "KyWaterTexture");
    m_requested = settings;
}

// Adding up scaled steps means a new time factor changes the speed from here on, without making
// the waves jump as scaling the whole clock would.
void KyWaterTexture::tick(float dt) { m_clock += double(dt * m_requested.timeFactor); }

void KyWaterTexture::draw() {
    // A missing water manager counts as the setting being on. The clock keeps running while the
    // update is skipped, so the waves resume at the current time.
    if (const KyWater* water = KyWater::instance(); water && !water->normalMap) return;
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    // The sort key state is shared with whatever submits next, so the three parts changed below
    // are put back at the end.
    const uint64_t saved = sort->getKeyState();
    const KyWaterTextureUpdate update{this, m_clock, m_requested};
    std::memcpy(sort->allocateCommandData(sizeof(update), KyGfxSort::kBuiltInAlignment), &update, sizeof(update));
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
    sort->setViewport(0);
    sort->setViewportLayer(KyGfxSortViewportLayer::Begin);
    sort->submitCommand(KyGfxSortTranslucencyType::WaterColor, 0, &KyWaterTexture::updateCallback);
    if (show) {
        if (KyGfxUtil* util = KyGfxUtil::instance()) {
            int width = 1, height = 1;
            if (KyGfx* gfx = KyGfx::instance()) gfx->getCurrentRenderTargetSize(&width, &height);
            // Screen fractions, y down, to clip space.
            KyMatrix toClip = KyMatrix::kIdentity;
            toClip.m[0][0] = 2.0f;
            toClip.m[1][1] = -2.0f;
            toClip.m[3][0] = -1.0f;
            toClip.m[3][1] = 1.0f;
            // Scaling the height by the aspect ratio keeps the picture square: at 1920 × 1080, w =
            // 0.2 is 384 pixels and h ≈ 0.356 is 384 pixels too. It sits in the bottom right
            // corner.
            const float w = 0.2f, h = 0.2f * float(width) / float(std::max(height, 1));
            sort->setFullScreenLayer(KyGfxSortFullScreenLayer::UI);
            sort->setViewportLayer(KyGfxSortViewportLayer::UI);
            util->pushMatrix(toClip);
            util->drawTexture2d(0.0f, getCurrentTexture(), KyColor{255, 255, 255, 255}, KyRect{0.8f, 1.0f - h, w, h},
                                KyRect{0.0f, 0.0f, 1.0f, 1.0f}, uint32_t(KyGfxSortTranslucencyType::UiModulate));
            util->popMatrix();
        }
    }
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer((saved & KyGfxSortKey::kFullScreenLayerMask) >>
                                                      KyGfxSortKey::kFullScreenLayerShift));
    sort->setViewport(int((saved & KyGfxSortKey::kViewportMask) >> KyGfxSortKey::kViewportShift));
    sort->setViewportLayer(
        KyGfxSortViewportLayer((saved & KyGfxSortKey::kViewportLayerMask) >> KyGfxSortKey::kViewportLayerShift));
}

void KyWaterTexture::updateCallback(void* data) {
    KyWaterTextureUpdate update;
    std::memcpy(&update, data, sizeof(update));
    // The object is still alive here, since its destructor flushes the queue before it releases
    // anything.
    update.texture->update(update.clock, update.settings);
}

void KyWaterTexture::update() { update(m_clock, m_requested); }

void KyWaterTexture::update(double clock, const KyWaterTextureSettings& requested) {
    // Moving on first leaves the texture of the previous update untouched; a given texture is
    // written again three updates later.
    m_current = (m_current + 1) % kTextureCount;
    m_updateClock = clock;
    // A change to any of the ten values rebuilds, even one the spectrum does not use. m_applied
    // must be set before buildSpectrum, which reads it; buildHeights takes the height factor from
    // it as well.
    if (std::memcmp(&requested, &m_applied, sizeof(m_applied)) != 0) {
        m_applied = requested;
        buildSpectrum();
    }
    evolveSpectrum();
    // Works in place, so m_work holds heights without their signs afterwards. evolveSpectrum
    // refills it from m_h0 and m_omega, which stay intact between builds.
    m_fft.inverseReal2d(m_work.data(), m_nyquist.data());
    buildHeights();
    buildSlopeTexels();
    uploadLevel(0);
    for (int32_t level = 1; level < kLevelCount; ++level) {
        // Reads the level before it, so the levels must be built in ascending order.
        buildMipLevel(level);
        uploadLevel(level);
    }
}

void KyWaterTexture::buildSpectrum() {
    const KyWaterOceanSpectrumParams params = spectrumParamsOf(m_applied);
    KyWaterOceanSpectrum::computeDispersion(kSize, params, m_omega.data());
    KyWaterOceanSpectrum::generate(kSize, params, m_h0.data());
    ++m_spectrumBuilds;
}

void KyWaterTexture::evolveSpectrum() {
    KyWaterOceanSpectrum::evolve(kSize, m_omega.data(), m_h0.data(), m_updateClock, m_work.data(), m_nyquist.data());
}

void KyWaterTexture::buildHeights() {
    KyWaterOceanSpectrum::buildHeights(kSize, m_work.data(), m_applied.heightFactor, m_heights.data());
}

void KyWaterTexture::buildSlopeTexels() {
    const bool isSigned = m_format == kSignedFormat;
    uint8_t* out = m_levels[0].data();
    for (int32_t y = 0; y < kSize; ++y) {
        const float* row = &m_heights[size_t(y * kSize)];
        // The mask wraps the last row to the first (64 & 63 = 0), as for columns below, so slopes
        // match across the tile's edges. It relies on kSize being a power of two.
        const float* below = &m_heights[size_t(((y + 1) & (kSize - 1)) * kSize)];
        for (int32_t x = 0; x < kSize; ++x, out += 2) {
            const float h = row[x];
            out[0] = uint8_t(slopeTexel(row[(x + 1) & (kSize - 1)] - h, isSigned));
            out[1] = uint8_t(slopeTexel(below[x] - h, isSigned));
        }
    }
}

void KyWaterTexture::buildMipLevel(int32_t level) {
    // Valid from level 1 on: level 1 reduces 64² texels to 32², level 6 ends at a single texel.
    downsample(m_levels[level - 1].data(), kSize >> level, m_levels[level].data(), m_format == kSignedFormat);
}

void KyWaterTexture::uploadLevel(int32_t level) {
    if (KyTexture* texture = m_textures[m_current])
        texture->setData(level, m_levels[level].data(), uint32_t(m_levels[level].size()));
}
