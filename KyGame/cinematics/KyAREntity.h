#pragma once
// An overlay anchored to a place on the course and drawn per viewport from
// the point of view of the boat that viewport's camera follows: beyond "Far
// Draw Dist" or nearer than "Near Draw Dist" nothing, fading in over "Near
// Fade Dist" beyond the near distance and out over "Far Fade Dist" before
// the far one. It starts in a viewport the first time that boat's camera
// comes nearer than far - far fade ("Automatic"), or once triggered for that
// viewport ("Viewport Trigger": "Trigger" with a boat a viewport follows) or
// for all ("Global Trigger": "Trigger" starts every viewport at once), and
// plays its one timeline from then on: each viewport is shown its own
// elapsed time, the timeline moved (restarted when it ran ahead) to that
// time before the viewport draws. "Disable" keeps overlays that have not
// started from starting and lets a started one finish its run, then stop
// drawing. Nothing resets a started viewport: the overlay plays once per
// viewport, then holds its last frame while in range. Drawn in the AR layer
// (above the scene, below the HUD).
//
// Derived entities create the timeline and draw the overlay. Main thread only.
#include "KyEntity.h"
#include "KyMotionComponentIF.h"

#include <cstdint>
#include <string>
#include <vector>

class Ky3dDrawComponent;
class KyScriptComponent;
class KyTimeline;
struct KyGfxDrawParams;

class KyAREntity : public KyEntity, public KyMotionComponentIF {
public:
    enum Behavior : int32_t { kAutomatic = 0, kViewportTrigger = 1, kGlobalTrigger = 2 };

    struct ViewportState {
        bool triggered = false;
        bool started = false;
        bool disabled = false;
        double startTime = 0.0;  // game time, seconds
    };

    static const KyTypeRecord kTypeRecord;

    // Takes over the caller's reference to `timeline`.
    explicit KyAREntity(KyTimeline* timeline);
    ~KyAREntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;

    // KyMotionComponentIF: the motion's transform, without notification.
    void onMotionUpdate() override;
    void onMotionActivate(KyEntity*) override {}
    void onMotionDeactivate(KyEntity*) override {}

    // The draw component's callback, per pass and viewport in view.
    void drawAR(const KyGfxDrawParams& params);
    // Steps 3 to 8 of a draw for viewport `viewport` whose boat camera is `d`
    // from the entity at `gameTime`: true with the overlay's alpha when it is
    // to be drawn (the timeline then shows that viewport's elapsed time).
    bool prepareViewport(int32_t viewport, float d, double gameTime, float& alpha);
    // The overlay itself, under the AR sort layers.
    virtual void drawOverlay(const KyGfxDrawParams& params, const ViewportState& state, float alpha) = 0;

    void trigger(KyEntity* instigator);
    void disable();

    // The alpha at distance d (0 outside the drawn band).
    float distanceAlpha(float d) const;
    KyTimeline* getTimeline() const { return m_timeline; }
    KyScriptComponent* getScript() const { return m_script; }
    Ky3dDrawComponent* getDraw() const { return m_draw; }
    const std::vector<ViewportState>& getStates() const { return m_states; }
    // The viewport being drawn now, from the render queue's sort key (0
    // without a queue).
    static int32_t currentViewport();

    int32_t behavior = kAutomatic;
    float farDrawDist = 250.0f;
    float farFadeDist = 100.0f;
    float nearDrawDist = 10.0f;
    float nearFadeDist = 10.0f;
    float visibilityRadius = 1.0f;
    std::string sfx;

protected:
    void updateBounds();
    // The state of a viewport, the list grown when a split screen has more
    // viewports than at post-load.
    ViewportState& state(int32_t viewport);
    // Starts the state when neither started nor disabled.
    void startState(ViewportState& s, double gameTime, bool playSfx);
    // The eye of the chase camera of the boat viewport `i` follows; false
    // without one.
    static bool viewportEye(int32_t viewport, KyVector3& eye);

private:
    KyTimeline* m_timeline;
    Ky3dDrawComponent* m_draw;
    KyScriptComponent* m_script;
    std::vector<ViewportState> m_states;
};
