#pragma once
// The carousel of the career's series: one item per SeriesDB "Series"
// entry, in order, grouped into the SeriesDB "Tiers". Inside its "Overview
// Display Rect" it draws a strip of its own: a pill (or the tier's picture)
// per tier, and for the tier of the centred series one small box per series
// of that tier with a marker on the centred one. A tap on a tier jumps the
// list to the tier's first series, a tap on a series box to that series.
// Centring a series publishes "SELECTED_SERIES", "SELECTED_SERIES_DESC"
// and its stars, and stores the series, its boat-stat cap and its boss flag
// (a series without stars) in the current game configuration.
//
// A series whose "Tier" names no tier keeps its carousel item but has no
// place on the strip; "SelectTier" on a tier without series is ignored.
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "KyColor.h"
#include "KyOverviewEntity.h"
#include "KyRect.h"
#include "KyTextLayoutOptions.h"
#include "KyVector2.h"

template <typename T>
class KyAssetProperty;
class KyTextureAsset;
class KyTransitionComponent;
struct KyUIDrawParams;

class KySeriesOverviewEntity : public KyOverviewEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr float kLayerStep = 3.5762793e-7f;

    struct KyOverviewTier {
        std::vector<int32_t> series;  // indices into the series, in SeriesDB order
        int32_t index = 0;
        KyRect box{0.0f, 0.0f, 0.0f, 0.0f};  // collapsed, relative to the strip's content origin
        bool expanded = false;
        KyTextureAsset* itemImage = nullptr;
        KyTextureAsset* seriesImage = nullptr;
        KyTextureAsset* lockedSeriesImage = nullptr;
        KyTextureAsset* bonusSeriesImage = nullptr;
        KyTextureAsset* lockedBonusSeriesImage = nullptr;
        KyColor color{255, 255, 255, 255};
    };
    struct KyOverviewSeriesItem : KyOverviewItem {
        int32_t index = 0;
        int32_t tier = 0;
        KyRect box{0.0f, 0.0f, 0.0f, 0.0f};  // while its tier is expanded
        int32_t maxStatLevel = 2147483647;
        bool bonus = false;
        bool locked = false;
        std::string lockedText;
        bool noStars = false;
    };

    KySeriesOverviewEntity();
    ~KySeriesOverviewEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    int32_t getItemCount() const override { return int32_t(m_series.size()); }
    void getItem(int32_t index, KyHorizontalListItemData& data) const override;
    void onItemSelected(int32_t index) override;
    void buildItems() override;
    void onItemChosen(int32_t index) override;
    void onItemLocked(int32_t index) override;
    void onLoadFinished() override { buildItems(); }
    void onPostLoad() override {}
    void onPreRelease() override {}
    virtual void drawLayout(bool selected);

    // The strip's boxes from the tiers and the selection (UI units).
    void layoutTiers();
    // Expands tier t and centres its first series; ignored for a tier that
    // is not there or has no series.
    void selectTier(int32_t t);
    // "OnUITick", "OnUITouch", "OnUIDraw".
    void onUITick(float dt);
    void onUITouch(int32_t index, int32_t phase, const KyVector2& position);
    void hitTest(const KyVector2& position);
    void drawStrip();

    // The content's top-left corner in the entity's UI units; a box's
    // absolute place is this plus its own position.
    KyVector2 getContentOrigin() const;
    float getContentWidth() const { return m_contentWidth; }
    const KyRect& getStripBox() const { return m_stripBox; }
    int32_t getSelectedTier() const { return m_selectedTier; }
    int32_t getSelectedSeries() const { return m_selectedSeries; }
    const std::vector<KyOverviewTier>& getTiers() const { return m_tiers; }
    const std::vector<KyOverviewSeriesItem>& getSeries() const { return m_series; }

private:
    void clearItems();
    void rebuild() { buildItems(); }
    void chooseInitialSeries();
    void drawTierPill(const KyUIDrawParams& params, const KyRect& box, const KyColor& color, float depth) const;
    void drawBox(const KyUIDrawParams& params, KyTextureAsset* texture, const KyRect& box, const KyColor& color,
                 float depth, bool ellipse) const;

    // Properties.
    KyRect m_displayRect{0.0f, 0.0f, 0.0f, 0.0f};
    float m_minDisplayWidth = 0.0f;
    std::string m_cornersInsideName, m_cornersOutsideName;
    KyColor m_cornersColor{255, 255, 255, 255};
    float m_cornersThickness = 8.0f;
    KyVector2 m_outlineOffset{8.0f, 8.0f};
    std::string m_selectionName;
    KyVector2 m_selectionSize{10.0f, 10.0f};
    KyVector2 m_tierItemWidth{20.0f, 20.0f};
    KyVector2 m_tierSubItemWidth{10.0f, 10.0f};
    float m_tierItemSpacing = 5.0f;
    std::string m_maskName;
    std::string m_lockedImageName;
    std::string m_lockedTextFont;
    KyTextLayoutOptions m_lockedTextOptions;
    KyRect m_lockedTextRect{0.0f, 0.0f, 0.0f, 0.0f};

    // State.
    KyTransitionComponent* m_transition = nullptr;
    KyAssetProperty<KyTextureAsset>* m_cornersInsideProperty = nullptr;
    KyAssetProperty<KyTextureAsset>* m_cornersOutsideProperty = nullptr;
    KyAssetProperty<KyTextureAsset>* m_selectionProperty = nullptr;
    float m_contentWidth = 0.0f;
    KyRect m_stripBox{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t m_selectedTier = -1;
    int32_t m_selectedSeries = -1;
    std::vector<KyOverviewSeriesItem> m_series;
    std::vector<KyOverviewTier> m_tiers;
};
