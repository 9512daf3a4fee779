#pragma once
// The base of every text element of a UI screen: a rectangle ("X", "Y",
// "Width", "Height" in authoring pixels relative to the entity, then
// anchored) of text in a font of the font database ("Font"; a name the
// database does not hold gives its default entry, which has no font and
// draws nothing), placed by the layout options. A subclass supplies the
// text. Plugs "Show", "Hide" and "SetAlpha" (float). It draws on
// "OnUIDraw". Main thread only.
#include "KyEntity.h"
#include "KyFontDB.h"
#include "KyRect.h"
#include "KyTextLayoutOptions.h"
#include "KyUIAnchor.h"
#include "KyUIDrawRectCache.h"
#include "KyVector2.h"

#include <string>

class KyScriptComponent;

class KyUITextBaseEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    // Properties in this order: "Visible", "X", "Y", "Width", "Height",
    // "Font", "Horizontal Alignment", "Vertical Alignment", "Clip",
    // "Wordbreak", "ShrinkToFit" and the four anchor properties.
    KyUITextBaseEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // The UTF-8 text to draw; valid until the next call that looks up text.
    virtual const char* getText() = 0;
    virtual void onUIDraw(const KyParams& params);
    // The editor's view: the unanchored rectangle's outline when selected,
    // then the text.
    virtual void drawLayout(bool selected);
    // Queues the text with alpha x the entity's alpha; nothing while
    // invisible or for a null or empty text.
    virtual void drawText(const char* text, float alpha);

    // Extent of the text wrapped at the rectangle's width, at text scale 1
    // for the UI's aspect; (0, 0) for an empty text or without a font.
    KyVector2 measureText();
    // The anchored rectangle in normalised UI space.
    KyRect getDrawRect() const;
    // The drawing flags of the layout options.
    uint32_t getFontDrawFlags() const { return m_layout.toFontDrawFlags(); }

    bool isVisible() const { return m_visible; }
    float getAlpha() const { return m_alpha; }
    const std::string& getFontName() const { return m_font; }
    const KyTextLayoutOptions& getLayoutOptions() const { return m_layout; }
    void setTextOffset(const KyVector2& offset) { m_textOffset = offset; }
    const KyVector2& getTextOffset() const { return m_textOffset; }
    KyScriptComponent* getScript() const { return m_script; }

protected:
    KyScriptComponent* m_script;
    bool m_visible = true;
    KyRect m_rect{0.0f, 0.0f, 100.0f, 100.0f};  // "X", "Y", "Width", "Height"
    std::string m_font;
    KyTextLayoutOptions m_layout;
    KyUIAnchor m_anchor;
    KyVector2 m_textOffset{0.0f, 0.0f};
    float m_alpha = 1.0f;

private:
    // The database's entry for "Font", looked up again only when the name's
    // bytes or the database's revision change.
    const KyFontDB::KyEntry& fontEntry(const KyFontDB& fonts);
    void lookUpFont(const KyFontDB& fonts);
    // The prepared form of the text: the text itself when preparing leaves
    // it as it is, else the form kept from the last text without macros
    // under the same case flags, prepared again when either changes; null
    // for a text with macros, whose expansions may change from frame to
    // frame.
    const char* preparedText(const char* text, int32_t caseFlags);
    const char* preparedCopy(const char* text, int32_t caseFlags);
    // The drawing flags of the layout options, kept while the options stay
    // (read afresh for "right-ea-left", which follows the string database).
    uint32_t drawFlags();
    // The text offset in normalised UI space, kept while the offset and the
    // draw parameters of the rectangle stay; call after the rectangle's
    // update, which tells whether they changed.
    const KyVector2& drawOffset(bool paramsChanged);

    const KyFontDB::KyEntry* m_fontEntry = nullptr;
    uint32_t m_fontRevision = 0;
    std::string m_fontEntryName;
    KyUIDrawRectCache m_drawRect;
    KyVector2 m_drawOffsetFrom{0.0f, 0.0f};
    KyVector2 m_drawOffset{0.0f, 0.0f};
    bool m_drawOffsetValid = false;
    bool m_flagsValid = false;
    KyTextLayoutOptions m_flagsLayout;
    uint32_t m_flags = 0;
    bool m_preparedValid = false;
    int32_t m_preparedCase = 0;
    std::string m_preparedSource;
    std::string m_prepared;
};
