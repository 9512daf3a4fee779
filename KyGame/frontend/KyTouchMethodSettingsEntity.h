#pragma once
// Names the touch control method ("Settings/TouchMethod", clamped to 0
// tilt, 1 touch A, 2 touch B) with "Tilt String ID", "Touch A String ID" or
// "Touch B String ID", read each time it is drawn. "Next" and "Prev" step
// the setting by its step within its range; "SetTilt", "SetTouchA" and
// "SetTouchB" choose one. Main thread only.
#include "KyGameTextBaseEntity.h"

#include <string>

class KyTouchMethodSettingsEntity : public KyGameTextBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr const char* kKey = "Settings/TouchMethod";

    KyTouchMethodSettingsEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    std::string getText() override;
    // +1 for "Next", -1 for "Prev".
    void stepMethod(int32_t direction);

private:
    std::string m_tiltStringId;
    std::string m_touchAStringId;
    std::string m_touchBStringId;
};
