#pragma once
// A small picture of the skin a boat selector currently previews: it hears
// every "OnBoatSelectorSkinChange" (decal name, decal number, three colour
// names), keeps the skin and lets the subclass rebuild its texture, then
// draws over "Rect" (anchored) faded by its transition. Until the first
// skin arrives nothing is drawn; hidden, it still follows the skin. Main
// thread only.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyRect.h"
#include "KyUIAnchor.h"

#include <cstdint>
#include <string>

class KyScriptComponent;
class KyTexture;
class KyTransitionComponent;

class KyBoatSelectorImageEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Rebuilds the texture from the stored skin.
    virtual void onSkinChanged() = 0;
    virtual void drawImage(float depth, const KyColor& color, const KyRect& dest) = 0;

    // The "OnUIDraw" step: nothing when hidden or fully faded.
    void draw();
    // "Rect" in anchored screen fractions.
    KyRect getDestRect() const;
    // Editor view: a white quad over "Rect".
    void drawLayout(bool selected);

    const std::string& getDecalName() const { return m_decalName; }
    int32_t getDecalNumber() const { return m_decalNumber; }
    const std::string& getColorName(int32_t i) const { return m_colors[i]; }
    KyTransitionComponent* getTransition() const { return m_transition; }

protected:
    KyBoatSelectorImageEntity();
    // Flushes the render queue once, then drops one reference of `texture`.
    static void releaseTexture(KyTexture*& texture);

    KyScriptComponent* m_script;
    KyTransitionComponent* m_transition;
    bool m_visible = true;
    KyUIAnchor m_anchor;
    KyRect m_rect{128.0f, 128.0f, 128.0f, 128.0f};
    KyRect m_srcRect{0.0f, 0.0f, 1.0f, 1.0f};
    std::string m_decalName;
    int32_t m_decalNumber = 0;
    std::string m_colors[3];
};
