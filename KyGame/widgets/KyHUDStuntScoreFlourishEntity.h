#pragma once
// Each rise of the viewport boat's stunt score shows as "+%d" of the gain,
// starting over the centre of the boat's box on screen, growing from "Min
// Scale" to "Max Scale", rising by "Max Screen Offset Y" UI units and
// fading from "Alpha" to 0 over "Duration" seconds. A rise during a
// running flourish restarts it with the new gain only. Main thread only.
#include "KyEntity.h"
#include "KyVector2.h"

#include <cstdint>
#include <string>

class KyParams;

class KyHUDStuntScoreFlourishEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    // What one frame of the flourish looks like.
    struct Look {
        float scale = 1.0f;
        KyVector2 position{0.0f, 0.0f};  // UI units
        float alpha = 1.0f;
    };

    KyHUDStuntScoreFlourishEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    virtual void onUITick(const KyParams& params);
    virtual void onUIDraw(const KyParams& params);
    void tick(float dt);
    void draw();
    void drawLayout(bool selected);

    Look getLook(float progress) const;
    bool isActive() const { return m_active; }
    float getTimer() const { return m_timer; }
    int32_t getShownGain() const { return m_shownGain; }
    const KyVector2& getStartPosition() const { return m_start; }
    std::string getText() const;

private:
    void drawText(int32_t gain, float progress);

    std::string m_font;
    KyVector2 m_textOffset{0.0f, 0.0f};
    float m_duration = 2.0f;
    float m_minScale = 1.0f;
    float m_maxScale = 4.0f;
    float m_alpha = 1.0f;
    float m_maxOffsetY = -400.0f;
    bool m_active = false;
    float m_timer = 0.0f;
    int32_t m_shownGain = 0;
    int32_t m_lastScore = 0;
    KyVector2 m_start{0.0f, 0.0f};
    int32_t m_viewport = 0;
};
