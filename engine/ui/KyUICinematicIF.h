#pragma once
// A UI cinematic as the UI entities that own one see it: a timeline that
// animates elements of their screen, built by the timeline subsystem and
// reached through the hook `create`, which the program's wiring step fills.
//
// create(owner, component) returns a new cinematic for `owner` (the caller
// owns it and ends it with release) and sets `component` to the component
// that loads and saves the timeline with the owner's project data, or null.
// The owner appends that component at once and deletes it with itself; the
// component must not reach the cinematic from its destructor, which runs
// after the owner has released the cinematic. A null result leaves the
// owner without a cinematic. Main thread only.
#include "KyHook.h"

class KyComponent;
class KyEntity;
class KyUIAnchor;

class KyUICinematicIF {
public:
    inline static KyHook<KyUICinematicIF*(KyEntity& owner, KyComponent*& component)> create{
        "KyUICinematicIF.create"};

    // Binds the layers to their entities and advances to time 0; nothing
    // while running.
    virtual void start() = 0;
    // Unbinds the layers; nothing while not running.
    virtual void stop() = 0;
    // Moves every layer to `seconds` (absolute), firing the keys passed on the
    // way; nothing while not running.
    virtual void advance(float seconds) = 0;
    // The timeline's length, seconds.
    virtual float getTotalTime() const = 0;
    virtual bool isRunning() const = 0;
    // "OnUIDraw" to each of the cinematic's drawing layers.
    virtual void draw() = 0;
    // The anchor the drawing layers apply; the owner binds its anchor
    // properties to it.
    virtual KyUIAnchor& getAnchor() = 0;
    // The owner's world position x, y, world scale x, y and world position z,
    // by which the layers place and depth-sort what they animate.
    virtual void setPlacement(float x, float y, float scaleX, float scaleY, float depth) = 0;
    // Opacity 0..1 handed to the drawing layers (1 until set).
    virtual void setAlpha(float /*alpha*/) {}
    // Drops the owner's hold; the cinematic must not be used afterwards.
    virtual void release() = 0;

protected:
    virtual ~KyUICinematicIF() = default;
};
