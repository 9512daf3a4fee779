/*
 * Turns a text pattern of time and intensity pairs into the changing alpha of a light. load passes
 * the text to setPattern, which fills the points and the period; tick then moves a looping clock
 * through them and blends between the two neighbouring points, which relies on the times being in
 * ascending order.
 */
#include "KyNuisanceSirenLight.h"

#include "KyDataUtil.h"
#include "KyJsonContainer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

void KyNuisanceSirenLight::load(const KyJsonContainer& data) {
    m_relPos = KyVector3();
    KyDataUtil::getValue(data["RelPos"], m_relPos);
    KyDataUtil::getValue(data["TextureColor"], m_color);
    std::string pattern;
    if (KyDataUtil::getValue(data["Pattern"], pattern)) setPattern(pattern.c_str());
}

void KyNuisanceSirenLight::setPattern(const char* text) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%s", text ? text : "");
    // The buffer is cut up in place, each ";" becoming a terminator: "0,0;0.5,1;1,0" gives three
    // points and a period of 1.
    for (char* piece = buffer; piece && *piece;) {
        char* end = std::strchr(piece, ';');
        if (end) *end = '\0';
        float t = 0.0f, v = 0.0f;
        if (std::sscanf(piece, "%f,%f", &t, &v) == 2 && std::isfinite(t) && std::isfinite(v)) {
            m_points.emplace_back(t, v);
            m_period = std::max(m_period, t);
        }
        piece = end ? end + 1 : nullptr;
    }
}

void KyNuisanceSirenLight::tick(float dt) {
    m_clock += dt;
    if (m_clock > m_period) m_clock -= m_period;
    const size_t n = m_points.size();
    if (n < 2) return;
    size_t i = 1;
    while (m_clock > m_points[i].first) {
        if (++i == n) return;
    }
    const auto& [t0, v0] = m_points[i - 1];
    const auto& [t1, v1] = m_points[i];
    const float span = t1 - t0;
    // With points (0, 0) and (0.5, 1), a clock of 0.25 gives 0.5, stored as alpha 128. Two points
    // at the same time have no span to divide by, so the later value is used.
    float intensity = span > 0.0f ? v0 + (m_clock - t0) / span * (v1 - v0) : v1;
    // Extreme points can overflow the blend; whatever comes out is held to [0, 1].
    if (!(intensity >= 0.0f)) intensity = 0.0f;
    if (intensity > 1.0f) intensity = 1.0f;
    m_color.a = uint8_t(std::lround(intensity * 255.0f));
}
