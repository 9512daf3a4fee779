#pragma once
// The stunt shop's preview: the profile's boat and driver on the turntable,
// performing the stunt group chosen on the skill list when "PlayStunt"
// fires. Each play shows the group's next variant; the boat turns over by
// the stunt's angles about the centre of its box (with a smooth start and
// stop) while the driver's stunt clip blends in over the neutral "Turn"
// pose and out again. A group the stunt database does not hold, or one with
// no stunts, leaves the preview idle. Main thread only.
#include "KyBoatSelectorBaseEntity.h"
#include "KyFSM.h"
#include "KyMatrix.h"

struct KyStunt;
struct KyStuntGroup;
class KyAnimationControl;

class KyStuntBoatSelectorEntity : public KyBoatSelectorBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyStuntBoatSelectorEntity();
    ~KyStuntBoatSelectorEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void onPreRelease() override;
    void tick(const KyParams& params) override;
    // "PlayStunt": reads the game data's "CurrentSkill".
    void playStunt();

    // The angle reached t seconds into a stunt of length L whose rate ramps
    // up and down over r seconds, reaching A at L; 0 for r at or below
    // 2^-23 and from L on.
    static float rampedAngle(float A, float t, float L, float r);
    // The stunt clip's weight at t: (1 - fade-out) x fade-in.
    static float stuntWeight(float t, float L, float blendIn, float blendOut);

    const KyFSM& getStateMachine() const { return m_fsm; }
    const KyMatrix& getStuntMatrix() const { return m_stuntMatrix; }
    const KyStunt* getShownStunt() const { return m_stunt; }
    int32_t getVariantCounter() const { return m_variant; }
    float getStuntClipWeight() const { return m_clipWeight; }

private:
    void enterStunt();
    void tickStunt();
    void exitStunt();

    std::string m_groupName;
    KyFSM m_fsm;
    KyMatrix m_stuntMatrix;
    const KyStuntGroup* m_group = nullptr;
    const KyStunt* m_stunt = nullptr;
    int32_t m_variant = 0;
    float m_clipWeight = 0.0f;
    bool m_postLoaded = false;
    KyAnimationControl* m_turn = nullptr;
    KyAnimationControl* m_stuntControl = nullptr;
};
