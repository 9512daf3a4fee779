/*
 * Lays out, scrolls, clips and draws the item grid and turns pad and touch events into selection
 * changes. Input moves only m_selection and m_scrollTarget; onUITick then lets m_scroll follow the
 * target, and the cell rectangles are computed from m_scroll whenever they are needed, for drawing
 * and for hit tests alike. Drawing first builds a list of clipped pictures in buildCellDraws,
 * which draw then issues around the scroll bar and background. Each item holds one texture
 * reference, given back in clearItems, so items must be removed through that method.
 */
#include "KyGridListEntity.h"

#include "KyBasicProperty.h"
#include "KyGfxSort.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyMathUtil.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"
#include "KyTexture.h"
#include "KyTransitionComponent.h"
#include "KyUI.h"
#include "KyUIDrawParams.h"

#include <algorithm>
#include <cmath>

const KyTypeRecord KyGridListEntity::kTypeRecord{"KyGridListEntity", &KyEntity::kTypeRecord};

namespace {
// Depth offsets from the grid's UI depth (smaller is in front).
constexpr float kCellDepth = -1.7881397e-6f;
constexpr float kLockDepth = -2.1457677e-6f;
constexpr float kBarBackDepth = -3.5762793e-7f;
constexpr float kBarDepth = -7.1525585e-7f;
constexpr float kBackgroundDepth = 7.1525585e-7f;

// Rounds to the nearest step and clamps to 0..255: 127.5 gives 128, and a negative value gives 0.
uint8_t gridAlpha(float a) {
    const float v = a + 0.5f;
    return v >= 255.0f ? uint8_t(255) : v > 0.0f ? uint8_t(v) : uint8_t(0);
}

// All four edges count as inside, so a point on the border of two touching cells lies in both, and
// the caller's search order decides between them.
bool gridContains(const KyRect& r, const KyVector2& p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}
}  // namespace

KyGridListEntity::KyGridListEntity() : KyEntity(0) {
    using Int = KyBasicProperty<int32_t, KyProperty::kInt>;
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    using Rect = KyBasicProperty<KyRect, KyProperty::kRect>;
    using Vector2 = KyBasicProperty<KyVector2, KyProperty::kVector2>;
    using Color = KyBasicProperty<KyColor, KyProperty::kColor>;
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_transition = addComponent(new KyTransitionComponent(this));

    KyProperties& p = getProperties();
    m_anchor.addProperties(p);
    p.add(new Rect("Clip Rect", m_clipRect));
    p.add(new Int("Num Columns", m_columns));
    p.add(new Vector2("Item Size", m_itemSize));
    p.add(new Rect("Item Source Rect", m_itemSource));
    p.add(new Vector2("Spacing", m_spacing));
    m_maskImage.addProperty(p, "Mask Image");
    m_selectionImage.addProperty(p, "Selection Image");
    p.add(new Vector2("Selection Size", m_selectionSize));
    p.add(new Color("Locked Color", m_lockedColor));
    m_lockedImage.addProperty(p, "Locked Image");
    p.add(new Rect("Locked Rect", m_lockedRect));
    p.add(new Float("ScrollLag", m_scrollLag));
    p.add(new Float("ScrollResidualDamping", m_residualDamping));
    p.add(new Rect("ScrollBarRect", m_scrollBarRect));
    p.add(new Color("ScrollBarColor", m_scrollBarColor));
    p.add(new Color("ScrollBarBackColor", m_scrollBarBackColor));
    m_background.addProperty(p, "BackgroundTexture");
    p.add(new Float("BackgroundSpeed", m_backgroundSpeed));
    p.add(new Float("ExtraScrollMax", m_extraScrollMax));

    // Show and Hide only gate the "OnUIDraw" handler; ticks, pad and touch events are still
    // handled while the grid is hidden.
    m_script->addInputPlug("Show", KyParamDecl(), [this](const KyParams&) {
        m_visible = true;
        return KyRetVal::none();
    });
    m_script->addInputPlug("Hide", KyParamDecl(), [this](const KyParams&) {
        m_visible = false;
        return KyRetVal::none();
    });
    m_script->addInputPlug("SetFocus", KyParamDecl(), [this](const KyParams&) {
        if (KyUI* ui = KyUI::instance()) ui->setFocus(this);
        return KyRetVal::none();
    });
    m_script->addInputPlug("IsLocked", KyParamDecl(), [this](const KyParams&) {
        // clearItems leaves m_selection as it is, so the index may lie past the end of the list.
        // Such a selection reports as not locked.
        const bool inside = m_selection >= 0 && m_selection < int32_t(m_items.size());
        return KyRetVal::fromBool(inside && m_items[size_t(m_selection)].locked);
    }, KyScriptPlug::kReturnBool);
    m_script->addOutputPlug("Changed", KyParamDecl());

    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        // A missing or mistyped time counts as 0, which leaves the coasting speed and the scroll
        // target's position unadvanced.
        onUITick(in.verifyNextType(KyParams::kFloat) ? in.getFloat() : 0.0f);
    });
    getEventMap().registerHandler("OnUIGamePad", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        const int32_t button = in.getInt();
        onUIGamePad(button, in.getBool());
    });
    getEventMap().registerHandler("OnUITouch", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        // The accessor hands out the parameters in sequence, so index and phase are read into
        // locals first; C++ does not fix the order in which the arguments of one call are
        // evaluated.
        const int32_t index = in.getInt();
        const int32_t phase = in.getInt();
        onUITouch(index, phase, in.getVector2());
    });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) {
        if (m_visible) draw(m_transition->getAlpha());
    });
}

KyGridListEntity::~KyGridListEntity() { clearItems(); }

void KyGridListEntity::clearItems() {
    bool textured = false;
    for (const KyItem& item : m_items) textured = textured || item.texture;
    // Draws already queued may still use these textures, so the queue is flushed before the
    // references are dropped. A grid of items without textures skips the flush.
    if (textured)
        if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    for (KyItem& item : m_items)
        if (item.texture) item.texture->removeRef();
    m_items.clear();
}

void KyGridListEntity::addItem(const std::string& name, KyTexture* texture, bool locked) {
    m_items.push_back(KyItem{name, texture, locked});
}

void KyGridListEntity::onPostLoad() {
    // Emptying first keeps a repeated load from appending a second set, since buildItems only
    // adds.
    clearItems();
    buildItems();
}

void KyGridListEntity::onPreRelease() { clearItems(); }

void KyGridListEntity::onGameInitialize() {
    clearItems();
    // These placeholders have no texture, so buildCellDraws skips them, yet they count as items
    // for selection and content height: 32 items in 3 columns make 11 rows.
    for (int32_t i = 0; i < 32; ++i) addItem("No Image", nullptr, false);
}

void KyGridListEntity::onGameRelease() { clearItems(); }

void KyGridListEntity::select(int32_t index) {
    if (index == m_selection) return;
    // The index is stored before applySelection runs, so the subclass sees the new selection, and
    // "Changed" fires last, once the selection has been applied.
    m_selection = index;
    applySelection();
    m_script->fire("Changed");
}

void KyGridListEntity::setInitialSelection(int32_t index) {
    m_selection = index;
    scrollToSelection();
    // The scroll is put straight on its target and its speed cleared, so the grid opens in place
    // instead of gliding there on the next ticks.
    m_scroll = m_scrollTarget;
    m_scrollVelocity = 0.0f;
}

float KyGridListEntity::getContentHeight() const {
    const int32_t n = int32_t(m_items.size());
    // Rounds up to whole rows: 7 items in 3 columns give 6 / 3 + 1 = 3. Spacing is the distance
    // from one row's top to the next, not the gap between them, so the item height does not enter.
    const int32_t rows = (n - 1) / getColumns() + 1;
    return float(rows) * m_spacing.y + m_extraScrollMax;
}

float KyGridListEntity::getMaxScroll() const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    // The clip height is taken after anchoring and converted back to authoring units, the units of
    // the content height. A zero scale is replaced by 1 to avoid dividing by zero.
    const float clipHeight = toScreen(m_clipRect, m_anchor).height * p.authoringHeight / (p.scaleY != 0.0f ? p.scaleY : 1.0f);
    return std::max(getContentHeight() - clipHeight, 0.0f);
}

void KyGridListEntity::scrollToSelection() {
    // Rows are measured from the clip's top, where row 0 sits unscrolled.
    const float pitch = m_spacing.y;
    const float top = float(m_selection / getColumns()) * pitch;
    // With a pitch of 40, a clip 100 high, 3 columns and no scroll, item 7 lies in row 2, whose
    // bottom at 120 is cut off, so the target becomes 20. A row already in full view leaves the
    // target alone. No clamp is made here; onUITick does that while no touch is held.
    if (top + pitch > m_scroll + m_clipRect.height)
        m_scrollTarget = top + pitch - m_clipRect.height;
    else if (top < m_scroll)
        m_scrollTarget = top;
}

KyRect KyGridListEntity::getCellRect(int32_t index) const {
    const int32_t columns = getColumns();
    // Items fill row by row: with 3 columns, index 4 is column 1, row 1. Subtracting m_scroll
    // moves the cells up as the scroll grows.
    const int32_t c = index % columns, r = index / columns;
    return {float(c) * m_spacing.x + m_clipRect.x, float(r) * m_spacing.y - m_scroll + m_clipRect.y, m_itemSize.x,
            m_itemSize.y};
}

KyRect KyGridListEntity::getSelectionRect() const {
    const int32_t columns = getColumns();
    const int32_t c = m_selection % columns, r = m_selection / columns;
    const float dx = m_selectionSize.x - m_itemSize.x, dy = m_selectionSize.y - m_itemSize.y;
    return {float(c) * m_spacing.x - dx + m_clipRect.x, float(r) * m_spacing.y - dy - m_scroll + m_clipRect.y,
            m_selectionSize.x + 2.0f * dx, m_selectionSize.y + 2.0f * dy};
}

void KyGridListEntity::onUITick(float dt) {
    m_transition->tick(dt);
    // While a finger is down the target belongs to onUITouch, so coasting and its clamp wait until
    // the release.
    if (m_touchState == 0) {
        // Raising to the power dt makes the loss independent of the frame rate: with a damping of
        // 0.99, a tenth of the speed is left after half a second and a hundredth after one.
        m_residualVelocity *= std::pow(1.0f - m_residualDamping, dt);
        // A damping above 1 gives pow a negative base, which yields NaN for a fractional dt; the
        // speed is reset so that it cannot spread into the scroll target.
        if (!std::isfinite(m_residualVelocity)) m_residualVelocity = 0.0f;
        m_scrollTarget += m_residualVelocity * dt;
        m_scrollTarget = std::clamp(m_scrollTarget, 0.0f, getMaxScroll());
    }
    if (m_scrollLag > 0.0f) {
        m_scroll = criticallyDampedStep(m_scroll, m_scrollTarget, m_scrollVelocity, m_scrollLag, dt);
    } else {
        // No lag: the scroll stands at its target.
        m_scroll = m_scrollTarget;
        // With no lag the speed stays 0, so a drag that ends then hands no coasting speed to
        // onUITouch's release.
        m_scrollVelocity = 0.0f;
    }
    if (std::fabs(m_scroll) < 1.1920929e-7f) m_scroll = 0.0f;
}

void KyGridListEntity::onUIGamePad(int32_t button, bool pressed) {
    const KyUI* ui = KyUI::instance();
    if (!ui || !ui->hasFocus(this)) return;
    if (pressed) {
        const int32_t columns = getColumns(), n = int32_t(m_items.size());
        int32_t s = m_selection;
        switch (button) {
            case 0:
                // Up and down move by a whole row and only if an item is there: with 8 items in 3
                // columns, down from 5 would reach 8 and is refused.
                if (s >= columns) s -= columns;
                break;
            case 1:
                if (s + columns < n) s += columns;
                break;
            case 2:
                // Comparing row numbers stops the move at the row's edge: from 3 with 3 columns, 2
                // / 3 is 0 but 3 / 3 is 1, so the selection stays.
                if (s > 0 && (s - 1) / columns == s / columns) s -= 1;
                break;
            case 3:
                if (s + 1 < n && (s + 1) / columns == s / columns) s += 1;
                break;
            default:
                break;
        }
        select(s);
    }
    // Runs for releases and for moves that were refused as well, so a pad event brings the
    // selected row back into view after a drag has scrolled it away.
    scrollToSelection();
}

void KyGridListEntity::onUITouch(int32_t index, int32_t phase, const KyVector2& at) {
    const KyUI* ui = KyUI::instance();
    if (index != 0 || !ui || !ui->hasFocus(this)) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    if (phase == 0) {
        // A press outside the clip leaves the state idle, and its later moves and releases are
        // then ignored below.
        if (!gridContains(toScreen(m_clipRect, m_anchor), at)) return;
        m_touchDown = at;
        m_touchState = 1;
        // The drag is measured from the target at the press, so each move sets an absolute
        // position and no error adds up over many moves.
        m_touchScroll = m_scrollTarget;
        return;
    }
    if (m_touchState == 0) return;
    if (phase == 2) {
        // Turns the normalised distance into authoring units, so that it can be compared with the
        // item size and subtracted from the scroll.
        const float dx = p.authoringWidth * (at.x - m_touchDown.x) / (p.scaleX != 0.0f ? p.scaleX : 1.0f);
        const float dy = p.authoringHeight * (at.y - m_touchDown.y) / (p.scaleY != 0.0f ? p.scaleY : 1.0f);
        // Half a cell on either axis turns the press into a drag: with items of 32, more than 16
        // units. It stays a drag until release, even if the finger returns, so it can no longer
        // select.
        if (m_touchState == 1 && (std::fabs(dx) > m_itemSize.x * 0.5f || std::fabs(dy) > m_itemSize.y * 0.5f))
            m_touchState = 2;
        if (m_touchState == 2) m_scrollTarget = std::clamp(m_touchScroll - dy, 0.0f, getMaxScroll());
        return;
    }
    if (phase != 1) return;
    if (m_touchState == 1) {
        // The release point, not the press point, picks the cell, and the lowest matching index
        // wins. A tap on the current selection fires nothing but still scrolls it into view.
        for (int32_t i = 0; i < int32_t(m_items.size()); ++i) {
            if (!gridContains(toScreen(getCellRect(i), m_anchor), at)) continue;
            select(i);
            scrollToSelection();
            break;
        }
    } else {
        // The speed at which the scroll was following the finger becomes the coasting speed that
        // onUITick damps.
        m_residualVelocity = m_scrollVelocity;
    }
    m_touchState = 0;
}

// Used for the cells, lock pictures, selection picture and scroll bar; the background and the
// touch tests keep m_anchor itself.
KyUIAnchor KyGridListEntity::cellAnchor() const {
    KyUIAnchor a = m_anchor;
    if (a.horizontal == KyUIAnchor::kLeftRight) a.horizontal = KyUIAnchor::kLeft;
    return a;
}

KyRect KyGridListEntity::toScreen(const KyRect& local, const KyUIAnchor& anchor) const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect out;
    anchor.apply(p.toNormalized(local), out);
    return out;
}

// Clips one picture and fills `out` only when returning true, so a caller must not use it
// otherwise. It reads m_alpha, which has to be set first, as buildCellDraws does.
bool KyGridListEntity::cellDraw(KyTexture* texture, const KyRect& local, const KyRect& source,
                                const KyUIAnchor& anchor, KyColor color, float depth, CellDraw& out) const {
    if (!texture) return false;
    color.a = gridAlpha(float(color.a) * m_alpha);
    if (color.a == 0) return false;
    const KyRect clip = toScreen(m_clipRect, anchor);
    const KyRect full = toScreen(local, anchor);
    if (full.x > clip.x + clip.width || full.x + full.width < clip.x || full.y > clip.y + clip.height ||
        full.y + full.height < clip.y)
        return false;
    const float left = std::max(full.x, clip.x), top = std::max(full.y, clip.y);
    const float right = std::min(full.x + full.width, clip.x + clip.width);
    const float bottom = std::min(full.y + full.height, clip.y + clip.height);
    const KyRect cut(left, top, right - left, bottom - top);
    KyRect uv = source;
    // The texture is cut in proportion to the rectangle. For a whole picture spanning 0.1 to 0.3
    // with the clip's top at 0.15, three quarters remain, so the height is 0.75 and the start
    // 0.25.
    uv.width = full.width != 0.0f ? cut.width / full.width : 0.0f;
    uv.height = full.height != 0.0f ? cut.height / full.height : 0.0f;
    if (left > full.x) uv.x = 1.0f - uv.width;
    if (top > full.y) uv.y = 1.0f - uv.height;
    out = CellDraw{texture, cut, uv, color, depth};
    return true;
}

std::vector<KyGridListEntity::CellDraw> KyGridListEntity::buildCellDraws(float alpha) const {
    std::vector<CellDraw> out;
    m_alpha = alpha;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    const KyUIAnchor cells = cellAnchor();
    const KyColor white{255, 255, 255, 255};
    const KyRect whole(0.0f, 0.0f, 1.0f, 1.0f);
    const int32_t columns = getColumns();
    CellDraw d;
    for (int32_t i = 0; i < int32_t(m_items.size()); ++i) {
        const KyItem& item = m_items[size_t(i)];
        // An item without a texture also gets no lock picture.
        if (!item.texture) continue;
        if (cellDraw(item.texture, getCellRect(i), m_itemSource, cells, item.locked ? m_lockedColor : white,
                     p.depth + kCellDepth, d))
            out.push_back(d);
        if (!item.locked) continue;
        const int32_t c = i % columns, r = i / columns;
        // "Locked Rect" is relative to its cell's corner and moves with the column, row and scroll
        // like the cell.
        const KyRect lock(m_lockedRect.x + float(c) * m_spacing.x + m_clipRect.x,
                          m_lockedRect.y + float(r) * m_spacing.y - m_scroll + m_clipRect.y, m_lockedRect.width,
                          m_lockedRect.height);
        if (cellDraw(m_lockedImage.getTexture(), lock, whole, cells, white, p.depth + kLockDepth, d)) out.push_back(d);
    }
    // The selection picture must stay the last entry and keep the unshifted depth, because draw
    // recognises it by both.
    if (cellDraw(m_selectionImage.getTexture(), getSelectionRect(), whole, cells, white, p.depth, d)) out.push_back(d);
    return out;
}

void KyGridListEntity::draw(float alpha) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    m_alpha = alpha;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    const uint32_t modulate = uint32_t(KyGfxSortTranslucencyType::UiModulate);
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    const std::vector<CellDraw> cells = buildCellDraws(alpha);
    KyTexture* mask = m_maskImage.getTexture();
    // Cells and lock pictures first, the selection picture after the bar.
    const bool hasSelection = !cells.empty() && cells.back().depth == p.depth && m_selectionImage.getTexture();
    const size_t cellCount = hasSelection ? cells.size() - 1 : cells.size();
    auto drawCell = [&](const CellDraw& c) {
        if (mask)
            util->drawMaskedTexture2d(c.depth, c.texture, mask, c.color, c.rect, c.source);
        else
            util->drawTexture2d(c.depth, c.texture, c.color, c.rect, c.source, modulate);
    };
    for (size_t i = 0; i < cellCount; ++i) drawCell(cells[i]);
    const float maxScroll = getMaxScroll();
    if (maxScroll > 0.0f) {
        const KyUIAnchor anchor = cellAnchor();
        auto bar = [&](const KyRect& rect, KyColor color, float depth) {
            color.a = gridAlpha(float(color.a) * m_alpha);
            util->drawFilledRectangle2d(p.depth + depth, color, toScreen(rect, anchor));
        };
        bar(m_scrollBarRect, m_scrollBarBackColor, kBarBackDepth);
        const float content = getContentHeight();
        // The handle takes the visible share of the bar: a clip of 100 in content of 400 with a
        // bar of 80 gives 20. At a scroll of 150 out of 300 it then sits halfway along the
        // remaining 60, at 30.
        const float handle = content > 0.0f ? m_clipRect.height / content * m_scrollBarRect.height : 0.0f;
        bar(KyRect(m_scrollBarRect.x, m_scrollBarRect.y + m_scroll / maxScroll * (m_scrollBarRect.height - handle),
                   m_scrollBarRect.width, handle),
            m_scrollBarColor, kBarDepth);
    }
    if (KyTexture* background = m_background.getTexture()) {
        // The background stays in place while its texture start moves: at speed 1, scrolling by
        // half the clip height shifts it by 0.5.
        const float v = m_clipRect.height != 0.0f ? m_scroll * m_backgroundSpeed / m_clipRect.height : 0.0f;
        util->drawTexture2d(p.depth + kBackgroundDepth, background, KyColor{255, 255, 255, gridAlpha(alpha * 255.0f)},
                            toScreen(m_clipRect, m_anchor), KyRect(0.0f, v, 1.0f, 1.0f), modulate);
    }
    if (hasSelection) drawCell(cells.back());
    util->popMatrix();
}

void KyGridListEntity::drawLayout(bool) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    if (m_items.empty())
        for (int32_t i = 0; i < 30; ++i) {
            KyTexture* white = util->getWhiteTexture();
            // addItem takes over a reference, and clearItems later drops one per item, so each of
            // the 30 placeholders needs its own.
            if (white) white->addRef();
            addItem(std::string(), white, false);
        }
    const KyColor white{255, 255, 255, 255};
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    util->drawRectangleOutline2d(0.0f, white, toScreen(m_clipRect, m_anchor));
    util->drawRectangleOutline2d(0.0f, white, toScreen(m_scrollBarRect, m_anchor));
    util->popMatrix();
    draw(1.0f);
}
