#pragma once
// Base of the game's result, standings and lobby tables: a UI entity that
// draws rows, each a background picture ("Row Texture", or "Row Highlight
// Texture" for a highlighted row, or "Row Selection Texture" for the
// selected row while the table holds the UI focus under pad or keyboard;
// an empty chosen slot draws nothing) and one cell per enabled column.
// Row i is drawn "Spacing" x i authoring units below row 0; "Max Rows"
// backgrounds are drawn at least. The pad moves the selection (Up and Down,
// with "NavUp" / "NavDown" at the ends; Left and Right fire "NavLeft" /
// "NavRight") and Select chooses it; a touch going down on a row chooses it.
//
// A subclass's constructor declares its columns in order with addTextColumn
// and addImageColumn; each column brings its property group named after it
// ("Place Enabled", "Place Rect", ... for text, "Decal Enabled", "Decal
// Rect", "Decal Src Rect" for images). The subclass answers the row count,
// the cell texts (copied bounded into its buffers with copyText), the image
// cells and the highlight. Main thread only.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyHook.h"
#include "KyRect.h"
#include "KyTextLayoutOptions.h"
#include "KyUIAnchor.h"
#include "KyUIImageProperty.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KyBaseTexture;
class KyJsonContainer;
class KyModelPatch;
class KyParams;
class KyScriptComponent;
class KyTexture;
class KyTextureAsset;
class KyTransitionComponent;
class KyGameTableTextureHelper;
struct KyUIDrawParams;

class KyGameTableEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    // Depth step between a cell's layers; a smaller depth is in front.
    static constexpr float kLayerStep = 3.5762793e-7f;
    // Cell text buffers: 127 bytes and the terminator.
    static constexpr size_t kCellTextSize = 128;

    struct Hooks {
        // Plays UI sound `sound` of the game utility (0: "UI/Navigate").
        KyHook<void(int32_t sound)> playUISound{"KyGameTableEntity.playUISound"};
    };
    static Hooks& hooks();

    struct KyColumn {
        enum Kind : int32_t { kText = 0, kImage = 1 };
        int32_t kind;
        std::string name;
        bool enabled;
        KyRect rect{0.0f, 0.0f, 0.0f, 0.0f};
        std::string font;
        KyTextLayoutOptions layout;
        KyRect sourceRect{0.0f, 0.0f, 1.0f, 1.0f};
    };

    KyGameTableEntity();
    ~KyGameTableEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;

    virtual int32_t getRowCount() = 0;
    // The text of a text cell; valid until the next call. A column without
    // text gives "".
    virtual const char* getCellText(int32_t row, int32_t column) = 0;
    // `rect` is the cell in screen fractions, anchored; `source` the
    // column's source rect.
    virtual void drawCellImage(int32_t row, int32_t column, float depth, const KyRect& rect, const KyRect& source) = 0;
    virtual bool isRowHighlighted(int32_t row) { (void)row; return false; }
    // Ticks the transition with the frame time (0 when absent).
    virtual void onUITick(const KyParams& params);
    // The editor's preview: "Max Rows" backgrounds (row 0 highlighted) and,
    // per enabled column, its name (text) or a white box (image).
    virtual void drawLayout(bool selected);
    virtual void onUIDraw(float alpha);
    virtual void onRowChosen(int32_t row) { (void)row; }

    void onUIGamePad(const KyParams& params);
    void onUITouch(const KyParams& params);

    // Copies `text` into `out` (capacity bytes, terminated), cut at the last
    // whole UTF-8 character that fits; a truncated or malformed sequence at
    // the cut is dropped whole. Returns `out`.
    static char* copyText(char* out, size_t capacity, const char* text);
    static char* copyText(char* out, size_t capacity, const std::string& text) {
        return copyText(out, capacity, text.c_str());
    }
    // The string database's text for an id ("@id" when missing; "" without
    // a database).
    static std::string getLocalizedText(const std::string& id);

    // A layout rectangle of row `row` ("Row Rect" or a column's rect) in
    // screen fractions, anchored when asked.
    KyRect getRowRect(const KyUIDrawParams& params, const KyRect& layout, int32_t row, bool anchored = true) const;
    // The background slot row `row` would use (see the header comment).
    const KyUIImageProperty& chooseRowBackground(int32_t row, bool highlighted) const;
    void drawRowBackground(const KyUIDrawParams& params, int32_t row, bool highlighted, float alpha);

    // Cells of a boat or ghost painted through a model patch whose
    // "DecalTexture" holds the number in its left half and the decal in its
    // right half; nothing without that texture.
    void drawDecalFromPatch(const KyModelPatch* patch, float depth, const KyRect& rect, const KyRect& source);
    void drawNumberFromPatch(const KyModelPatch* patch, const KyColor& color, float depth, const KyRect& rect,
                             const KyRect& source);
    // Cells of data rows: the decal by name, the number (mask in colour 1,
    // then the number in colours 2 and 3), through the table's cache.
    void drawDecalCell(KyGameTableTextureHelper& cache, const std::string& decal, float depth, const KyRect& rect,
                       const KyRect& source);
    void drawNumberCell(KyGameTableTextureHelper& cache, int32_t number, const KyColor& color1,
                        const KyColor& color2, const KyColor& color3, float depth, const KyRect& rect,
                        const KyRect& source);

    // The decal (number false) or number cell of a data row holding
    // "DecalName", "DecalNumber" and "Color1" to "Color3"; nothing for a
    // row that is not an object.
    void drawEntryImage(KyGameTableTextureHelper& cache, const KyJsonContainer& entry, bool number, float depth,
                        const KyRect& rect, const KyRect& source);
    // A colour object {"R", "G", "B", optional "A"} of a data row; opaque
    // black when absent.
    static KyColor readColor(const KyJsonContainer& entry, const char* name);

    const std::vector<std::unique_ptr<KyColumn>>& getColumns() const { return m_columns; }
    const KyColumn* findColumn(const char* name) const;
    bool isShown() const { return m_shown; }
    int32_t getSelectedRow() const { return m_selectedRow; }
    void setSelectedRow(int32_t row) { m_selectedRow = row; }
    int32_t getMaxRows() const { return m_maxRows; }
    KyScriptComponent* getScript() const { return m_script; }
    KyTransitionComponent* getTransition() const { return m_transition; }
    KyTexture* getNumberMask() const;

protected:
    // Declares the next column and registers its property group.
    KyColumn& addTextColumn(const char* name, bool enabled);
    KyColumn& addImageColumn(const char* name, bool enabled);
    // Draws `texture` white (or tinted) at the given depth; nothing for null.
    static void drawTexture(KyBaseTexture* texture, const KyColor& color, float depth, const KyRect& rect,
                            const KyRect& source);

    KyScriptComponent* m_script;
    KyTransitionComponent* m_transition;
    bool m_initiallyVisible = true;
    int32_t m_maxRows = 6;
    float m_spacing = 0.0f;
    KyRect m_rowRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyUIImageProperty m_rowTexture;
    KyUIImageProperty m_rowHighlightTexture;
    KyUIImageProperty m_rowSelectionTexture;
    std::vector<std::unique_ptr<KyColumn>> m_columns;
    KyUIAnchor m_anchor;
    bool m_playNavigationSound = true;
    bool m_shown = true;
    int32_t m_selectedRow = -1;
    KyTextureAsset* m_numberMask = nullptr;

private:
    void fireNavigation(const char* output);
};
