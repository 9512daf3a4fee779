/*
 * Mixes the records of the registered volumes into one by weighted sums. blend() adds each record
 * with its position weight times its time weight, then either scales the sums down or tops them up
 * with the defaults, and finally writes them out as a record. Reading and writing go through the
 * same field walk, which pairs each sum with its field by position. The registry holds plain
 * pointers, so a volume must be removed before it is destroyed.
 */
#include "KyGfxSettingsRegistry.h"

#include "KyCamera.h"
#include "KyGfxSettingsEntity.h"

#include <algorithm>

namespace {
// Weighted sums of one blend: floats as they are, colour channels as
// fractions of 255. The fog colours carry no alpha.
struct KyGfxSettingsAccumulator {
    // Both counts must equal the number of f and c visits in fields(). The visitors index these
    // arrays without a bounds check, so a new settings field needs its visit and a larger count
    // together.
    static constexpr int kFloats = 16;
    static constexpr int kColors = 14;
    float total = 0.0f;
    float floats[kFloats] = {};
    float colors[kColors][4] = {};

    // S is KyGfxSettings or const KyGfxSettings.
    template <typename Visit, typename S>
    static void fields(Visit& visit, S& s) {
        // Order of the record; `true` marks the two alpha-less fog colours.
        visit.f(s.cameraFarPlane);
        visit.c(s.clearColor, false);
        visit.f(s.fogStart);
        visit.f(s.fogEnd);
        visit.c(s.fogColorA, true);
        visit.c(s.fogColorB, true);
        visit.f(s.depthFogStart);
        visit.f(s.depthFogDistance);
        visit.c(s.depthFogColor, false);
        visit.c(s.contrast, false);
        visit.c(s.tint, false);
        visit.f(s.gammaMin);
        visit.f(s.gammaMax);
        visit.f(s.gammaCurve);
        visit.c(s.waterAmbientColor, false);
        visit.c(s.waterDiffuseColor, false);
        visit.c(s.waterFoamAmbientColor, false);
        visit.c(s.waterFoamDiffuseColor, false);
        visit.c(s.waterDecalAmbientColor, false);
        visit.c(s.waterDecalDiffuseColor, false);
        visit.f(s.waterDepthFoamValue);
        visit.f(s.waterDepthFoamIntensity);
        visit.c(s.pfxAmbientColor, false);
        visit.c(s.pfxDiffuseColor, false);
        visit.f(s.hbaoRadius);
        visit.f(s.hbaoMaxRadius);
        visit.f(s.hbaoAngleBias);
        visit.f(s.hbaoStrength);
        visit.f(s.hbaoLightFactor);
        visit.f(s.hbaoAmbientFactor);
    }

    // Can be called repeatedly; each call adds k to the total and k times each value to the sums.
    // The visitor's counters start at 0 again each time, so equal fields meet in the same slot.
    void add(const KyGfxSettings& s, float k) {
        total += k;
        struct Adder {
            KyGfxSettingsAccumulator& a;
            float k;
            int fi = 0, ci = 0;
            void f(const float& v) { a.floats[fi++] += k * v; }
            void c(const KyColor& v, bool noAlpha) {
                float* c = a.colors[ci++];
                c[0] += k * float(v.r) / 255.0f;
                c[1] += k * float(v.g) / 255.0f;
                c[2] += k * float(v.b) / 255.0f;
                if (!noAlpha) c[3] += k * float(v.a) / 255.0f;
            }
        } adder{*this, k};
        fields(adder, s);
    }

    // Needs a total above 0. blend() calls it only from 1 upwards, so the division is sound and
    // weights shrink but never grow.
    void normalise() {
        const float inv = 1.0f / total;
        for (float& f : floats) f *= inv;
        for (auto& c : colors)
            for (float& v : c) v *= inv;
        total = 1.0f;
    }

    void resolve(KyGfxSettings& out) const {
        struct Writer {
            const KyGfxSettingsAccumulator& a;
            int fi = 0, ci = 0;
            static uint8_t byte(float v) {
                // Rounds to nearest and limits the result to a byte, so small float errors in the
                // sums cannot wrap a channel around.
                const float b = v * 255.0f + 0.5f;
                return uint8_t(b <= 0.0f ? 0.0f : (b >= 255.0f ? 255.0f : b));
            }
            void f(float& v) { v = a.floats[fi++]; }
            void c(KyColor& v, bool noAlpha) {
                const float* c = a.colors[ci++];
                // The fog colours' alpha was never summed, so it is written as opaque whatever the
                // inputs held.
                v = KyColor(byte(c[0]), byte(c[1]), byte(c[2]), noAlpha ? uint8_t(255) : byte(c[3]));
            }
        } writer{*this};
        fields(writer, out);
    }
};
}  // namespace

KyGfxSettingsRegistry& KyGfxSettingsRegistry::instance() {
    static KyGfxSettingsRegistry registry;
    return registry;
}

void KyGfxSettingsRegistry::add(KyGfxSettingsEntity* volume) {
    // A volume listed twice would count with double weight, so a repeated add is ignored.
    if (volume && std::find(m_volumes.begin(), m_volumes.end(), volume) == m_volumes.end())
        m_volumes.push_back(volume);
}

void KyGfxSettingsRegistry::remove(KyGfxSettingsEntity* volume) {
    auto it = std::find(m_volumes.begin(), m_volumes.end(), volume);
    if (it != m_volumes.end()) m_volumes.erase(it);
}

// One volume with k 0.25 and fog start 400 over a default of 800 gives 0.25 * 400 + 0.75 * 800 =
// 700. Two volumes with k 1 and 0.5 total 1.5, so they share as 2/3 and 1/3 and the defaults drop
// out. Without volumes the defaults get the full weight.
void KyGfxSettingsRegistry::blend(const KyVector3& position, KyGfxSettings& out) const {
    KyGfxSettingsAccumulator acc;
    for (KyGfxSettingsEntity* volume : m_volumes) {
        const float w = volume->getWeightAt(position);
        // Written as a negation so that a NaN weight is skipped as well and cannot spoil the sums.
        if (!(w > 0.0f)) continue;
        const float k = w * volume->getTimeWeight();
        if (k > 0.0f) acc.add(volume->getSettings(), k);
    }
    if (acc.total >= 1.0f)
        acc.normalise();
    else
        acc.add(m_defaults, 1.0f - acc.total);
    acc.resolve(out);
}

void KyGfxSettingsRegistry::blendAtCamera(const KyCamera& camera, KyGfxSettings& out) {
    instance().blend(camera.getEye(), out);
}
