#pragma once
// One straight segment of a boat's wake between two wake nodes: the tail, the
// state at which the segment began, and the head, replaced by the emitter
// every frame. Ripples spread sideways from the centre line behind a front
// moving at the node's speed and fade out over the node's decay time before
// its falloff time. Adds height, slopes and foam (render layout) and height
// (physics layout). The emitter keeps a reference while it updates the
// segment; once it lets go the segment ends when both nodes are past their
// falloff times.
#include "KyWaterWave.h"

#include <algorithm>
#include <cmath>

struct KyWaterWakeWaveDesc {
    float rangeStartRatio = 0.2f;  // ripple grows from 0 at the centre line up to here
    float rangeEndRatio = 0.8f;    // and shrinks to 0 at the range from here
    float physicsHeightScale = 1.0f;
};

struct KyWaterWakeWaveParams {
    KyVector3 position;    // z is used for the bounds only
    KyVector2 direction;   // unit direction of travel
    float falloffTime = 0.0f;
    float decayTime = 0.0f;
    float magnitude = 0.0f;
    float range = 0.0f;    // half width
    float speed = 0.0f;    // of the spreading front
    float frequency = 0.0f;  // rad/s
    float age = 0.0f;
};

// The shape test shared by both wake classes: where a point lies between the
// end lines and the node interpolated there.
struct KyWaterWakeSample {
    KyWaterWakeWaveParams node;
    float fT = 0.0f, fH = 0.0f;  // signed distances past the tail and the head line
    float dx = 0.0f, dy = 0.0f;  // point minus the interpolated position
    float dist = 0.0f;
    float front = 0.0f;  // distance the spreading front travels to the point
    float tau = 0.0f;    // seconds since the front passed the point
};

class KyWaterWakeWave final : public KyWaterWave {
public:
    static constexpr KyTypeRecord kTypeRecord{"KyWaterWakeWave", &KyWaterWave::kTypeRecord};

    KyWaterWakeWave(const KyWaterWakeWaveDesc& desc, const KyWaterWakeWaveParams& first);
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // The new head; moves the bounds and rebinds the wave.
    void update(const KyWaterWakeWaveParams& node);
    bool tick(float dt) override;
    void getSurfaceData(KyWaterSurfaceDataParams& params) const override;
    void debugDraw2d() const override;
    void debugDraw3d(const KyCamera& camera) const override;

    // The interpolated node at (x, y) when the point lies between the end
    // lines, within the range and behind the front (the age is not tested
    // against the falloff time). out is incomplete when false.
    bool testPoint(float x, float y, KyWaterWakeWaveParams& out) const;
    // testPoint's answer and, when true, its node's direction and age, to
    // the bit, without interpolating the rest of the node (inline, as the
    // boats' drafting asks it at every bow every frame).
    bool testPointDirectionAndAge(float x, float y, KyVector2& direction, float& age) const {
        // sample's steps, in its order and with its interpolation, on the
        // fields they need.
        const auto lerp = [](float a, float b, float s) { return (1.0f - s) * a + s * b; };
        const KyWaterWakeWaveParams &t = m_tail, &h = m_head;
        const float fT = (x - t.position.x) * t.direction.x + (y - t.position.y) * t.direction.y;
        const float fH = (x - h.position.x) * h.direction.x + (y - h.position.y) * h.direction.y;
        if (!(fT * fH < 0.0f)) return false;
        const float s = fT / (fT - fH);
        const float dx = x - lerp(t.position.x, h.position.x, s);
        const float dy = y - lerp(t.position.y, h.position.y, s);
        const float range = lerp(t.range, h.range, s);
        const float d2 = dx * dx + dy * dy;
        if (!(d2 < range * range)) return false;
        const float front = std::max(std::sqrt(d2) - m_desc.rangeStartRatio * range, 0.0f);
        const float speed = lerp(t.speed, h.speed, s);
        const float nodeAge = lerp(t.age, h.age, s);
        float tau;
        if (speed > 0.0f) tau = nodeAge - front / speed;
        else if (front == 0.0f) tau = nodeAge;
        else return false;
        if (!(tau > 0.0f)) return false;
        direction = {lerp(t.direction.x, h.direction.x, s), lerp(t.direction.y, h.direction.y, s)};
        age = nodeAge;
        return true;
    }

    const KyWaterWakeWaveDesc& getDesc() const { return m_desc; }
    const KyWaterWakeWaveParams& getHeadNode() const { return m_head; }
    const KyWaterWakeWaveParams& getTailNode() const { return m_tail; }

    // Ends of each node's cross line as the debug drawings draw them.
    static void getWakeCrossLineEnds(const KyWaterWakeWaveDesc& desc, const KyWaterWakeWaveParams& first,
                                     const KyWaterWakeWaveParams& second, KyVector3& firstA, KyVector3& firstB,
                                     KyVector3& secondA, KyVector3& secondB);

    // Shared with the flat wake. sample: the steps up to the front; fade: K
    // (1 at most) once the age is below the falloff time, else false; foam:
    // the foam the front leaves at the point.
    static bool sample(const KyWaterWakeWaveDesc& desc, const KyWaterWakeWaveParams& tail,
                       const KyWaterWakeWaveParams& head, float x, float y, KyWaterWakeSample& out);
    static bool fade(const KyWaterWakeWaveParams& n, float& k);
    static float foam(const KyWaterWakeWaveDesc& desc, const KyWaterWakeSample& s, float k);
    static bool ageTick(KyWaterWakeWaveParams& tail, KyWaterWakeWaveParams& head, float dt, int32_t refCount);
    static void setBounds(KyWaterWave& w, const KyWaterWakeWaveParams& tail, const KyWaterWakeWaveParams& head);

private:
    void updateBounds();

    KyWaterWakeWaveDesc m_desc;
    KyWaterWakeWaveParams m_head;
    KyWaterWakeWaveParams m_tail;
};
