#pragma once
// A periodic ocean swell: a wind-driven spectrum drawn once from the fixed
// seed −1, evolved every tick and transformed to an N × N height grid over
// worldSize metres, sampled anywhere through bicubic Bézier patches (the
// field tiles the plane). Two time-stamped height buffers give the rate of
// change of height; foam comes from gradient noise, the current from the
// slope. The circular, rectangular and infinite kinds place the field.
//
// The wave time runs from 0 and survives new records; arrays are made again
// only when the complexity changes. A complexity outside 1 … 12 has no grid:
// the wave then ticks but adds nothing. Evaluators must not run during tick
// or setDesc (the manager and the renderer's sync keep them apart).
#include "KyVector2.h"
#include "KyWaterFft.h"
#include "KyWaterMath.h"
#include "KyWaterWaveEval.h"
#include "KyWaterWave.h"

#include <cstdint>
#include <memory>
#include <vector>

struct KyWaterBaseOceanWaveDesc {
    int32_t complexity = 0;       // grid size N = 2^complexity
    float worldSize = 0.0f;       // m, side of the periodic patch
    float waveDirection = 0.0f;   // rad
    float gravity = 0.0f;         // m/s²
    float windSpeed = 0.0f;       // m/s
    float directionalPower = 0.0f;
    float suppressionWaveLength = 0.0f;  // m
    float heightMultiplier = 0.0f;
    bool foamEnabled = false;
    float foamRate = 0.0f;        // 1/s, speed of the noise's third coordinate
    KyVector2 foamScale;          // m, noise cells along the pattern's axes
    KyVector2 foamRange;          // noise values mapped to foam 0 and 1
    float motion = 0.0f;          // current taken from the slope; <= 0: none
};

class KyWaterBaseOceanWave : public KyWaterWave {
public:
    static constexpr KyTypeRecord kTypeRecord{"KyWaterBaseOceanWave", &KyWaterWave::kTypeRecord};
    static constexpr int32_t kMaxComplexity = 12;

    explicit KyWaterBaseOceanWave(const KyWaterBaseOceanWaveDesc& desc);
    ~KyWaterBaseOceanWave() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Applies a record and rebuilds both buffers at the current time; their
    // stamps differ while their heights agree, so the rate of change reads 0
    // until the next tick.
    void setDesc(const KyWaterBaseOceanWaveDesc& desc);
    // False at once, without advancing, when only the manager holds the wave.
    bool tick(float dt) override;

    const KyWaterBaseOceanWaveDesc& getBaseDesc() const { return m_desc; }
    double getTime() const { return m_time; }
    // 0 without a grid.
    int32_t getGridSize() const { return m_n; }
    // The newest heights, N² at row·N + column (null without a grid).
    const float* getHeights() const { return m_grid ? m_buffers[m_current].heights.data() : nullptr; }
    // Counts the times the arrays were made again (complexity changes).
    int32_t getAllocationCount() const { return m_allocations; }

protected:
    // What a kind makes of a sample point: whether it is skipped, the weight
    // w, the factors on the slope's x and y parts and the fade's gradient
    // (times the faded height) added to them.
    struct Fade {
        bool skip = false;
        float weight = 1.0f;
        float slopeX = 1.0f, slopeY = 1.0f;
        float fadeX = 0.0f, fadeY = 0.0f;
    };
    // Runs the evaluators; `fade(dx, dy)` gives the kind's Fade for a point
    // relative to (originX, originY).
    template <typename FadeFn>
    void evaluate(KyWaterSurfaceDataParams& params, float originX, float originY, FadeFn&& fade) const;

private:
    struct Buffer {
        double time = 0.0;
        std::vector<float> heights;  // N²
        std::vector<float> patches;  // N² × 16, each a Bézier net in row order
    };
    struct Sample {
        float um, vm;    // pattern axes, metres
        float h, ha, hb; // value and derivatives along the patch parameters
        int32_t patch;
        float a, b;
    };

    void allocate(int32_t complexity);
    void buildNeighbours();
    void buildBuffer(Buffer& buffer);
    Sample sample(float dx, float dy, bool derivatives) const;
    float sampleOther(const Sample& s) const;

    KyWaterBaseOceanWaveDesc m_desc;
    int32_t m_complexity = 0;  // what the arrays were made for
    bool m_grid = false;
    int32_t m_n = 0;
    int32_t m_mask = 0;
    float m_density = 0.0f;    // cells per metre
    float m_sinTheta = 0.0f, m_cosTheta = 1.0f;
    double m_time = 0.0;
    std::vector<float> m_omega;
    std::vector<float> m_h0;
    std::vector<float> m_work;
    std::vector<float> m_nyquist;
    std::vector<int32_t> m_neighbours;  // N² × 12
    std::unique_ptr<KyWaterFft> m_fft;
    Buffer m_buffers[2];
    int32_t m_current = 0;
    int32_t m_other = 1;
    int32_t m_allocations = 0;
};

// The evaluators shared by the kinds.

template <typename FadeFn>
void KyWaterBaseOceanWave::evaluate(KyWaterSurfaceDataParams& params, float originX, float originY,
                                    FadeFn&& fade) const {
    if (!m_grid || !(m_density > 0.0f)) return;
    const KyWaterBaseOceanWaveDesc& d = m_desc;
    const float sinT = m_sinTheta, cosT = m_cosTheta, rho = m_density;
    const float foamZ = float(double(d.foamRate) * m_time);
    const double stampStep = m_time - m_buffers[m_other].time;
    KyWaterWaveEval::run(
        params,
        [&](KyWaterRenderVertex& v) {
            const float dx = v.x - originX, dy = v.y - originY;
            const Fade f = fade(dx, dy);
            if (f.skip) return;
            const Sample s = sample(dx, dy, true);
            const float gx = rho * (cosT * s.ha + sinT * s.hb), gy = rho * (cosT * s.hb - sinT * s.ha);
            const float hw = s.h * f.weight;
            v.height += hw;
            v.dHdx += gx * f.slopeX + f.fadeX * hw;
            v.dHdy += gy * f.slopeY + f.fadeY * hw;
            if (d.foamEnabled) {
                const float n = gradientNoise3d(s.um / d.foamScale.x, s.vm / d.foamScale.y, foamZ);
                const float lo = d.foamRange.x, hi = d.foamRange.y;
                const float foam = n <= lo ? 0.0f : n >= hi ? 1.0f : (n - lo) / (hi - lo);
                v.foam += foam * f.weight;
            }
        },
        [&](KyWaterPhysicsVertex& v) {
            const float dx = v.position.x - originX, dy = v.position.y - originY;
            const Fade f = fade(dx, dy);
            if (f.skip) return;
            const bool current = d.motion > 0.0f;
            const Sample s = sample(dx, dy, current);
            const float hw = s.h * f.weight;
            v.height += hw;
            if (current) {
                const float gx = rho * (cosT * s.ha + sinT * s.hb), gy = rho * (cosT * s.hb - sinT * s.ha);
                v.velocity.x -= gx * d.motion * f.weight;
                v.velocity.y -= gy * d.motion * f.weight;
            }
            // Equal stamps (a step of 0: pause or time factor 0) leave the
            // rate unchanged rather than dividing by zero.
            if (stampStep != 0.0) v.velocity.z += float((hw - sampleOther(s) * f.weight) / stampStep);
        });
}
