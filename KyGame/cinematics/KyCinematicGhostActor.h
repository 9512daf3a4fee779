#pragma once
// "Ghost": a recorded boat run played back in step with the timeline. After
// load it builds a ghost boat from the "Recording" asset with the layer's
// appearance ("Boat", "Driver", the "Skin"'s decal and colours, the
// "DecalNumber"; or the player's boat, driver and paint with
// "UsePlayerSkin"), named "GhostActor" and a number counted across the
// process. Timeline time t shows recording time t + "PlaybackStartTime";
// the layer follows the ghost, so other layers can attach to or look at
// it. A missing recording leaves the layer empty and moved by its own
// tracks. Main thread only.
#include "KyCinematicActor.h"

#include <string>

class KyGhostBoatEntity;

class KyCinematicGhostActor : public KyCinematicActor {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyCinematicGhostActor(); }

    KyCinematicGhostActor();
    ~KyCinematicGhostActor() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoad(const KyFastContainer& data) override;
    void onStart() override;
    void onAdvance(float time) override;
    void onStop() override;

    void rebuildGhost();
    // Ghosts built so far by this process (the next name's number).
    static int32_t getGhostCount();
    KyGhostBoatEntity* getGhost() const { return m_ghost; }

    std::string recording;
    std::string boat;
    std::string driver;
    std::string skin;
    int32_t decalNumber = -1;
    bool usePlayerSkin = false;
    float playbackStartTime = 0.0f;
    bool playAudio = false;
    bool forceFlatWake = false;

private:
    void releaseGhost();

    KyGhostBoatEntity* m_ghost = nullptr;  // one reference
};
