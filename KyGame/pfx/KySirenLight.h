#pragma once
// One flashing light fixed to a moving owner (a police boat, a siren prop):
// a glow sprite whose alpha follows a looping pattern of (time, intensity)
// points. "Pattern" is text: entries "time,intensity" separated by ";", in
// increasing time, of any length. The owner places the light and runs its
// visibility test once a frame (setTransform), ticks it and draws it from
// its own draw handler. Main thread only.
#include "KyCorona.h"
#include "KyMatrix.h"
#include "KyVector3.h"

#include <utility>
#include <vector>

class KyJsonContainer;
struct KyGfxDrawParams;

class KySirenLight {
public:
    // The occlusion ray stops at static and dynamic props and occluders.
    static constexpr uint32_t kRayMask = 7;

    KySirenLight() = default;
    KySirenLight(const KySirenLight&) = delete;
    KySirenLight& operator=(const KySirenLight&) = delete;

    // Absent "RelPos" and "RelRot" read (0, 0, 0); other absent keys keep
    // their values. Angles are degrees in data.
    void load(const KyJsonContainer& data);
    // Appends the text's points; pieces that are not two finite numbers are
    // skipped. The period becomes the largest time seen.
    void setPattern(const char* text);
    void clearPattern();
    // Advances the clock (wrapping once past the period) and sets the alpha
    // from the pattern; fewer than two points leave it unchanged.
    void tick(float dt);
    // Places the light on its owner and tests its visibility.
    void setTransform(const KyMatrix& owner);
    void draw(const KyMatrix& owner, const KyGfxDrawParams& params);

    void setClock(float clock) { m_clock = clock; }
    KyCorona& getCorona() { return m_corona; }
    const KyCorona& getCorona() const { return m_corona; }
    const KyColor& getColor() const { return m_corona.color; }
    const KyMatrix& getLocalTransform() const { return m_local; }
    const KyVector3& getPosition() const { return m_position; }
    const std::vector<std::pair<float, float>>& getPoints() const { return m_points; }
    float getClock() const { return m_clock; }
    float getPeriod() const { return m_period; }

private:
    KyMatrix m_local;
    KyCorona m_corona;
    std::vector<std::pair<float, float>> m_points;
    float m_period = 0.0f;
    float m_clock = 0.0f;
    KyVector3 m_position;
};
