/*
 * Lays out equally spaced rows of text and image columns, draws them and turns input into row
 * choices. Adding a column creates both its entry in m_columns and its editable properties.
 * Drawing goes row by row, asking getCellText or drawCellImage for the contents, and passes its
 * boxes through getRowRect, as the touch test does, so a tap lands on the row that was drawn. Pad
 * and touch act only while the table is shown and focused, and both end in onRowChosen. The decal
 * and number helpers at the end draw image cells from a patch, a texture cache or a JSON entry.
 */
#include "KyGameTableEntity.h"

#include "KyAssetFactory.h"
#include "KyBasicProperty.h"
#include "KyDataUtil.h"
#include "KyFontDB.h"
#include "KyFontEnumProperty.h"
#include "KyGameTableTextureHelper.h"
#include "KyGameTextBaseEntity.h"
#include "KyGameTextEntity.h"
#include "KyGameUtil.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyJsonContainer.h"
#include "KyModelPatch.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"
#include "KyStringDB.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyTransitionComponent.h"
#include "KyUI.h"
#include "KyUIDrawParams.h"
#include "KyUIPlugs.h"

#include <cmath>
#include <cstring>
#include <set>

namespace {
constexpr KyColor kTableWhite{255, 255, 255, 255};

// Edges are inclusive, so two touching rows both contain a point on their shared edge; onUITouch
// then takes the upper one.
bool tableContains(const KyRect& r, const KyVector2& p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// The length of the UTF-8 sequence that starts with `lead`; 0 for a byte
// that cannot start one.
size_t tableSequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // Two-byte leads start at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms of ASCII.
    // For example 0xC3, which starts an e with an acute accent, gives 2.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    // This covers continuation bytes, the overlong leads and bytes from 0xF5 up, which would lie
    // beyond the last Unicode code point.
    return 0;
}

// Properties keep their name's pointer: column property names live in one
// pool for the program's run (a few dozen distinct names).
const char* tablePropertyName(const std::string& column, const char* suffix) {
    static std::set<std::string> pool;
    // A set never moves its elements, so pointers handed out earlier stay valid as names are
    // added. Equal names share one entry: "Time" and "Rect" give "Time Rect" however many tables
    // ask.
    return pool.insert(column + " " + suffix).first->c_str();
}
}  // namespace

const KyTypeRecord KyGameTableEntity::kTypeRecord{"KyGameTableEntity", &KyEntity::kTypeRecord};

KyGameTableEntity::Hooks& KyGameTableEntity::hooks() {
    // The local static is built on the first call, so the hook is ready for callers in any
    // initialisation order.
    static Hooks h{KyHook<void(int32_t)>("KyGameTableEntity.playUISound", &KyGameUtil::playUISfx)};
    return h;
}

KyGameTableEntity::KyGameTableEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_transition = addComponent(new KyTransitionComponent(this));

    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Visible", m_initiallyVisible));
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("Max Rows", m_maxRows));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Spacing", m_spacing));
    p.add(new KyBasicProperty<KyRect, KyProperty::kRect>("Row Rect", m_rowRect));
    m_rowTexture.addProperty(p, "Row Texture");
    m_rowHighlightTexture.addProperty(p, "Row Highlight Texture");
    m_rowSelectionTexture.addProperty(p, "Row Selection Texture");
    m_anchor.addProperties(p);

    // The focus, show and hide plugs are given m_shown, the same flag that the draw and input
    // handlers test.
    KyUIPlugs::addFocusShowHide(*m_script, *this, m_shown);
    // These names must match the strings onUIGamePad passes to fireNavigation.
    for (const char* output : {"NavUp", "NavDown", "NavLeft", "NavRight"}) m_script->addOutputPlug(output, KyParamDecl());

    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) { onUITick(params); });
    getEventMap().registerHandler("OnUIGamePad", [this](const KyParams& params) { onUIGamePad(params); });
    getEventMap().registerHandler("OnUITouch", [this](const KyParams& params) { onUITouch(params); });
    // Only drawing depends on m_shown here. The tick handler runs regardless, so the transition
    // keeps advancing while the table is hidden.
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) {
        if (m_shown) onUIDraw(m_transition->getAlpha());
    });

    // The mask is held for the table's whole life and released in the destructor. Without a
    // factory it stays null and the number helpers fall back to a white texture.
    if (KyAssetFactory* factory = KyAssetFactory::instance())
        m_numberMask = factory->createAsset<KyTextureAsset>("Decals/Numbers/ThumbnailMask");
}

KyGameTableEntity::~KyGameTableEntity() {
    // The release goes through the factory that exists at this moment; if it is already gone, the
    // pointer is simply dropped.
    if (m_numberMask)
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(m_numberMask);
    m_numberMask = nullptr;
}

// Applied after loading, because the constructor runs before "Initially Visible" has its loaded
// value.
void KyGameTableEntity::onPostLoad() { m_shown = m_initiallyVisible; }

KyGameTableEntity::KyColumn& KyGameTableEntity::addTextColumn(const char* name, bool enabled) {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    // Columns live on the heap behind unique_ptr so their addresses survive growth of the vector.
    // The properties are tied to fields of the column and the caller keeps a reference, and both
    // would dangle if columns were stored by value.
    m_columns.push_back(std::make_unique<KyColumn>());
    KyColumn& c = *m_columns.back();
    c.kind = KyColumn::kText;
    c.name = name;
    c.enabled = enabled;
    const std::string& n = c.name;
    KyProperties& p = getProperties();
    // Each property name starts with the column's name, so columns of one table need different
    // names to keep their settings apart.
    p.add(new Bool(tablePropertyName(n, "Enabled"), c.enabled));
    p.add(new KyBasicProperty<KyRect, KyProperty::kRect>(tablePropertyName(n, "Rect"), c.rect));
    p.add(new KyFontEnumProperty(tablePropertyName(n, "Font"), c.font));
    p.add(new KyStaticIntEnumProperty(tablePropertyName(n, "Horizontal Alignment"), c.layout.horizontalAlignment,
                                        KyGameTextBaseEntity::kHorizontalChoices));
    p.add(new KyStaticIntEnumProperty(tablePropertyName(n, "Vertical Alignment"), c.layout.verticalAlignment,
                                        KyGameTextBaseEntity::kVerticalChoices));
    p.add(new Bool(tablePropertyName(n, "Clip"), c.layout.clip));
    p.add(new Bool(tablePropertyName(n, "Wordbreak"), c.layout.wordBreak));
    p.add(new Bool(tablePropertyName(n, "ShrinkToFit"), c.layout.shrinkToFit));
    return c;
}

KyGameTableEntity::KyColumn& KyGameTableEntity::addImageColumn(const char* name, bool enabled) {
    m_columns.push_back(std::make_unique<KyColumn>());
    KyColumn& c = *m_columns.back();
    c.kind = KyColumn::kImage;
    c.name = name;
    c.enabled = enabled;
    const std::string& n = c.name;
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>(tablePropertyName(n, "Enabled"), c.enabled));
    p.add(new KyBasicProperty<KyRect, KyProperty::kRect>(tablePropertyName(n, "Rect"), c.rect));
    // Image columns carry a source rectangle in place of the font and layout settings; onUIDraw
    // hands it on to drawCellImage.
    p.add(new KyBasicProperty<KyRect, KyProperty::kRect>(tablePropertyName(n, "Src Rect"), c.sourceRect));
    return c;
}

// Compares contents, not pointers, and returns the first match in the order of adding, or null.
// The name must not be null, since it is compared with a std::string.
const KyGameTableEntity::KyColumn* KyGameTableEntity::findColumn(const char* name) const {
    for (const auto& c : m_columns)
        if (c->name == name) return c.get();
    return nullptr;
}

// Copies as many whole UTF-8 characters as fit and always terminates the result when there is room
// for a single byte. With capacity 4, "ab" followed by a two-byte character yields "ab", because
// all four bytes would leave no space for the terminator.
char* KyGameTableEntity::copyText(char* out, size_t capacity, const char* text) {
    if (!out || capacity == 0) return out;
    size_t n = 0;
    if (text)
        while (text[n]) {
            const unsigned char lead = static_cast<unsigned char>(text[n]);
            size_t len = tableSequenceLength(lead);
            // Copying ends at the first malformed byte; what came before it is kept.
            if (len == 0) break;
            // Counts the lead and the continuation bytes after it. The string's terminator is not
            // a continuation byte, so a sequence cut short at the end is not read past.
            size_t k = 1;
            while (k < len && (static_cast<unsigned char>(text[n + k]) & 0xC0) == 0x80) ++k;
            // The subtraction cannot wrap, because a capacity of 0 has already returned.
            if (k < len || n + len > capacity - 1) break;
            n += len;
        }
    // A null text leaves n at 0, so memcpy is not called with it.
    if (n) std::memcpy(out, text, n);
    out[n] = '\0';
    return out;
}

// Returns an empty string when there is no string database.
std::string KyGameTableEntity::getLocalizedText(const std::string& id) {
    KyStringDB* strings = KyStringDB::instance();
    return strings ? strings->getString(id.c_str()) : std::string();
}

void KyGameTableEntity::onUITick(const KyParams& params) {
    m_transition->tick(KyParams::KyAccessor(params).getFloat());
}

KyRect KyGameTableEntity::getRowRect(const KyUIDrawParams& params, const KyRect& layout, int32_t row,
                                     bool anchored) const {
    KyRect local = layout;
    // The shift is in authoring units and comes before the mapping, so spacing scales with the
    // layout. A box at y 10 with spacing 30 puts row 2 at 70.
    local.y += float(row) * m_spacing;
    const KyRect mapped = params.toNormalized(local);
    // The layout view asks for the box without the anchor.
    if (!anchored) return mapped;
    KyRect out;
    m_anchor.apply(mapped, out);
    return out;
}

KyTexture* KyGameTableEntity::getNumberMask() const { return m_numberMask ? m_numberMask->getTexture() : nullptr; }

const KyUIImageProperty& KyGameTableEntity::chooseRowBackground(int32_t row, bool highlighted) const {
    const KyUI* ui = KyUI::instance();
    const int32_t method = KyGameTextEntity::activeControlMethod();
    // The selection picture wins over the highlight, but only while a pad or keyboard is in use
    // and the table has focus. With touch a row is chosen directly, so m_selectedRow is not shown.
    if (row == m_selectedRow && ui && ui->hasFocus(this) &&
        (method == KyGameTextEntity::kGamePad || method == KyGameTextEntity::kKeyboard))
        return m_rowSelectionTexture;
    return highlighted ? m_rowHighlightTexture : m_rowTexture;
}

void KyGameTableEntity::drawTexture(KyBaseTexture* texture, const KyColor& color, float depth, const KyRect& rect,
                                    const KyRect& source) {
    KyGfxUtil* util = KyGfxUtil::instance();
    // A null pointer or another kind of texture gives null here and draws nothing, so callers can
    // pass a lookup's result unchecked.
    KyTexture* t = dynamic_cast<KyTexture*>(texture);
    if (!util || !t) return;
    // Pushed and popped around the single draw, so the matrix stack is the same for the next cell.
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    util->drawTexture2d(depth, t, color, rect, source, uint32_t(KyGfxSortTranslucencyType::UiModulate));
    util->popMatrix();
}

void KyGameTableEntity::drawRowBackground(const KyUIDrawParams& params, int32_t row, bool highlighted, float alpha) {
    KyTexture* texture = chooseRowBackground(row, highlighted).getTexture();
    if (!texture) return;
    // Clamps, then rounds to the nearest byte: an alpha of 0.5 becomes 128. NaN turns into 0
    // through fmax.
    const float a = std::floor(std::fmin(std::fmax(alpha, 0.0f), 1.0f) * 255.0f + 0.5f);
    const KyColor color{255, 255, 255, uint8_t(a)};
    // One depth step behind the cells, which are drawn at the plain depth.
    drawTexture(texture, color, params.depth + kLayerStep, getRowRect(params, m_rowRect, row),
                KyRect(0.0f, 0.0f, 1.0f, 1.0f));
}

void KyGameTableEntity::onUIDraw(float alpha) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    const KyFontDB* fonts = KyFontDB::instance();
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    // A font has one size for both axes, so it takes the mean of the two scales: 1.5 and 1.0 give
    // 1.25.
    const float scale = (p.scaleX + p.scaleY) * 0.5f;
    // Read once per draw, so every row of the frame is drawn against the same count.
    const int32_t rows = getRowCount();
    for (int32_t r = 0; r < rows; ++r) {
        drawRowBackground(p, r, isRowHighlighted(r), alpha);
        for (size_t c = 0; c < m_columns.size(); ++c) {
            const KyColumn& column = *m_columns[c];
            // Disabled columns are skipped but still use up an index, so the column numbers given
            // to getCellText and drawCellImage do not shift when one is turned off.
            if (!column.enabled) continue;
            const KyRect cell = getRowRect(p, column.rect, r);
            if (column.kind == KyColumn::kImage) {
                drawCellImage(r, int32_t(c), p.depth, cell, column.sourceRect);
                continue;
            }
            const char* text = getCellText(r, int32_t(c));
            // A missing font database stops only the text; backgrounds and image cells are still
            // drawn.
            if (!fonts || !text || !*text) continue;
            const KyFontDB::KyEntry& entry = fonts->getFont(column.font.c_str());
            if (!entry.getFont()) continue;
            // Copied because the size is scaled next; scaling the shared entry would make the font
            // grow with each draw.
            KyFontDrawParams params = entry.params;
            params.size *= scale;
            util->getFontDraw().drawString(p.depth, entry.getFont(), text, params, cell,
                                           column.layout.toFontDrawFlags(), alpha, KyVector2(0.0f, 0.0f),
                                           int(KyGfxSortTranslucencyType::UiModulate));
        }
    }
    // Only the rows present: a race of four shows four (the editor's layout
    // view draws every row the table can hold).
}

void KyGameTableEntity::drawLayout(bool selected) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    const KyFontDB* fonts = KyFontDB::instance();
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    // Runs to m_maxRows rather than getRowCount, so the whole table can be laid out without any
    // data.
    for (int32_t r = 0; r < m_maxRows; ++r) {
        // The first row shows the highlight picture, so both backgrounds can be judged at once.
        drawRowBackground(p, r, r == 0, 1.0f);
        for (const auto& column : m_columns) {
            if (!column->enabled) continue;
            const KyRect cell = getRowRect(p, column->rect, r, false);
            if (column->kind == KyColumn::kImage) {
                util->pushMatrix(util->getMatrix() * getUIScreenToClip());
                // A plain white box marks the image cell, since the layout view has no row data to
                // draw.
                util->drawFilledRectangle2d(p.depth - kLayerStep, kTableWhite, cell);
                util->popMatrix();
                continue;
            }
            // The column's own name serves as sample text in the column's font and alignment.
            if (fonts)
                if (const KyFontDB::KyEntry& entry = fonts->getFont(column->font.c_str()); entry.getFont())
                    util->getFontDraw().drawString(p.depth, entry.getFont(), column->name.c_str(), entry.params, cell,
                                                   column->layout.toFontDrawFlags(), 1.0f, KyVector2(0.0f, 0.0f),
                                                   int(KyGfxSortTranslucencyType::UiModulate));
            // Outlines are drawn for text columns only; image columns have left the loop body
            // above and already show their box.
            if (selected) {
                util->pushMatrix(util->getMatrix() * getUIScreenToClip());
                util->drawRectangleOutline2d(p.depth - kLayerStep, kTableWhite, cell);
                util->popMatrix();
            }
        }
    }
}

void KyGameTableEntity::fireNavigation(const char* output) {
    // The output fires before the sound is considered, so muting navigation does not stop the
    // script.
    m_script->fire(output);
    if (!m_playNavigationSound) return;
    const KyScriptPlug* plug = m_script->getPlug(output);
    // The sound plays only when something is connected to the output; a direction that leads
    // nowhere stays silent.
    if (plug && plug->getConnectionCount() > 0) hooks().playUISound(0);
}

void KyGameTableEntity::onUIGamePad(const KyParams& params) {
    KyParams::KyAccessor in(params);
    // The parameters must be read in the order they were sent: button first, then the pressed
    // state.
    const int32_t button = in.getInt();
    const bool down = in.getBool();
    const KyUI* ui = KyUI::instance();
    if (!m_shown || !down || !ui || !ui->hasFocus(this)) return;
    switch (button) {
    case 0:
        // Up moves within the table until the first row, then leaves through "NavUp".
        if (m_selectedRow > 0) {
            --m_selectedRow;
            hooks().playUISound(0);
        } else {
            fireNavigation("NavUp");
        }
        break;
    case 1:
        // With no rows the bound is -1, so a selection of 0 goes straight to "NavDown" instead of
        // moving.
        if (m_selectedRow < getRowCount() - 1) {
            ++m_selectedRow;
            hooks().playUISound(0);
        } else {
            fireNavigation("NavDown");
        }
        break;
    // Rows are the only thing selected, so left and right go straight to the script.
    case 2: fireNavigation("NavLeft"); break;
    case 3: fireNavigation("NavRight"); break;
    case 4:
        // A selection left past the rows after they shrank chooses nothing.
        if (m_selectedRow >= 0 && m_selectedRow < getRowCount()) onRowChosen(m_selectedRow);
        break;
    default: break;
    }
}

void KyGameTableEntity::onUITouch(const KyParams& params) {
    KyParams::KyAccessor in(params);
    const int32_t touch = in.getInt();
    const int32_t phase = in.getInt();
    const KyVector2 point = in.getVector2();
    const KyUI* ui = KyUI::instance();
    // Only the first finger's press chooses a row; moves and releases are ignored.
    if (touch != 0 || phase != 0 || !m_shown || !ui || !ui->hasFocus(this)) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    const int32_t rows = getRowCount();
    // The test uses the row's background box rather than its cells, so gaps between columns count
    // as well. m_selectedRow is not changed by a touch.
    for (int32_t r = 0; r < rows; ++r)
        if (tableContains(getRowRect(p, m_rowRect, r), point)) {
            onRowChosen(r);
            return;
        }
}

void KyGameTableEntity::drawDecalFromPatch(const KyModelPatch* patch, float depth, const KyRect& rect,
                                           const KyRect& source) {
    KyBaseTexture* decal = patch ? patch->getTexture("DecalTexture") : nullptr;
    // Tested before drawing, so a null patch or one without a usable decal texture leaves the cell
    // empty.
    if (!dynamic_cast<KyTexture*>(decal)) return;
    drawTexture(decal, kTableWhite, depth, rect,
                KyRect(source.x * 0.5f + 0.5f, source.y, source.width * 0.5f, source.height));
}

void KyGameTableEntity::drawNumberFromPatch(const KyModelPatch* patch, const KyColor& color, float depth,
                                            const KyRect& rect, const KyRect& source) {
    KyBaseTexture* decal = patch ? patch->getTexture("DecalTexture") : nullptr;
    // Returning before the mask is drawn avoids a coloured plate with no number on it.
    if (!dynamic_cast<KyTexture*>(decal)) return;
    KyTexture* mask = getNumberMask();
    // The white texture turns the plate into a plain box of the given colour when the mask is not
    // available.
    if (!mask)
        if (KyGfxUtil* util = KyGfxUtil::instance()) mask = util->getWhiteTexture();
    // The plate uses the whole mask whatever source was asked for; source applies to the number
    // alone.
    drawTexture(mask, color, depth, rect, KyRect(0.0f, 0.0f, 1.0f, 1.0f));
    // The number comes from the left half of the texture and sits one depth step in front of its
    // plate.
    drawTexture(decal, kTableWhite, depth - kLayerStep, rect,
                KyRect(source.x * 0.5f, source.y, source.width * 0.5f, source.height));
}

void KyGameTableEntity::drawDecalCell(KyGameTableTextureHelper& cache, const std::string& decal, float depth,
                                      const KyRect& rect, const KyRect& source) {
    // The cached picture is used with the source unchanged, unlike the patch version, which halves
    // it.
    drawTexture(cache.getDecalTexture(decal), kTableWhite, depth, rect, source);
}

void KyGameTableEntity::drawNumberCell(KyGameTableTextureHelper& cache, int32_t number, const KyColor& color1,
                                       const KyColor& color2, const KyColor& color3, float depth, const KyRect& rect,
                                       const KyRect& source) {
    // The second and third colours go into the cached number texture; the first only tints the
    // plate behind it.
    KyTexture* texture = cache.getNumberTexture(number, color2, color3);
    // As with patches, no texture means no plate either.
    if (!texture) return;
    KyTexture* mask = getNumberMask();
    if (!mask)
        if (KyGfxUtil* util = KyGfxUtil::instance()) mask = util->getWhiteTexture();
    drawTexture(mask, color1, depth, rect, KyRect(0.0f, 0.0f, 1.0f, 1.0f));
    drawTexture(texture, kTableWhite, depth - kLayerStep, rect, source);
}

KyColor KyGameTableEntity::readColor(const KyJsonContainer& entry, const char* name) {
    // Opaque black is the starting value, and it stays when the lookup writes nothing.
    KyColor color{0, 0, 0, 255};
    KyDataUtil::getValue(entry[name], color);
    return color;
}

void KyGameTableEntity::drawEntryImage(KyGameTableTextureHelper& cache, const KyJsonContainer& entry, bool number,
                                       float depth, const KyRect& rect, const KyRect& source) {
    // An entry of any other type has no named fields to read, so its cell stays empty.
    if (entry.getType() != KyJsonContainer::kObject) return;
    if (!number) {
        std::string decal;
        entry["DecalName"].getValue(decal);
        drawDecalCell(cache, decal, depth, rect, source);
        return;
    }
    // Starts at 0, so the number has a defined value even if the field gives none.
    int value = 0;
    entry["DecalNumber"].getValue(value);
    // Colour order matters: "Color1" is the plate, while the other two belong to the number
    // texture.
    drawNumberCell(cache, value, readColor(entry, "Color1"), readColor(entry, "Color2"),
                   readColor(entry, "Color3"), depth, rect, source);
}
