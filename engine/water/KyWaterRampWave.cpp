/*
 * Adds a piecewise height profile along the ramp's local Y: a straight middle joined to a parabola
 * at each end. setDesc precomputes the inverse placement, the middle's world gradient and two flow
 * vectors, and getSurfaceData only picks the piece and blends. The record is changed through
 * modify, which also has the manager bind the wave again.
 */
#include "KyWaterRampWave.h"

#include "KyWater.h"
#include "KyWaterWaveDebugDraw.h"
#include "KyWaterWaveEval.h"

#include <cmath>

KyWaterRampWave::KyWaterRampWave(const KyWaterRampWaveDesc& desc) : KyWaterWave(kBindAtCenter) { setDesc(desc); }

void KyWaterRampWave::setDesc(const KyWaterRampWaveDesc& d) {
    m_desc = d;
    const float t = d.transitionRatio, hz = d.size.z * 0.5f;
    m_empty = !(t > 0.0f && t < 2.0f && d.size.x > 0.0f && d.size.y > 0.0f && d.size.z != 0.0f);
    // This factor makes the pieces meet in height and slope at |ly| = 1 - t. With t = 0.5, k is
    // 1.333 and m_sm is 1.333 * hz; at ly = 0.5 both formulas give 0.667 * hz.
    m_k = t > 0.0f && t < 2.0f ? 1.0f / ((2.0f - t) * t) : 0.0f;
    m_sm = 2.0f * t * m_k * hz;
    // Zero sizes would make the matrix singular and the row lengths 0. For an empty record the
    // older matrix and vectors stay in place, unread because getSurfaceData returns first.
    if (!m_empty) {
        KyMatrix w;
        w[0][0] = d.size.x * 0.5f;
        w[1][1] = d.size.y * 0.5f;
        w[2][2] = hz;
        w.rotateZ(d.rotationZ);
        w.setTranslation(d.position);
        m_inverse = w;
        m_inverse.invert();
        m_gx = m_sm * m_inverse[0][1];
        m_gy = m_sm * m_inverse[1][1];
        const KyVector3 xn = w.getRow(0) * (1.0f / w.getRow(0).length());
        const KyVector3 yn = w.getRow(1) * (1.0f / w.getRow(1).length());
        const float v = d.flowSpeed;
        // Cross product of the local X axis and the surface normal (-m_gx, -m_gy, 1), so the flow
        // follows the slope. Without rotation it is (0, -1, -m_gy) * v, towards local -Y.
        m_vMid = KyVector3(xn.y + m_gy * xn.z, -xn.x - m_gx * xn.z, m_gx * xn.y - m_gy * xn.x) * v;
        m_vEnd = yn * -v;
    }
    KyWaterWaveEval::setRectangleBounds(*this, d.position, d.rotationZ, d.size.x, d.size.y, d.position.z - hz,
                                        d.position.z + hz);
}

void KyWaterRampWave::modify(const KyWaterRampWaveDesc& desc) {
    setDesc(desc);
    // Rebinding comes after setDesc so that the manager finds the new centre and bounds.
    if (KyWater* water = KyWater::instance()) water->rebindWave(this);
}

void KyWaterRampWave::getSurfaceData(KyWaterSurfaceDataParams& params) const {
    if (m_empty) return;
    const KyMatrix& inv = m_inverse;
    const float t = m_desc.transitionRatio, k = m_k, hz = m_desc.size.z * 0.5f;
    struct Sample {
        bool end;
        float height, slope, r;  // slope: d(height)/d(ly) for the ends
    };
    auto sample = [&](float x, float y) {
        const float ly = KyWaterWaveEval::localY(inv, x, y);
        Sample s{};
        s.end = std::fabs(ly) > 1.0f - t;
        if (!s.end) {
            s.height = ly * m_sm;
            return s;
        }
        float dd, e;
        if (ly >= 0.0f) {
            dd = 1.0f - (1.0f - ly) * (1.0f - ly) * k;
            e = 2.0f * (1.0f - ly) * k;
        } else {
            dd = (ly + 1.0f) * (ly + 1.0f) * k - 1.0f;
            e = (2.0f * ly + 2.0f) * k;
        }
        s.height = hz * dd;
        s.slope = hz * e;
        // Flow weight: 1 where the end meets the middle, so the velocity is m_vMid there, and 0 at
        // |ly| = 1, where the level m_vEnd remains.
        s.r = (1.0f - std::fabs(ly)) / t;
        return s;
    };
    KyWaterWaveEval::run(
        params,
        [&](KyWaterRenderVertex& v) {
            const Sample s = sample(v.x, v.y);
            v.height += s.height;
            if (s.end) {
                // The second column of the inverse holds the change of ly per world x and y, which
                // turns the local slope into a world gradient.
                v.dHdx += s.slope * inv[0][1];
                v.dHdy += s.slope * inv[1][1];
            } else {
                v.dHdx += m_gx;
                v.dHdy += m_gy;
            }
        },
        [&](KyWaterPhysicsVertex& v) {
            const Sample s = sample(v.position.x, v.position.y);
            v.height += s.height;
            v.velocity += s.end ? m_vEnd + (m_vMid - m_vEnd) * s.r : m_vMid;
        });
}

void KyWaterRampWave::debugDraw2d() const {
    KyWaterWaveDebugDraw::rotatedRectangle2d(m_desc.position, m_desc.rotationZ, m_desc.size.x, m_desc.size.y);
}
