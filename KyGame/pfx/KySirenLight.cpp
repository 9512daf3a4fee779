/*
 * Blinks a corona by interpolating a looping list of time and intensity points into its alpha.
 * load fills the local placement, the corona's settings and the pattern; tick moves the clock and
 * writes the alpha. setTransform and draw each take the owner's matrix, so the owner must pass a
 * current one to both. Replacing a pattern takes a clearPattern call before setPattern.
 */
#include "KySirenLight.h"

#include "KyDataUtil.h"
#include "KyJsonContainer.h"
#include "KyMathUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
constexpr float kSirenDegToRad = 3.14159265358979f / 180.0f;
}  // namespace

void KySirenLight::load(const KyJsonContainer& data) {
    KyVector3 position, rotation;
    KyDataUtil::getValue(data["RelPos"], position);
    KyDataUtil::getValue(data["RelRot"], rotation);
    m_local = KyMathUtil::eulerAnglesToMatrix(rotation * kSirenDegToRad);
    // Set after the rotation, because assigning m_local replaces the whole matrix.
    m_local.setTranslation(position);
    KyDataUtil::getValue(data["DrawDist"], m_corona.drawDistance);
    KyDataUtil::getValue(data["FadeDist"], m_corona.fadeDistance);
    KyDataUtil::getValue(data["QueryRadius"], m_corona.queryRadius);
    float cone = m_corona.coneAngle, penumbra = m_corona.penumbraAngle;
    float offset = m_corona.rotationOffset, amount = m_corona.rotationAmount;
    KyDataUtil::getValue(data["ConeAngle"], cone);
    KyDataUtil::getValue(data["PenumbraAngle"], penumbra);
    KyDataUtil::getValue(data["TextureColor"], m_corona.color);
    KyDataUtil::getValue(data["TextureSizeScreenSpace"], m_corona.screenSpaceSize);
    KyDataUtil::getValue(data["TextureSize"], m_corona.size);
    KyDataUtil::getValue(data["RotationOffset"], offset);
    KyDataUtil::getValue(data["RotationAmount"], amount);
    // The four angles are converted whether read or not, as the data has
    // always been written for.
    m_corona.coneAngle = cone * kSirenDegToRad;
    m_corona.penumbraAngle = penumbra * kSirenDegToRad;
    m_corona.rotationOffset = offset * kSirenDegToRad;
    m_corona.rotationAmount = amount * kSirenDegToRad;
    std::string texture;
    if (KyDataUtil::getValue(data["TextureName"], texture)) m_corona.loadTexture(texture);
    std::string pattern;
    if (KyDataUtil::getValue(data["Pattern"], pattern)) setPattern(pattern.c_str());
    m_corona.occluderMask = kRayMask;
}

void KySirenLight::setPattern(const char* text) {
    // Parsed in place from a string of any length: no fixed buffer to overrun.
    const std::string pattern = text ? text : "";
    size_t start = 0;
    // For "0,0;0.5,1;1,0" this adds three points and raises an empty pattern's period to 1. A
    // trailing ";" leaves an empty last piece, which sscanf rejects.
    while (start <= pattern.size()) {
        size_t end = pattern.find(';', start);
        if (end == std::string::npos) end = pattern.size();
        const std::string piece = pattern.substr(start, end - start);
        float t = 0.0f, v = 0.0f;
        if (std::sscanf(piece.c_str(), "%f,%f", &t, &v) == 2 && std::isfinite(t) && std::isfinite(v)) {
            m_points.emplace_back(t, v);
            m_period = std::max(m_period, t);
        }
        start = end + 1;
    }
}

void KySirenLight::clearPattern() {
    m_points.clear();
    m_period = 0.0f;
}

void KySirenLight::tick(float dt) {
    m_clock += dt;
    // Subtracting keeps the overshoot: with period 1, a clock of 1.02 goes on at 0.02.
    if (m_clock > m_period) m_clock -= m_period;
    const size_t n = m_points.size();
    if (n < 2) return;
    size_t i = 1;
    // Looks for the first point at or after the clock, starting from the second; if the clock is
    // past them all, the alpha stays as it was.
    while (m_clock > m_points[i].first) {
        if (++i == n) return;
    }
    const auto& [t0, v0] = m_points[i - 1];
    const auto& [t1, v1] = m_points[i];
    const float span = t1 - t0;
    // At clock 0.25 between (0, 0) and (0.5, 1) the intensity is 0.5. Two points at one time would
    // divide by zero, so the later value is taken.
    float intensity = span > 0.0f ? v0 + (m_clock - t0) / span * (v1 - v0) : v1;
    // Extreme points can overflow the blend; whatever comes out is held to [0, 1].
    if (!(intensity >= 0.0f)) intensity = 0.0f;
    if (intensity > 1.0f) intensity = 1.0f;
    // Intensity 0.5 gives 127.5, which rounds to 128; the clamp above keeps the result within
    // uint8_t.
    m_corona.color.a = uint8_t(std::lround(intensity * 255.0f));
}

void KySirenLight::setTransform(const KyMatrix& owner) {
    m_position = owner.transformPoint(m_local.getTranslation());
    m_corona.testVisibility(m_position);
}

// m_local comes first in the product, so the light's own offset and rotation apply before the
// owner's.
void KySirenLight::draw(const KyMatrix& owner, const KyGfxDrawParams& params) { m_corona.draw(m_local * owner, params); }
