#pragma once
// An on-screen touch control that pushes the named input axis by +1
// ("positive") or -1 ("negative") for the next input tick while touched,
// and shows its pressed picture while the axis' raw value leans that way.
#include "KyHUDOnScreenControlEntity.h"

#include <string>

class KyHUDOnScreenAxisEntity : public KyHUDOnScreenControlEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyHUDOnScreenAxisEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void applyInput() override;
    bool isPressed() const override;

private:
    std::string m_axisName;
    int32_t m_direction = 1;
};
