#pragma once
// An on-screen touch control that holds the named input button for the
// next input tick while touched, and shows its pressed picture while the
// button is held.
#include "KyHUDOnScreenControlEntity.h"

#include <string>

class KyHUDOnScreenButtonEntity : public KyHUDOnScreenControlEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyHUDOnScreenButtonEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void applyInput() override;
    bool isPressed() const override;

private:
    std::string m_buttonName;
};
