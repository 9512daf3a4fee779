#pragma once
// What the challenge's leaderboard and participants tables share: anchors,
// row spacing and count, a row background and the cell groups (a box, a
// font and the layout options each: rank (leaderboard only), gamer tag,
// score and the status text), the tint of the player's own row, and their
// drawing. Every box is given for the first row in UI units; row j moves
// down by j x "Spacing". Each draw keeps what it showed (getDrawnRows,
// getDrawnInfo). Main thread only.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyRect.h"
#include "KyTextLayoutOptions.h"
#include "KyUIAnchor.h"
#include "KyUIImageProperty.h"

#include <string>
#include <vector>

class KyParams;
class KyScriptComponent;
class KyTransitionComponent;
struct KyUIDrawParams;

class KyChallengeTableBaseEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    // One cell group's look.
    struct KyCellStyle {
        KyRect rect{0.0f, 0.0f, 0.0f, 0.0f};
        std::string font;
        KyTextLayoutOptions layout;
    };
    // One line as it was last drawn; boxes in UI units.
    struct KyDrawnRow {
        int32_t row = 0;  // index into the source rows
        KyRect background;
        bool own = false;
        std::string rank, gamerTag, score;
    };

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Draws the table at transition alpha `alpha`.
    virtual void drawRows(float alpha) = 0;
    // Layout view: the cell boxes' outlines when selected.
    void drawLayout(bool selected);

    // `layout` moved down to line `line`.
    KyRect getLineRect(const KyRect& layout, int32_t line) const;
    // "%d:%02d.%02d" of whole minutes, seconds and hundredths.
    static std::string formatTime(float seconds);
    // byte x tint / 256 on each channel.
    static KyColor tintColor(const KyColor& color, const KyColor& tint);

    const std::vector<KyDrawnRow>& getDrawnRows() const { return m_drawnRows; }
    // The status text's string id last drawn; empty when rows or nothing were.
    const std::string& getDrawnInfo() const { return m_drawnInfo; }
    int32_t getRowCountLimit() const { return m_rowCount; }
    KyScriptComponent* getScript() const { return m_script; }
    KyTransitionComponent* getTransition() const { return m_transition; }

protected:
    explicit KyChallengeTableBaseEntity(bool rankColumn);

    void beginDraw();
    void drawBackground(const KyUIDrawParams& params, const KyRect& box, float alpha);
    void drawCellText(const KyUIDrawParams& params, const std::string& text, const KyRect& box,
                      const KyCellStyle& style, bool highlight, float alpha);
    void drawLocalizedText(const KyUIDrawParams& params, const std::string& id, const KyCellStyle& style,
                           float alpha);
    // Draws one line and keeps it in the drawn rows.
    void drawLine(const KyUIDrawParams& params, int32_t line, KyDrawnRow row, float alpha);

    bool m_rankColumn;
    KyUIAnchor m_anchor;
    float m_spacing = 0.0f;
    int32_t m_rowCount = 10;
    KyUIImageProperty m_background;
    KyRect m_backgroundRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyCellStyle m_rank, m_gamerTag, m_score, m_info;
    KyColor m_highlightTint{255, 255, 255, 255};
    KyScriptComponent* m_script;
    KyTransitionComponent* m_transition;
    std::vector<KyDrawnRow> m_drawnRows;
    std::string m_drawnInfo;
};
