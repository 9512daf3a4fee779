#pragma once
// The 60 Hz box: checked while "Gfx/FlipInterval" is 1 (a present every
// display refresh); checking writes 1, clearing writes 2 (every second
// refresh). Main thread only.
#include "KyCheckBoxBaseEntity.h"

class Ky60HzSettingsEntity : public KyCheckBoxBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr const char* kKey = "Gfx/FlipInterval";

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    bool getValue() override;
    void setValue(bool value) override;
};
