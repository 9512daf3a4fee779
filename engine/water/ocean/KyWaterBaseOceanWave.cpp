/*
 * Evolves a wave spectrum to the current time, transforms it to an N × N height grid and turns
 * every grid cell into a bicubic patch. setDesc sizes the arrays and fills both buffers; tick then
 * swaps the buffers' roles and rebuilds the one that has become current, leaving the previous
 * field in the other. sample reads the current buffer and sampleOther the previous one at the same
 * spot, so their difference over the time stamps gives the vertical speed.
 */
#include "KyWaterBaseOceanWave.h"

#include "KyWaterOceanSpectrum.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kOceanWaveSixth = 0.16666667f;

// Bernstein weights of t and their derivatives.
struct KyOceanBernstein {
    float w[4];
    float dw[4];
};
KyOceanBernstein oceanBernstein(float t, bool derivatives) {
    const float s = 1.0f - t;
    KyOceanBernstein r{{s * s * s, 3.0f * t * s * s, 3.0f * t * t * s, t * t * t}, {0, 0, 0, 0}};
    if (derivatives) {
        r.dw[0] = -3.0f * s * s;
        r.dw[1] = 3.0f * s * (1.0f - 3.0f * t);
        r.dw[2] = 3.0f * t * (2.0f - 3.0f * t);
        r.dw[3] = 3.0f * t * t;
    }
    return r;
}
}  // namespace

KyWaterBaseOceanWave::KyWaterBaseOceanWave(const KyWaterBaseOceanWaveDesc& desc) : KyWaterWave(0) {
    setDesc(desc);
}

KyWaterBaseOceanWave::~KyWaterBaseOceanWave() = default;

// Records the complexity even when it is out of range, so that a repeat of the same value does not
// come back here. Such a value leaves m_n at 0 and the arrays empty, and the m_grid tests keep the
// other methods away from them.
void KyWaterBaseOceanWave::allocate(int32_t complexity) {
    ++m_allocations;
    m_complexity = complexity;
    m_grid = complexity >= 1 && complexity <= kMaxComplexity;
    m_n = m_grid ? 1 << complexity : 0;
    m_mask = m_grid ? m_n - 1 : 0;
    const size_t cells = size_t(m_n) * size_t(m_n);
    // Swapping with empty vectors frees the old arrays before the new ones.
    std::vector<float>().swap(m_omega);
    std::vector<float>().swap(m_h0);
    std::vector<float>().swap(m_work);
    std::vector<float>().swap(m_nyquist);
    std::vector<int32_t>().swap(m_neighbours);
    m_fft.reset();
    for (Buffer& b : m_buffers) {
        std::vector<float>().swap(b.heights);
        std::vector<float>().swap(b.patches);
    }
    if (!m_grid) return;
    m_omega.resize(cells / 2);
    m_h0.resize(cells);
    m_work.resize(cells);
    m_nyquist.assign(size_t(2 * m_n), 0.0f);
    m_neighbours.resize(cells * 12);
    m_fft = std::make_unique<KyWaterFft>(complexity);
    for (Buffer& b : m_buffers) {
        b.heights.resize(cells);
        b.patches.resize(cells * 16);
    }
}

void KyWaterBaseOceanWave::setDesc(const KyWaterBaseOceanWaveDesc& desc) {
    if (desc.complexity != m_complexity) allocate(desc.complexity);
    m_desc = desc;
    // A patch without size has nothing to sample.
    m_density = m_grid && desc.worldSize > 0.0f ? float(m_n) / desc.worldSize : 0.0f;
    const KySinCos sc = fastSinCos(desc.waveDirection - 3.1415927f);
    m_sinTheta = sc.sin;
    m_cosTheta = sc.cos;
    m_current = 0;
    m_other = 1;
    if (!m_grid) return;
    buildNeighbours();
    const KyWaterOceanSpectrumParams params{desc.worldSize, desc.gravity, desc.windSpeed, desc.directionalPower,
                                            desc.suppressionWaveLength};
    if (std::isfinite(desc.worldSize) && desc.worldSize > 0.0f) {
        KyWaterOceanSpectrum::computeDispersion(m_n, params, m_omega.data());
        KyWaterOceanSpectrum::generate(m_n, params, m_h0.data());
    } else {
        // No patch size, no spectrum: a still, flat field (the wave step is 2 pi / size).
        std::fill(m_omega.begin(), m_omega.end(), 0.0f);
        std::fill(m_h0.begin(), m_h0.end(), 0.0f);
    }
    buildBuffer(m_buffers[0]);
    m_buffers[1].heights = m_buffers[0].heights;
    m_buffers[1].patches = m_buffers[0].patches;
    // The next tick rewrites this buffer and measures against buffer 0, which carries the wave
    // time, so the shifted stamp matters only until then.
    m_buffers[1].time -= 1.0;
}

bool KyWaterBaseOceanWave::tick(float dt) {
    if (refCount == 1) return false;
    m_time += double(dt);
    // Swapping before the rebuild keeps the last tick's heights and stamp in the other buffer;
    // rebuilding first would overwrite the field that the rate of change is measured from.
    m_current = (m_current + 1) % 2;
    m_other = (m_other + 1) % 2;
    if (m_grid) buildBuffer(m_buffers[m_current]);
    return true;
}

void KyWaterBaseOceanWave::buildNeighbours() {
    const int32_t n = m_n, mask = m_mask;
    // The mask wraps indices over the edges, -1 to N - 1 and N to 0, which makes the patches tile;
    // it needs N to be a power of two.
    auto at = [n, mask](int32_t r, int32_t c) { return (r & mask) * n + (c & mask); };
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) {
            // Patches are numbered i + j·N, but heights row·N + column with i as the row: for N =
            // 4, patch 9 (i = 1, j = 2) starts at height 6. sample uses the same patch numbering,
            // so the two must change together.
            int32_t* e = &m_neighbours[size_t(i + j * n) * 12];
            const int32_t cells[12] = {at(i, j),         at(i + 1, j),     at(i + 1, j + 1), at(i, j + 1),
                                       at(i, j - 1),     at(i + 1, j - 1), at(i + 2, j),     at(i + 2, j + 1),
                                       at(i + 1, j + 2), at(i, j + 2),     at(i - 1, j + 1), at(i - 1, j)};
            for (int32_t k = 0; k < 12; ++k) e[k] = cells[k];
        }
}

void KyWaterBaseOceanWave::buildBuffer(Buffer& buffer) {
    const int32_t n = m_n;
    KyWaterOceanSpectrum::evolve(n, m_omega.data(), m_h0.data(), m_time, m_work.data(), m_nyquist.data());
    // Works in place: m_work goes in as a half spectrum and comes out as real samples, so it has
    // to be evolved afresh for each build.
    m_fft->inverseReal2d(m_work.data(), m_nyquist.data());
    KyWaterOceanSpectrum::buildHeights(n, m_work.data(), m_desc.heightMultiplier, buffer.heights.data());
    buffer.time = m_time;

    // Catmull-Rom to Bézier: each edge point is its corner plus a sixth of
    // the difference of the corner's neighbours along the edge; each inner
    // point completes its corner's parallelogram.
    const float* h = buffer.heights.data();
    const size_t cells = size_t(n) * size_t(n);
    for (size_t e = 0; e < cells; ++e) {
        const int32_t* nb = &m_neighbours[e * 12];
        const float p00 = h[nb[0]], p10 = h[nb[1]], p11 = h[nb[2]], p01 = h[nb[3]];
        const float c4 = p00 + (p10 - h[nb[11]]) * kOceanWaveSixth;
        const float c5 = p10 - (h[nb[6]] - p00) * kOceanWaveSixth;
        const float c6 = p10 + (p11 - h[nb[5]]) * kOceanWaveSixth;
        const float c7 = p11 - (h[nb[8]] - p10) * kOceanWaveSixth;
        const float c8 = p11 - (h[nb[7]] - p01) * kOceanWaveSixth;
        const float c9 = p01 + (p11 - h[nb[10]]) * kOceanWaveSixth;
        const float c10 = p01 - (h[nb[9]] - p00) * kOceanWaveSixth;
        const float c11 = p00 + (p01 - h[nb[4]]) * kOceanWaveSixth;
        float* net = &buffer.patches[e * 16];
        // Rows along a (grid rows), columns along b (grid columns).
        const float values[16] = {p00, c11, c10, p01,
                                  c4,  c4 + c11 - p00, c9 + c10 - p01, c9,
                                  c5,  c5 + c6 - p10,  c7 + c8 - p11,  c8,
                                  p10, c6, c7, p11};
        for (int32_t k = 0; k < 16; ++k) net[k] = values[k];
    }
}

KyWaterBaseOceanWave::Sample KyWaterBaseOceanWave::sample(float dx, float dy, bool derivatives) const {
    Sample s{};
    s.um = m_cosTheta * dx - m_sinTheta * dy;
    s.vm = m_sinTheta * dx + m_cosTheta * dy;
    const float u = m_density * s.um, v = m_density * s.vm;
    // Rounding down rather than towards zero keeps the fraction right at negative coordinates: for
    // N = 64, u = -0.25 gives cell -1 and a = 0.75, and the mask turns -1 into 63.
    const float fu = std::floor(u), fv = std::floor(v);
    s.a = u - fu;
    s.b = v - fv;
    s.patch = (int32_t(int64_t(fu)) & m_mask) + (int32_t(int64_t(fv)) & m_mask) * m_n;
    const float* net = &m_buffers[m_current].patches[size_t(s.patch) * 16];
    const KyOceanBernstein ba = oceanBernstein(s.a, derivatives), bb = oceanBernstein(s.b, derivatives);
    for (int32_t m = 0; m < 4; ++m) {
        const float row = bb.w[0] * net[m * 4] + bb.w[1] * net[m * 4 + 1] + bb.w[2] * net[m * 4 + 2] +
                          bb.w[3] * net[m * 4 + 3];
        s.h += ba.w[m] * row;
        if (derivatives) {
            // These are slopes per cell; evaluate multiplies them by the cells per metre and turns
            // them to the world axes.
            s.ha += ba.dw[m] * row;
            s.hb += ba.w[m] * (bb.dw[0] * net[m * 4] + bb.dw[1] * net[m * 4 + 1] + bb.dw[2] * net[m * 4 + 2] +
                               bb.dw[3] * net[m * 4 + 3]);
        }
    }
    return s;
}

// Reuses the patch and parameters found by sample, so only time differs between the two heights.
// This works because both buffers cover the same grid.
float KyWaterBaseOceanWave::sampleOther(const Sample& s) const {
    const float* net = &m_buffers[m_other].patches[size_t(s.patch) * 16];
    const KyOceanBernstein ba = oceanBernstein(s.a, false), bb = oceanBernstein(s.b, false);
    float h = 0.0f;
    for (int32_t m = 0; m < 4; ++m)
        h += ba.w[m] * (bb.w[0] * net[m * 4] + bb.w[1] * net[m * 4 + 1] + bb.w[2] * net[m * 4 + 2] +
                        bb.w[3] * net[m * 4 + 3]);
    return h;
}
