#pragma once
// The HUD's countdown: the viewport boat's game timer as "m:ss" while it is
// at or below "Alert Time" (s), playing "Alert SFX" on every new second in
// that window and firing "OnAppear" when the timer enters it from above. A
// negative timer means no timer runs: nothing is shown or played and the
// window counts as not entered. Without a boat the text shows the alert
// time and the tick does nothing. Main thread only.
#include "KyUITextBaseEntity.h"

#include <cstdint>
#include <string>

class KyHUDCountdownTimerEntity : public KyUITextBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyHUDCountdownTimerEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    const char* getText() override;
    void onUITick(float dt);

    int32_t getLastTimer() const { return m_lastTimer; }

private:
    int32_t m_alertTime = 5;
    std::string m_alertSound;
    std::string m_text;
    int32_t m_viewport = 0;
    int32_t m_lastTimer = 0;
};
