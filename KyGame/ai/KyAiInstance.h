#pragma once
// The race intelligence of one AI boat: its tuning and brain, the sector
// it is tracked in, its race progress, the speed it should aim for (speed
// hints, a finishing-time target, a speed limit), the stuck timer and the
// human boat it chases. Owned by the AI manager (or by a nuisance driver);
// ticked from its driver's tick. Main thread only.
#include "KyMatrix.h"
#include "KyVector3.h"

#include <cstdint>
#include <memory>

class KyAiBrain;
class KyAiDriver;
class KyAiTuningVariables;
class KyBoatEntity;
class KyRacer;
class KyTrackSector;

class KyAiInstance {
public:
    static constexpr int32_t kSpeedSamples = 10;
    static constexpr float kStuckTime = 4.0f;

    KyAiInstance();
    ~KyAiInstance();
    KyAiInstance(const KyAiInstance&) = delete;
    KyAiInstance& operator=(const KyAiInstance&) = delete;

    // Stores boat and driver, loads the tuning when there is none yet,
    // creates the brain, applies the personality and attaches itself to
    // the driver. racer: the boat's race record (null for a boat outside the
    // race, such as a nuisance boat).
    void init(KyAiDriver* driver, KyBoatEntity* boat, KyRacer* racer);
    // speedLimitMph <= 0: the boat's own top speed.
    void setLimits(float targetFinishTime, float speedLimitMph);
    void tick(float dt);
    // How far this boat leads the last of the non-AI boats (m).
    float getLead() const;

    // The boat's nose in its own frame: (0, box max Y, box middle Z).
    KyVector3 getNoseOffset() const;
    // The stuck rule for one tick with the matrices before and now.
    void updateStuck(const KyMatrix& before, const KyMatrix& now, float dt);
    void takeSpeedSample();
    // The target speed for a sector, the position the distance to the
    // finish is measured from and the point the hint is read at.
    float computeTargetSpeed(const KyTrackSector* sector, const KyVector3& position, const KyVector3& hintPoint) const;

    KyAiBrain* brain = nullptr;  // owned
    KyAiDriver* driver = nullptr;
    KyBoatEntity* boat = nullptr;
    KyRacer* racer = nullptr;
    KyBoatEntity* chaseTarget = nullptr;
    float chaseTime = 0.0f;
    KyMatrix previousMatrix, currentMatrix;
    KyTrackSector* sector = nullptr;
    float stuckTime = 0.0f;
    float progress = 0.0f;  // percent
    float targetSpeed = 0.0f;
    float speedSamples[kSpeedSamples] = {};
    int32_t sampleCount = 0;
    float averageSpeed = 0.0f;
    float targetFinishTime = 0.0f;
    float speedLimit = 0.0f;
    std::unique_ptr<KyAiTuningVariables> tuning;
};
