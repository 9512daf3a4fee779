#include "KyWaterWakeList.h"

#include "KyWaterWave.h"

#include <limits>

namespace {
// An empty box holds no point: no x is both at least +inf and at most -inf.
constexpr float kNoWakeMin = std::numeric_limits<float>::infinity();
constexpr KyWaterBox2 kNoWakeBox{kNoWakeMin, kNoWakeMin, -kNoWakeMin, -kNoWakeMin};
}  // namespace

void KyWaterWakeList::setSlot(size_t i, const Slot& slot, const KyWaterBox2& box) {
    m_slots[i] = slot;
    m_minX[i] = box.minX;
    m_minY[i] = box.minY;
    m_maxX[i] = box.maxX;
    m_maxY[i] = box.maxY;
}

void KyWaterWakeList::add(KyWaterWave* wave, const KyWaterBox2& box) {
    size_t i;
    if (!m_free.empty()) {
        i = m_free.back();
        m_free.pop_back();
    } else {
        i = m_slots.size();
        m_slots.emplace_back();
        if (i == m_minX.size()) {
            m_minX.resize(i + kLanes, kNoWakeBox.minX);
            m_minY.resize(i + kLanes, kNoWakeBox.minY);
            m_maxX.resize(i + kLanes, kNoWakeBox.maxX);
            m_maxY.resize(i + kLanes, kNoWakeBox.maxY);
        }
    }
    setSlot(i, {wave, wave->center.x, wave->center.y, wave->radius, wave->wakeKind == KyWaterWave::WakeKind::kFull},
            box);
}

void KyWaterWakeList::remove(const KyWaterWave* wave) {
    if (!wave) return;
    // From the end: the wakes rebound every frame (the newest segment of
    // each boat's wake) were among the last to take a new slot.
    for (size_t i = m_slots.size(); i > 0; --i) {
        if (m_slots[i - 1].wave != wave) continue;
        setSlot(i - 1, Slot{}, kNoWakeBox);
        m_free.push_back(uint32_t(i - 1));
        return;
    }
}

void KyWaterWakeList::clear() {
    m_slots.clear();
    m_free.clear();
    for (std::vector<float>* v : {&m_minX, &m_minY, &m_maxX, &m_maxY}) v->clear();
}
