#pragma once
// One performance stat of a boat ("Accel", "Speed", "Handling" or "Boost")
// as five stacked layers: the usable level (cut at the series' stat cap
// with "Clamp"), the level before the cap, the next upgrade, the boat's
// full potential and the empty rest. "Data Source" picks the boat: the
// career profile's current boat, the boat of the split-screen player whose
// viewport encloses the bar, or the last boat a boat selector broadcast
// ("OnBoatSelectorBoatChange"). A level maps to the stat's value between
// the boat's "Min" and "Max" cells of the "Boats" sheet, then into [0, 1]
// against the whole value range or, with "Normalize", the range of the
// level's difficulty tier ("BoatStatRanges"). A missing boat or stat reads
// 0. Main thread only.
#include "KyBaseStatEntity.h"

#include <string>

class KyStatBarEntity : public KyBaseStatEntity {
public:
    static const KyTypeRecord kTypeRecord;
    enum Source : int32_t { kCareer = 0, kSplitScreen = 1, kBoatSelect = 2 };
    enum LayerIndex : int32_t { kFilled = 0, kClamped = 1, kNext = 2, kFullPotential = 3, kEmpty = 4, kLayers = 5 };

    // The boat a source reports: its name, the level of the stat and the
    // boat's maximum level.
    struct Boat {
        std::string name;
        int32_t level = 0;
        int32_t maxLevel = 0;
    };

    KyStatBarEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    float getLayerValue(int32_t index) const override;
    Boat getSourceBoat() const;
    // Level `level` of the stat of `boat` in [0, 1].
    float getStatValue(const std::string& boat, int32_t level) const;

    int32_t getSource() const { return m_source; }
    const std::string& getStat() const { return m_stat; }
    const std::string& getSelectedBoat() const { return m_selectedBoat; }

private:
    int32_t m_source = kCareer;
    std::string m_stat;
    bool m_normalize = false;
    bool m_clamp = false;
    // The last "OnBoatSelectorBoatChange".
    std::string m_selectedBoat;
    int32_t m_selectedMaxLevel = 1;
    int32_t m_selectedLevels[4] = {0, 0, 0, 0};  // accel, speed, handling, boost
};
