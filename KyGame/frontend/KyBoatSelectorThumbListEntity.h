#pragma once
// The row of small icons under a boat selector: one icon per boat, driver
// or skin, a frame round the row and a cursor that glides to the selected
// icon. It keeps no list: its owner (a boat selector, bound at the owner's
// post-load) answers how many items there are, which is selected and which
// are locked, every frame, and hears of a tapped item. An owner that
// reports no items leaves the strip blank. Main thread only.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyRect.h"
#include "KyUIAnchor.h"
#include "KyUIImageProperty.h"
#include "KyVector2.h"

#include <cstdint>

class KyParams;
class KyScriptComponent;
class KyTransitionComponent;
struct KyUIDrawParams;

class KyBoatSelectorThumbListEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr float kLayerStep = 3.5762793e-7f;

    // What the strip asks its owner; the strip passes itself first so one
    // owner can serve several strips.
    class ThumbIF {
    public:
        virtual ~ThumbIF() = default;
        virtual int32_t getItemCount(const KyBoatSelectorThumbListEntity* strip) const = 0;
        virtual int32_t getSelectedIndex(const KyBoatSelectorThumbListEntity* strip) const = 0;
        virtual bool isItemLocked(const KyBoatSelectorThumbListEntity* strip, int32_t index) const = 0;
        virtual void onItemSelected(const KyBoatSelectorThumbListEntity* strip, int32_t index) = 0;
    };

    KyBoatSelectorThumbListEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // The owner must outlive the strip's use (both live in one screen).
    void setOwner(ThumbIF* owner) { m_owner = owner; }
    ThumbIF* getOwner() const { return m_owner; }

    void onUITick(float dt);
    // index: touch index; phase 0 down, 1 up, 2 move; at: normalised UI point.
    void onUITouch(int32_t index, int32_t phase, const KyVector2& at);
    void onUIDraw();

    // Centre of item i of n, local UI units.
    KyVector2 getItemCentre(int32_t i, int32_t n) const;
    // A rectangle of `size` centred on item i of n, local UI units.
    KyRect getItemRect(int32_t i, int32_t n, const KyVector2& size) const;
    const KyRect& getCursorRect() const { return m_cursor; }
    bool isVisible() const { return m_visible; }
    KyScriptComponent* getScript() const { return m_script; }
    KyTransitionComponent* getTransition() const { return m_transition; }

private:
    KyRect toScreen(const KyUIDrawParams& p, const KyRect& local) const;

    KyScriptComponent* m_script;
    KyTransitionComponent* m_transition;
    bool m_visible = true;
    KyUIAnchor m_anchor;
    KyRect m_rect{0.0f, 0.0f, 0.0f, 0.0f};
    float m_spacing = 48.0f;
    float m_touchHeight = 48.0f;
    KyUIImageProperty m_cursorImage;
    KyVector2 m_cursorSize{48.0f, 48.0f};
    KyUIImageProperty m_unlockedIcon;
    KyUIImageProperty m_lockedIcon;
    KyVector2 m_iconSize{32.0f, 32.0f};
    KyColor m_selectedColor{255, 255, 255, 255};
    KyColor m_unselectedColor{128, 128, 128, 255};
    KyUIImageProperty m_outlineInside;
    KyUIImageProperty m_outlineOutside;
    KyColor m_outlineColor{255, 255, 255, 255};
    float m_outlineThickness = 20.0f;
    float m_outlineSize = 64.0f;

    ThumbIF* m_owner = nullptr;
    KyRect m_cursor{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_snap = true;
};
