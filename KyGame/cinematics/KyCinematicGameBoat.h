#pragma once
// A real boat in a cinematic: at the timeline's first advance it creates a
// boat entity from the data its variant fills (the player's boat, a named
// opponent's, or the boat that finished in a given place), with a
// cinematic driver, named "CineBoat_" followed by the layer's name, held
// out of the controls by one disable count. A six-degrees-of-freedom
// constraint to the world ties it to the layer's animated transform: it
// keeps the layer's horizontal position and heading while it rises and
// falls, pitches and rolls on the water. Every advance moves the
// constraint's world frame with the layer; stop releases the boat. Boats
// with a cinematic driver are not listed by the boat manager, so the race
// never sees them. A variant that cannot fill its data leaves the layer
// empty for that run. Main thread only.
#include "KyCinematicActor.h"

#include <string>

class KyBoatEntity;
class KyJsonContainer;
class btGeneric6DofConstraint;

class KyCinematicGameBoat : public KyCinematicActor {
public:
    static const KyTypeRecord kTypeRecord;
    // "CineBoat_" and at most 54 further characters: the name of a boat
    // stays below 64 bytes however long the layer's name is.
    static constexpr size_t kMaxBoatName = 63;

    KyCinematicGameBoat() = default;
    ~KyCinematicGameBoat() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onStarted() override;
    void onAdvance(float time) override;
    void onStop() override;
    int32_t findBone(const char* name) const override;
    KyMatrix getBoneTransform(int32_t index) const override;

    // The creation data of the boat ({"Properties": {...}}); left null when
    // there is none to make.
    virtual void fillBoatData(KyJsonContainer& data) = 0;

    void createBoat();
    void destroyBoat();
    KyBoatEntity* getBoat() const { return m_boat; }
    btGeneric6DofConstraint* getConstraint() const { return m_constraint; }
    static std::string boatName(const std::string& layerName);

private:
    KyBoatEntity* m_boat = nullptr;  // one reference
    btGeneric6DofConstraint* m_constraint = nullptr;
};
