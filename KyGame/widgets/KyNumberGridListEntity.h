#pragma once
// The garage's racing-number grid: the numbers 0 to 99 in order, painted
// in the current boat's second and third colours (black for a colour the
// "Colors" sheet does not hold); the selection is the number itself. A new
// selection broadcasts "SetDecalNumber". It opens on the boat's number,
// clamped to 0..99, without broadcasting. Main thread only.
#include "KyGridListEntity.h"

class KyNumberGridListEntity : public KyGridListEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int32_t kNumbers = 100;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void buildItems() override;
    void applySelection() override;
};
