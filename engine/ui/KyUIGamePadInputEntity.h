#pragma once
// Fires "Trigger" for every "OnUIGamePad" that reaches it whose button is
// "Channel" and whose direction is "Down" (true: presses, false: releases),
// from any pad and without a focus test. It has no position and draws
// nothing.
#include "KyEntity.h"

#include <cstdint>

class KyParams;
class KyScriptComponent;

class KyUIGamePadInputEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyUIGamePadInputEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onUIGamePad(const KyParams& params);
    // The KyUIButtonTable button it answers.
    int32_t getChannel() const { return m_channel; }

private:
    int32_t m_channel = 4;  // "Select"
    bool m_down = true;
    KyScriptComponent* m_script;
};
