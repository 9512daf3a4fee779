#pragma once
// The HUD's elimination notice: on "OnDriverWasEliminated" (an entity
// parameter: the boat) the localised "Driver_Eliminated" with the boat's
// display name for "[[DRIVER_NAME]]", shown for "Duration" seconds of HUD
// time, fading in and out over "Fade Time", and the output
// "OnDriverEliminated". A parameter that is no boat changes nothing; a new
// elimination restarts the notice. Every HUD announces every elimination.
// Main thread only.
#include "KyUITextBaseEntity.h"

#include <string>

class KyHUDEliminatedNameEntity : public KyUITextBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyHUDEliminatedNameEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    const char* getText() override { return m_text.c_str(); }
    void drawLayout(bool selected) override;
    void drawText(const char* text, float alpha) override;

    void onEliminated(const KyEntity* boat);
    // The alpha factor of the notice now (0 while idle).
    float getFade() const;
    float getTimeLeft() const { return m_timeLeft; }

private:
    float m_duration = 3.0f;
    float m_fadeTime = 0.5f;
    float m_timeLeft = 0.0f;
    std::string m_text;
};
