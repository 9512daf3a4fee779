#pragma once
// A boat entity as the race rules see it: the game creates one per racer
// through the racer factory installed here, owns it, and writes its race
// record, which the racer hands to the boat in "PreDecision", before the
// boat's own decision tick. The boat is a free-standing entity (no level
// parent) that enters play with the race. Also answers the boats' recovery
// pose from the track manager's recovery sector and their out-of-bounds
// question from the out-of-bounds manager. Main thread only.
#include "KyRacer.h"

#include <memory>
#include <string>

class KyBoatEntity;
class KyJsonContainer;

class KyAppBoatRacer final : public KyRacer {
public:
    // Installs the racer factory and the boats' recovery hook; uninstall
    // clears both.
    static void install();
    static void uninstall();
    // name: the racer's name; data: {"Properties": {...}, "DriverScript":
    // [...]} (the script is optional). Null, logged, when the boat cannot
    // be made or is refused.
    static std::unique_ptr<KyRacer> create(const std::string& name, const KyJsonContainer& data);
    // The recovery pose from the track manager; false without one or without
    // a recovery sector for the position.
    static bool findRecoveryPose(const KyVector3& position, int32_t lap, int32_t checkpointIndex, KyVector3& point,
                                 KyVector3& direction);
    // The out-of-bounds manager's answer; false without one.
    static bool isOutOfBounds(const KyVector3& position, float& recoverTime);

    explicit KyAppBoatRacer(KyBoatEntity* boat);  // takes over one reference
    ~KyAppBoatRacer() override;

    KyBoatEntity& getBoat() const { return *m_boat; }

    const std::string& getName() const override;
    KyMatrix getWorldTransform() const override;
    void setWorldTransform(const KyMatrix& transform) override;
    // An AI driver's plan sector; null for the other drivers.
    KyTrackSector* getCurrentSector() const override;
    int32_t getCheckpointIndex() const override { return m_checkpointIndex; }
    void setCheckpointIndex(int32_t index) override { m_checkpointIndex = index; }
    bool isHuman() const override;
    bool isAi() const override;
    bool isLocal() const override;
    bool isRemote() const override;
    bool hasRemoteFinish() const override;
    std::string getNetGameId() const override;
    void enterPlay() override;
    void leavePlay() override;
    void setPreStart(bool on) override;
    KyBoatEntity* getBoatEntity() const override { return m_boat; }
    void hide() override;
    void setPad(int32_t pad) override;
    KyEntity* getEntity() const override;

    // The race record as the boat reads it.
    void syncRace(float dt = 0.0f);

private:
    KyBoatEntity* m_boat;
    int32_t m_checkpointIndex = 0;
    bool m_inPlay = false;
    bool m_countedAsRacing = false;  // counted in the racing boats in play
};
