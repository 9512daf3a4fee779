#pragma once
// A scrolling grid of pictures: "Num Columns" columns of equal cells filled
// row by row from the items a subclass builds, seen through "Clip Rect",
// which scrolls vertically. One cell is selected; while the grid holds the
// UI focus the pad's directions move the selection (no wrapping at any
// edge, Left and Right stay in their row), a tap selects a cell, a drag of
// more than half a cell scrolls and a flick lets the grid coast, losing
// "ScrollResidualDamping" of its speed every second. Locked items are
// tinted and carry the lock picture. Cells cut by the clip show the part
// inside it, not a squeezed picture. What the items are and what a
// selection means belong to the subclasses. "Num Columns" below 1 counts
// as 1. Main thread only.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyRect.h"
#include "KyUIAnchor.h"
#include "KyUIImageProperty.h"
#include "KyVector2.h"

#include <cstdint>
#include <string>
#include <vector>

class KyParams;
class KyScriptComponent;
class KyTexture;
class KyTransitionComponent;

class KyGridListEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    struct KyItem {
        std::string name;
        KyTexture* texture = nullptr;  // one reference held by the grid
        bool locked = false;
    };
    // A picture drawDrawCell would draw: the cut rectangle (screen
    // fractions), its texture coordinates, colour and depth.
    struct CellDraw {
        KyTexture* texture = nullptr;
        KyRect rect, source;
        KyColor color;
        float depth = 0.0f;
    };

    KyGridListEntity();
    ~KyGridListEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void onPreRelease() override;
    void onGameInitialize() override;
    void onGameRelease() override;

    // Appends the items.
    virtual void buildItems() = 0;
    // Announces the selected item.
    virtual void applySelection() = 0;

    // Nothing when `index` is the selection; else selects, applies, fires "Changed".
    void select(int32_t index);
    float getContentHeight() const;
    float getMaxScroll() const;
    // Scrolls the selected row fully into the clip (compares with the
    // current scroll, not the target).
    void scrollToSelection();
    int32_t getColumns() const { return m_columns < 1 ? 1 : m_columns; }
    // Item i's cell in local units (scrolled).
    KyRect getCellRect(int32_t index) const;
    // The selection picture's rectangle in local units.
    KyRect getSelectionRect() const;

    void onUITick(float dt);
    // button: 0 up, 1 down, 2 left, 3 right.
    void onUIGamePad(int32_t button, bool pressed);
    // phase 0 press, 1 release, 2 move; `at` in normalised UI coordinates.
    void onUITouch(int32_t index, int32_t phase, const KyVector2& at);
    void draw(float alpha);
    void drawLayout(bool selected);
    // The pictures draw would issue for the cells, lock pictures and the
    // selection picture, in order (without the scroll bar and background).
    std::vector<CellDraw> buildCellDraws(float alpha) const;

    const std::vector<KyItem>& getItems() const { return m_items; }
    int32_t getSelection() const { return m_selection; }
    float getScroll() const { return m_scroll; }
    float getScrollTarget() const { return m_scrollTarget; }
    float getScrollVelocity() const { return m_scrollVelocity; }
    float getResidualVelocity() const { return m_residualVelocity; }
    int32_t getTouchState() const { return m_touchState; }
    bool isVisible() const { return m_visible; }
    KyScriptComponent* getScript() const { return m_script; }

protected:
    // Empties the items, flushing the render queue first when any holds a texture.
    void clearItems();
    // Sets the selection without applying it, then jumps the scroll there.
    void setInitialSelection(int32_t index);
    // Takes over one reference of `texture`.
    void addItem(const std::string& name, KyTexture* texture, bool locked);

    std::vector<KyItem> m_items;
    int32_t m_selection = 0;

private:
    KyUIAnchor cellAnchor() const;
    KyRect toScreen(const KyRect& local, const KyUIAnchor& anchor) const;
    bool cellDraw(KyTexture* texture, const KyRect& local, const KyRect& source, const KyUIAnchor& anchor,
                  KyColor color, float depth, CellDraw& out) const;

    KyScriptComponent* m_script;
    KyTransitionComponent* m_transition;
    KyUIAnchor m_anchor;
    KyRect m_clipRect{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t m_columns = 3;
    KyVector2 m_itemSize{32.0f, 32.0f};
    KyRect m_itemSource{0.0f, 0.0f, 1.0f, 1.0f};
    KyVector2 m_spacing{0.0f, 0.0f};
    KyUIImageProperty m_maskImage;
    KyUIImageProperty m_selectionImage;
    KyVector2 m_selectionSize{0.0f, 0.0f};
    KyColor m_lockedColor{128, 128, 128, 255};
    KyUIImageProperty m_lockedImage;
    KyRect m_lockedRect{0.0f, 0.0f, 0.0f, 0.0f};
    float m_scrollLag = 0.1f;
    float m_residualDamping = 0.99f;
    KyRect m_scrollBarRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyColor m_scrollBarColor{255, 255, 255, 255};
    KyColor m_scrollBarBackColor{0, 0, 0, 255};
    KyUIImageProperty m_background;
    float m_backgroundSpeed = 1.0f;
    float m_extraScrollMax = 0.0f;

    bool m_visible = true;
    // The alpha of the draw in progress.
    mutable float m_alpha = 1.0f;
    float m_scroll = 0.0f, m_scrollTarget = 0.0f, m_scrollVelocity = 0.0f, m_residualVelocity = 0.0f;
    float m_touchScroll = 0.0f;
    int32_t m_touchState = 0;  // 0 idle, 1 pressed, 2 dragging
    KyVector2 m_touchDown{0.0f, 0.0f};
};
