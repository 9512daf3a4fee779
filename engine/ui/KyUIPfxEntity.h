#pragma once
// A particle effect seen at a point of a UI screen: one system instance
// ("Pfx Name", a system path of the particle component) placed "Pfx Dist"
// world units in front of the viewport manager's screen camera, where the
// camera sees the UI point "Pfx Pos" (authoring pixels relative to the
// entity, anchored, then through the UI transform), and oriented like that
// camera. It ticks in phase "Build" as a UI effect (emitters spawn whatever
// the viewport cameras' distance), on the phase's step or, with "Use Real
// Time", on the tick manager's real frame step, which pause and slow motion
// leave alone; it draws on "OnUIDraw" through the screen camera.
//
// The instance lives from post-load to pre-release, whatever its own state;
// scripts drive it through "Start", "Stop" (emission ends, live particles
// finish) and "Kill" (every particle gone at once). Without an instance (a
// name that leads to no system, or an exhausted pool) every plug, tick and
// draw does nothing. Main thread only.
#include "KyEntity.h"
#include "KyMatrix.h"
#include "KyUIAnchor.h"
#include "KyVector2.h"

#include <string>

class KyCamera;
class KyPfxSystemInstance;
class KyScriptComponent;

class KyUIPfxEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyUIPfxEntity();
    ~KyUIPfxEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Registers the "Build" handler, creates the instance and starts it when
    // "Initially Active".
    void onPostLoad() override;
    // Hands the instance back and unregisters the handler.
    void onPreRelease() override;

    // Phase "Build": places the instance, then ticks it.
    void tick(float dt);
    // Where the effect stands for camera C: C's axes (right, forward, up) as
    // rows and, as translation, C's world point at the UI point "Pfx Pos" and
    // the depth fraction of "Pfx Dist" between C's near and far planes.
    KyMatrix computeTransform(const KyCamera& camera) const;
    // The depth fraction of "Pfx Dist" for camera C; 0 when C's planes meet.
    float depthFraction(const KyCamera& camera) const;
    // Editor layout view: a white cross over "Pfx Pos" when selected.
    void drawLayout(bool selected);

    KyPfxSystemInstance* getSystemInstance() const { return m_system; }
    KyScriptComponent& getScript() const { return *m_script; }

    std::string pfxName;
    KyVector2 pfxPos{0.0f, 0.0f};
    float pfxDist = 10.0f;
    bool initiallyActive = false;
    bool useRealTime = false;
    KyUIAnchor anchor;

private:
    void draw();

    KyScriptComponent* m_script;
    KyPfxSystemInstance* m_system = nullptr;
    bool m_tickRegistered = false;
};
