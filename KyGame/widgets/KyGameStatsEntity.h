#pragma once
// The statistics screen's table: two columns (a localised label "Stat_<row>"
// and a formatted value) of the player's career, collection, totals,
// online record and easter eggs, with gaps between the groups, built once
// when the screen loads. The pad's Up and Down move the rows by
// "GamePadScrollAmount"; the first finger drags them and a release lets
// them drift on, slowing by "ScrollResidualDamping" per second. The
// drawn offset follows its target over "ScrollLag" seconds and stays within
// the rows plus "ExtraScrollMax". A background picture scrolls with the
// rows at "BackgroundSpeed". Main thread only.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyRect.h"
#include "KyTextLayoutOptions.h"
#include "KyUIAnchor.h"
#include "KyUIImageProperty.h"
#include "KyVector2.h"

#include <cstdint>
#include <string>
#include <vector>

class KyJsonContainer;
class KyScriptComponent;
class KyTransitionComponent;

class KyGameStatsEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr float kLayerStep = 3.5762793e-7f;
    // Value texts and label ids are cut to this many bytes.
    static constexpr size_t kMaxText = 63;

    // A label and its value; an empty label is a separator.
    struct Row {
        std::string label;
        std::string value;
    };
    // What the rows read besides the user data's "Stats".
    struct Sources {
        float gameProgress = 0.0f;  // 0..1
        int32_t starsEarned = 0, starsPossible = 0;
        std::string favouriteBoat, favouriteDriver;  // localised
        int32_t boatsOwned = 0, boats = 0;
        int32_t driversOwned = 0, drivers = 0;
        int32_t decalsOwned = 0, decals = 0;  // earnable decals
        bool onlineAvailable = true;
        std::vector<std::string> tracks;  // the "Tracks" sheet's "Track" cells, in row order
    };

    KyGameStatsEntity();
    ~KyGameStatsEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;

    // The profile, statistics and sheets of the running game.
    static Sources gatherSources();
    // The rows for `stats` (any value; what is missing or not a number
    // reads as 0), labels localised through the string database.
    static void buildRows(const KyJsonContainer& stats, const Sources& sources, std::vector<Row>& rows);
    // "m:ss" below an hour, else "h:mm:ss"; negative or non-finite as 0.
    static std::string formatTimePlayed(float seconds);

    void onUITick(float dt);
    void onUIGamePad(int32_t button, bool pressed);
    void onUITouch(int32_t touch, int32_t phase, const KyVector2& point);
    void drawTable(float alpha);
    void drawLayout(bool selected);

    float getContentHeight() const;
    float getMaxOffset() const;
    const std::vector<Row>& getRows() const { return m_rows; }
    void setRows(std::vector<Row> rows) { m_rows = std::move(rows); }
    float getOffset() const { return m_offset; }
    float getTargetOffset() const { return m_target; }
    float getResidualVelocity() const { return m_residualVelocity; }
    bool isDragging() const { return m_dragging != 0; }
    KyTransitionComponent* getTransition() const { return m_transition; }

private:
    void clampTarget();
    KyRect toScreen(const KyUIAnchor& anchor, const KyRect& rect) const;
    void drawCell(const std::string& text, const std::string& font, const KyTextLayoutOptions& options,
                  const KyRect& rect, const KyUIAnchor& anchor, const KyRect& clip, float depth);

    KyScriptComponent* m_script = nullptr;
    KyTransitionComponent* m_transition = nullptr;
    KyUIAnchor m_anchor;
    KyRect m_rect{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect m_clipRect{0.0f, 0.0f, 0.0f, 0.0f};
    float m_spacing = 0.0f;
    float m_separatorSpacing = 0.0f;
    KyRect m_nameRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_nameFont;
    KyTextLayoutOptions m_nameOptions;
    KyRect m_valueRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_valueFont;
    KyTextLayoutOptions m_valueOptions;
    float m_scrollLag = 0.1f;
    float m_scrollResidualDamping = 0.99f;
    KyRect m_scrollBarRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyColor m_scrollBarColor{255, 255, 255, 255};
    KyColor m_scrollBarBackColor{0, 0, 0, 255};
    float m_gamePadScrollAmount = 200.0f;
    KyUIImageProperty m_background;
    float m_backgroundSpeed = 1.0f;
    float m_extraScrollMax = 0.0f;

    std::vector<Row> m_rows;
    float m_offset = 0.0f;
    float m_target = 0.0f;
    float m_velocity = 0.0f;
    float m_residualVelocity = 0.0f;
    int32_t m_dragging = 0;
    KyVector2 m_touchDown{0.0f, 0.0f};
    float m_targetAtTouchDown = 0.0f;
    float m_alpha = 1.0f;
};
