#pragma once
// A horizontal bar of stacked coloured segments whose layers ease to the
// values a subclass reports. Every layer has a colour, an optional tick
// mark and four floats (from, target, current, elapsed); when a layer's
// value changes its animation restarts from where it currently stands and
// takes "Animation Time" seconds (an "Animation Time" of 0 or less puts it
// at the target at once). With "Sequential Animation" only the first layer
// still moving advances in a tick. Post-load snaps every layer to its value.
//
// Segments are drawn left to right: a layer draws from the running end to
// its value only when its value lies beyond that end, so layers stack when
// ordered by increasing value. Only the segments fade with the transition;
// the bulb and the ticks are drawn opaque. Main thread only.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyRect.h"
#include "KyUIAnchor.h"
#include "KyUIImageProperty.h"

#include <cstdint>
#include <memory>
#include <vector>

class KyParams;
class KyScriptComponent;
class KyTransitionComponent;

class KyBaseStatEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    // How far the segments sort behind the bulb and the ticks.
    static constexpr float kSegmentDepth = 3.5762793e-7f;

    struct Layer {
        // The tick slot exists only where a subclass registers it.
        std::unique_ptr<KyUIImageProperty> tick;
        KyColor color{255, 255, 255, 255};
        float from = 0.0f, target = 0.0f, current = 0.0f, elapsed = 0.0f;
    };
    // One filled segment in screen fractions, before the matrix of the UI.
    struct Segment {
        KyRect rect;
        KyColor color;
    };

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;

    // The "OnUITick" step (dt in seconds).
    void tickStat(float dt);
    virtual void onStatTick(float dt) { (void)dt; }
    // The value in [0, 1] layer `index` should show now.
    virtual float getLayerValue(int32_t index) const = 0;
    // Bulb, ticks and segments; the segments' alpha is multiplied by `alpha`.
    virtual void drawStat(float alpha);
    // Editor view: layer i of n at (i + 1) / n.
    void drawLayout(bool selected);

    // The segments drawStat would fill at `alpha`.
    std::vector<Segment> buildSegments(float alpha) const;
    // A rectangle of local authoring units in anchored screen fractions.
    KyRect toScreen(const KyRect& local) const;

    int32_t getLayerCount() const { return int32_t(m_layers.size()); }
    const Layer& getLayer(int32_t index) const { return m_layers[size_t(index)]; }
    Layer& getLayer(int32_t index) { return m_layers[size_t(index)]; }
    bool isVisible() const { return m_visible; }
    const KyRect& getRect() const { return m_rect; }
    float getAnimationTime() const { return m_animationTime; }
    KyScriptComponent* getScript() const { return m_script; }
    KyTransitionComponent* getTransition() const { return m_transition; }

protected:
    explicit KyBaseStatEntity(int32_t layerCount);
    // Registers layer `index`'s tick-mark slot under `name`.
    void addTickProperty(int32_t index, const char* name);

    KyScriptComponent* m_script;
    KyTransitionComponent* m_transition;
    std::vector<Layer> m_layers;
    bool m_visible = true;
    KyRect m_rect{0.0f, 0.0f, 0.0f, 0.0f};
    KyUIAnchor m_anchor;
    float m_animationTime = 1.0f;
    bool m_sequential = false;
    KyUIImageProperty m_bulbImage;
    KyRect m_bulbRect{0.0f, 0.0f, 16.0f, 16.0f};
    KyRect m_tickRect{0.0f, 0.0f, 16.0f, 16.0f};
};
