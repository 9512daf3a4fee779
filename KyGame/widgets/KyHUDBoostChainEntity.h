#pragma once
// The HUD's boost chain: while the viewport boat's driver performs a
// stunt, the boost that stunt is earning counts up at "PotentialRate" units
// a second and shows as "%dx". Each new whole unit pops the text from
// "Start Scale" to "End Scale" over "Scale Duration" (after "Scale Start
// Time"), plays "Gameplay/boost_x1" ... "x8" for the first eight units and,
// at every odd ceiling, starts the driver's effect set "Stunt" k; the end
// of the stunt fades the text over "Fade Duration" (after "Fade Start
// Time"), and a failed stunt cuts the unit sounds at once. A change of
// boat hides it. States: 0 hidden, 1 counting, 2 fading. Main thread only.
#include "KyAudioEvent.h"
#include "KyEntity.h"
#include "KyUIAnchor.h"
#include "KyVector2.h"

#include <cstdint>
#include <string>

class KyBoatEntity;
class KyParams;

class KyHUDBoostChainEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int32_t kSoundCount = 8;
    enum State : int32_t { kHidden = 0, kCounting = 1, kFading = 2 };

    KyHUDBoostChainEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void tick(float dt);
    void onStuntFinished(const KyEntity* boat, bool success);
    void draw();
    void drawLayout(bool selected);

    // The text's alpha and scale now.
    float getFadeAlpha() const;
    float getScale() const;

    int32_t getState() const { return m_state; }
    int32_t getShownCount() const { return m_shownCount; }
    float getPotential() const { return m_potential; }
    const KyAudioEvent& getSound(int32_t i) const { return m_sounds[i]; }

private:
    void releaseSounds(bool onlyFinished);
    void drawCount(int32_t count, float alpha, float scale);

    KyUIAnchor m_anchor;
    std::string m_font;
    KyVector2 m_textPos{0.0f, 0.0f};
    float m_fadeStartTime = 0.0f;
    float m_fadeDuration = 0.25f;
    float m_scaleStartTime = 0.0f;
    float m_scaleDuration = 0.25f;
    float m_startScale = 3.0f;
    float m_endScale = 1.5f;
    float m_layoutAlpha = 1.0f;
    float m_potentialRate = 4.0f;
    const KyBoatEntity* m_lastBoat = nullptr;  // identity only
    float m_potential = 0.0f;
    int32_t m_shownCount = 0;
    int32_t m_state = kHidden;
    float m_fadeTimer = 0.0f;
    float m_scaleTimer = 0.0f;
    int32_t m_viewport = 0;
    KyAudioEvent m_sounds[kSoundCount];
};
