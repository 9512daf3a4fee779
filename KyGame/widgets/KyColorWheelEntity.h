#pragma once
// The paint screen's colour wheel: the rows of the "Colors" sheet as
// swatches (white texture, "R", "G", "B" cells, opaque), editing one of the
// game utility's three paint colour names ("Type": "Primary",
// "Secondary", "Tertiary"). It keeps no selection of its own: the selected
// swatch is the first row named like the paint colour (row 0 when none
// is), read every time, and choosing a swatch writes that row's "Name".
#include "KyWheelEntity.h"

#include <cstdint>

class KyColorWheelEntity : public KyWheelEntity {
public:
    static const KyTypeRecord kTypeRecord;
    enum Type : int32_t { kPrimary = 0, kSecondary = 1, kTertiary = 2 };

    KyColorWheelEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    int32_t getSwatchCount() override;
    void getSwatchColor(KyColor& out, int32_t index) override;
    KyTexture* getSwatchTexture(int32_t index) override;
    int32_t getSelectedIndex() override;
    void setSelectedIndex(int32_t index) override;

    int32_t getType() const { return m_type; }

private:
    int m_type = kPrimary;
};
