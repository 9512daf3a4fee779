#pragma once
// Base of the game's vertical scrolling lists. Items sit one below the other,
// "Spacing" layout units apart, inside "Clip Rect"; the drawn scroll position
// follows its target with a critically damped lag ("Scroll Lag") and an idle
// list coasts on its fling speed, losing "Scroll Residual Damping" of it per
// second. The pad moves the selection (Up and Down, "NavUp" / "NavDown" at
// the ends, Left and Right fire "NavLeft" / "NavRight", Select presses the
// selected item); the first finger presses the item it went down on, or
// drags the list once it moves past "Scroll Threshold" or leaves the item,
// and a release takes effect on the next tick. Each item draws a frame, its
// image, a lock picture and text when locked, its name, then whatever the
// subclass adds in drawItem.
//
// Subclasses answer the items through the pure operations. Rectangles handed
// to the clipped drawing helpers are layout units relative to the list (add
// the item origin given to drawItem); everything drawn through them is cut
// to the clip rectangle. Depths: a smaller depth is in front. Main thread
// only.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyHook.h"
#include "KyRect.h"
#include "KyTextLayoutOptions.h"
#include "KyUIAnchor.h"
#include "KyUIImageProperty.h"
#include "KyVector2.h"

#include <cstdint>
#include <map>
#include <string>

class KyFont;
class KyParams;
class KyScriptComponent;
class KyTexture;
class KyTextureAsset;
struct KyFontDrawParams;
struct KyUIDrawParams;

class KyVListEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    // Depth step between an item's layers.
    static constexpr float kLayerStep = 3.5762793e-7f;
    enum TouchState : int32_t { kIdle = 0, kPressing = 1, kDragging = 2 };

    struct Hooks {
        // Plays UI sound `sound` of the game utility (0: "UI/Navigate").
        KyHook<void(int32_t sound)> playUISound{"KyVListEntity.playUISound"};
    };
    static Hooks& hooks();

    KyVListEntity();
    ~KyVListEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;

    // --- the items, answered by subclasses ---------------------------------
    virtual int32_t getItemCount() = 0;
    // `out` arrives empty; leaving it empty draws no name.
    virtual void getItemText(int32_t index, std::string& out) = 0;
    // A texture asset name; empty or unknown names draw no image.
    virtual void getItemImage(int32_t index, std::string& out) = 0;
    virtual bool isItemLocked(int32_t index) = 0;
    virtual void getItemLockedText(int32_t index, std::string& out) = 0;
    virtual void onSelectionChanged(int32_t index) = 0;
    virtual void onItemPressed(int32_t index) = 0;
    // Extra content of item `index` at `origin` (layout units, scroll
    // applied), after its frame, image, lock and name.
    virtual void drawItem(int32_t index, const KyVector2& origin, float alpha) = 0;
    // The editor's preview: outlines of the touch, clip, scroll bar, name and
    // unlock rectangles when selected, then the list.
    virtual void drawLayout(bool selected);
    // Every item and the scroll bar at opacity `alpha` (0..1).
    virtual void draw(float alpha);

    // --- for subclasses --------------------------------------------------------
    // Selects `index` and calls onSelectionChanged; with `scroll` (and more
    // than one item) the list jumps to the index's share of the scroll range.
    void setSelectedIndex(int32_t index, bool scroll);
    // Moves the scroll target just far enough to show item `index` whole.
    void scrollIntoView(int32_t index);
    float getMaxScroll();
    // The texture of a texture asset, created on first use and kept for the
    // list's life; null for a name the asset database does not list.
    KyTexture* getItemTexture(const std::string& name);

    // Clipped drawing at the list's depth plus `depthOffset`. Nothing when
    // the colour's alpha is 0 or the rectangle misses the clip rectangle.
    void drawImage(const KyUIAnchor& anchor, const KyUIImageProperty& image, const KyRect& rect, float depthOffset,
                   const KyColor& color);
    // A null texture draws the white texture.
    void drawTexture(const KyUIAnchor& anchor, KyTexture* texture, const KyRect& rect, float depthOffset,
                     const KyColor& color);
    void drawRect(const KyUIAnchor& anchor, const KyRect& rect, float depthOffset, const KyColor& color);
    // `params` are the font's; their size is scaled by `scale` and the text
    // rectangle by `scale` about the centre of the text's bounds.
    void drawText(const KyUIAnchor& anchor, const char* text, const KyFont* font, const KyFontDrawParams& params,
                  const KyRect& rect, uint32_t flags, float depthOffset, float scale, float alpha);
    // The string database's text for `id`; an empty id draws nothing.
    void drawLocalizedText(const KyUIAnchor& anchor, const std::string& id, const KyFont* font,
                           const KyFontDrawParams& params, const KyRect& rect, uint32_t flags, float depthOffset,
                           float scale, float alpha);
    // `name` from the font database (its default entry for an unknown name).
    void drawFontText(const KyUIAnchor& anchor, const char* text, const std::string& font,
                      const KyTextLayoutOptions& options, const KyRect& rect, float depthOffset, float alpha);

    // Cuts `rect` to `clip` (both screen fractions): false when they do not
    // overlap, else the drawn part and the share of the picture it shows.
    static bool clipImage(const KyRect& rect, const KyRect& clip, KyRect& drawn, KyRect& source);
    // `rect` (layout units relative to the list) in screen fractions under
    // `anchor`.
    KyRect toScreen(const KyUIAnchor& anchor, const KyRect& rect) const;
    // The clip rectangle in screen fractions.
    KyRect getClipScreenRect() const;

    // --- input and frame handlers ("OnUITick", "OnUIGamePad", "OnUITouch", "OnUIDraw")
    void onUITick(float dt);
    void onUIGamePad(int32_t button, bool pressed);
    void onUITouch(int32_t touch, int32_t kind, const KyVector2& point);
    void onUIDraw();

    static KyVector2 itemOrigin(int32_t index, float spacing, float scroll) {
        return KyVector2(0.0f, float(index) * spacing - scroll);
    }
    static KyRect atOrigin(const KyRect& rect, const KyVector2& origin) {
        return KyRect(rect.x + origin.x, rect.y + origin.y, rect.width, rect.height);
    }

    bool isVisible() const { return m_visible; }
    int32_t getSelectedIndex() const { return m_selectedIndex; }
    int32_t getPressedIndex() const { return m_pressedIndex; }
    int32_t getTouchState() const { return m_touchState; }
    float getScrollPosition() const { return m_scrollPosition; }
    float getScrollTarget() const { return m_scrollTarget; }
    float getScrollVelocity() const { return m_scrollVelocity; }
    float getFlingVelocity() const { return m_flingVelocity; }
    void setFlingVelocity(float v) { m_flingVelocity = v; }
    float getSpacing() const { return m_spacing; }
    const KyRect& getClipRect() const { return m_clipRect; }
    const KyRect& getTouchRect() const { return m_touchRect; }
    const KyUIAnchor& getItemAnchor() const { return m_itemAnchor; }
    KyScriptComponent* getScript() const { return m_script; }

protected:
    // Item and scroll-bar anchors from the anchor, each tick and draw.
    void deriveAnchors();
    void clampScrollTarget();

    KyScriptComponent* m_script = nullptr;
    bool m_visible = true;
    KyRect m_clipRect{0.0f, 0.0f, 0.0f, 0.0f};
    float m_spacing = 540.0f;
    float m_scrollLag = 0.1f;
    float m_scrollResidualDamping = 0.99f;
    float m_scrollThreshold = 10.0f;
    KyRect m_scrollBarRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyColor m_scrollBarFillColor{255, 255, 255, 255};
    KyColor m_scrollBarBackColor{0, 0, 0, 255};
    KyRect m_touchRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyUIImageProperty m_frameImage;
    KyUIImageProperty m_frameSelectedImage;
    KyUIImageProperty m_framePressedImage;
    KyRect m_frameRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect m_imageRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect m_nameRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_nameFont;
    KyTextLayoutOptions m_nameOptions;
    KyUIImageProperty m_lockImage;
    KyRect m_lockRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect m_unlockRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_unlockFont;
    KyTextLayoutOptions m_unlockOptions;
    float m_extraScrollMin = 0.0f;
    float m_extraScrollMax = 0.0f;
    KyUIAnchor m_anchor;
    bool m_playNavSfx = true;

    int32_t m_selectedIndex = 0;
    int32_t m_touchState = kIdle;
    int32_t m_pressedIndex = -1;
    KyVector2 m_touchDownPoint{0.0f, 0.0f};
    float m_scrollPosition = 0.0f;
    float m_scrollTarget = 0.0f;
    float m_scrollVelocity = 0.0f;
    float m_flingVelocity = 0.0f;
    float m_targetAtTouchDown = 0.0f;
    bool m_touchDownPending = false;
    bool m_touchHeld = false;
    bool m_touchReleased = false;
    KyVector2 m_touchPoint{0.0f, 0.0f};
    std::map<std::string, KyTextureAsset*> m_itemTextures;
    std::string m_scratchText;
    KyUIAnchor m_itemAnchor;
    KyUIAnchor m_scrollBarAnchor;

private:
    void handleTouchDown();
    void fireNavigation(const char* output);
    void selectByPad(int32_t index);
    KyRect listArea();
    bool isOverItem(int32_t index, const KyVector2& point) const;
};
