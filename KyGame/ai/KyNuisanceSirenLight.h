#pragma once
// One flashing light of a police boat, as far as the game needs it until
// the glow sprite is drawn: its colour ("TextureColor"), its place on the
// boat ("RelPos") and a looping brightness pattern ("Pattern": entries
// "time,intensity" separated by ";", at most 255 characters) that sets the
// colour's alpha every tick. Main thread only.
#include "KyColor.h"
#include "KyMatrix.h"
#include "KyVector3.h"

#include <utility>
#include <vector>

class KyJsonContainer;

class KyNuisanceSirenLight {
public:
    // Absent keys keep their values ("RelPos" reads (0, 0, 0) when absent).
    void load(const KyJsonContainer& data);
    // Appends the pattern's points; pieces that are not two numbers are
    // skipped. The period becomes the largest time seen.
    void setPattern(const char* text);
    // Advances the clock (wrapping once past the period) and sets the alpha
    // from the pattern; fewer than two points leave it unchanged.
    void tick(float dt);
    // Places the light on its owner.
    void setTransform(const KyMatrix& owner) { m_position = owner.transformPoint(m_relPos); }

    const KyColor& getColor() const { return m_color; }
    const KyVector3& getPosition() const { return m_position; }
    float getClock() const { return m_clock; }
    float getPeriod() const { return m_period; }

private:
    KyColor m_color{255, 255, 255, 255};
    KyVector3 m_relPos, m_position;
    std::vector<std::pair<float, float>> m_points;
    float m_period = 0.0f;
    float m_clock = 0.0f;
};
