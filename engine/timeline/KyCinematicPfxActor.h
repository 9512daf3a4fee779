#pragma once
// Places one particle effect in a cinematic: the instance named by "Pfx
// Name" is taken from the particle pool at start and handed back at stop.
// It follows the actor's world transform and velocity every advance, ticks
// in "Build" and is drawn only while it has live particles. "Start" starts
// (or restarts from time 0) the same instance, "Stop" ends its emission and
// lets the live particles finish, "Kill" clears everything at once. "Pfx
// Scale" and "Pfx Color" are kept with the data only.
#include "KyCinematicActor.h"
#include "KyColor.h"

#include <memory>
#include <string>

class Ky3dDrawComponent;
class KyPfxSystemInstance;

class KyCinematicPfxActor : public KyCinematicActor {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyCinematicPfxActor(); }

    KyCinematicPfxActor();
    ~KyCinematicPfxActor() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onStart() override;
    void onStop() override;
    void onAdvance(float time) override;
    void drawLayout(const Ky3dLayoutDrawParams& params) override;

    // The "Build" tick.
    void tickBuild(float dt);

    KyPfxSystemInstance* getInstance() const { return m_instance; }
    const Ky3dDrawComponent& getDrawComponent() const { return *m_draw; }

    std::string pfxName;
    float pfxScale = 1.0f;
    KyColor pfxColor{255, 255, 255, 255};
    bool initiallyActive = false;

private:
    void releaseInstance();

    KyPfxSystemInstance* m_instance = nullptr;
    std::unique_ptr<Ky3dDrawComponent> m_draw;
    bool m_ticking = false;
};
