#pragma once
// The timeline of a UI entity: it animates elements of the owner's screen
// (entities below the owner, found by name while it plays) and draws its own
// 2D actors. The owner starts it, advances it once a frame, draws it from its
// "OnUIDraw" handler and stops it, and copies its world placement in
// whenever its transform changes: the world position x, y as the offset, the
// world scale x, y as the scale and the world position z as the depth. The
// alpha is handed to the drawing actors (an owner that fades its overlay
// sets it). Reference counted like every timeline; the owner holds one
// reference and drops it with release. Main thread only.
#include "KyTimeline.h"
#include "KyUIAnchor.h"
#include "KyUICinematicIF.h"
#include "KyVector2.h"

class KyComponent;
class KyEntity;

class KyUICinematic : public KyTimeline, public KyUICinematicIF {
public:
    static const KyTypeRecord kTypeRecord;

    explicit KyUICinematic(KyEntity* owner);

    // The create hook of the UI framework: a cinematic owned by `owner` and
    // the timeline component that loads it with the owner's project data.
    static KyUICinematicIF* createForOwner(KyEntity& owner, KyComponent*& component);

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // The root is the owner from here on, so the layers' start sees it.
    void start() override;
    // The root is null again after the layers stopped.
    void stop() override;
    void advance(float time) override { KyTimeline::advance(time); }
    // "OnUIDraw" with empty parameters to every layer, in layer order.
    void draw() override;
    // The layout tools' preview; the game does not call it.
    using KyTimeline::draw;

    // KyUICinematicIF.
    float getTotalTime() const override { return KyTimeline::getTotalTime(); }
    bool isRunning() const override { return isPlaying(); }
    KyUIAnchor& getAnchor() override { return m_anchor; }
    void setPlacement(float x, float y, float scaleX, float scaleY, float depth) override;
    void setAlpha(float alpha) override { m_alpha = alpha; }
    void release() override { removeRef(); }

    const KyUIAnchor& getAnchor() const { return m_anchor; }
    const KyVector2& getOffset() const { return m_offset; }
    const KyVector2& getScale() const { return m_scale; }
    float getDepth() const { return m_depth; }
    float getAlpha() const { return m_alpha; }
    KyEntity* getOwner() const { return m_owner; }
    // Below this entity the actors look entities up: the owner while
    // playing, null otherwise.
    KyEntity* getRootEntity() const { return m_root; }

private:
    ~KyUICinematic() override = default;

    KyUIAnchor m_anchor;
    KyVector2 m_offset{0.0f, 0.0f};
    KyVector2 m_scale{1.0f, 1.0f};
    float m_depth = 0.0f;
    float m_alpha = 1.0f;
    KyEntity* m_owner;
    KyEntity* m_root = nullptr;
};
