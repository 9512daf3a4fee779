#pragma once
// The wakes bound to one surface, each with the box its wave-tree leaf holds
// and its circle. Kept apart from the surface's other waves, so that the wake
// enumeration scans a short flat list, four boxes to a test, without walking
// the whole tree or loading a wave it does not report. The manager changes it
// only where it changes the tree (between readers, see KyWater), and a wake's
// box and circle change only as it is rebound; reading it allocates nothing
// and writes nothing.
//
// A wave takes the slot the last removed one left, or a new one at the end:
// a wake rebound as it moves (removed, then added again) keeps its slot, and
// the slot order, which the enumeration follows, depends only on the order of
// the adds and removes.
#include "KyWaterTree.h"

#include <cstdint>
#include <cstring>
#include <vector>

class KyWaterWave;

class KyWaterWakeList {
public:
    // A wake (wakeKind not kNone) with its current circle; box: its
    // wave-tree leaf's. A wave is listed at most once per surface, as it is
    // bound at most once.
    void add(KyWaterWave* wave, const KyWaterBox2& box);
    // Nothing when the wave is not listed.
    void remove(const KyWaterWave* wave);
    void clear();

    int32_t size() const { return int32_t(m_slots.size() - m_free.size()); }

    // visit(wave, full, distanceSq), in slot order, for every listed wave
    // whose box holds (x, y), edges included (KyWaterBox2::containsPoint),
    // and whose circle holds it strictly: distanceSq, the squared distance
    // from the circle's centre, is below the radius squared. full: the wave
    // is a KyWaterWakeWave, else a KyWaterFlatWakeWave.
    template <typename Visit> void forEachAt(float x, float y, Visit&& visit) const {
        const Float4 px = {x, x, x, x}, py = {y, y, y, y};
        const float *minX = m_minX.data(), *maxX = m_maxX.data(), *minY = m_minY.data(), *maxY = m_maxY.data();
        const Slot* slots = m_slots.data();
        const size_t lanes = m_minX.size();
        for (size_t i = 0; i < lanes; i += kLanes) {
            // Free slots and the lanes past the last hold empty boxes, which
            // hold no point. Most lanes part across, so y only for the rest.
            const Int4 inX = (load(minX + i) <= px) & (px <= load(maxX + i));
            if (none(inX)) continue;
            const Int4 in = inX & (load(minY + i) <= py) & (py <= load(maxY + i));
            if (none(in)) continue;
            for (size_t lane = 0; lane < kLanes; ++lane) {
                if (!in[lane]) continue;
                const Slot& s = slots[i + lane];
                const float dx = x - s.centerX, dy = y - s.centerY;
                const float d = dx * dx + dy * dy;
                if (d < s.radius * s.radius) visit(s.wave, s.full, d);
            }
        }
    }

private:
    using Float4 = float __attribute__((vector_size(16)));
    using Int4 = int32_t __attribute__((vector_size(16)));
    static constexpr size_t kLanes = 4;  // lanes to a test
    static bool none(const Int4& lanes) {
        uint64_t halves[2];
        std::memcpy(halves, &lanes, sizeof halves);
        return !(halves[0] | halves[1]);
    }
    static Float4 load(const float* p) {
        Float4 r;
        std::memcpy(&r, p, sizeof r);
        return r;
    }
    struct Slot {
        KyWaterWave* wave = nullptr;  // null when free
        float centerX = 0.0f, centerY = 0.0f, radius = 0.0f;
        bool full = false;
    };
    void setSlot(size_t i, const Slot& slot, const KyWaterBox2& box);

    // One box lane per slot, then empty boxes up to a multiple of kLanes.
    std::vector<float> m_minX, m_maxX, m_minY, m_maxY;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;  // free slots, the last freed at the back
};
