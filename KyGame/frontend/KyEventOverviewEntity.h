#pragma once
// The carousel of the events of one career series: the "Events" rows whose
// "Series" is the configuration's series ("SeriesA" when none is set), in
// sheet order, read when the screen loads. Each item shows its track's
// picture, its game type's overlay (ConstantDB "Games"/<type>/"UIOverlay"),
// its "LockedString" while its prerequisite is not met and, for a
// championship inside the series (type "Multi"), how far it has got.
// Centring an event publishes what the event screen shows ("SELECTED_EVENT",
// its type, laps, track, the series' stars, the prizes and results needed
// for the first three places, the best result so far). Choosing an event
// sets up its game and fires "ItemChosen"; a championship under way first
// asks ("SimpleAB") whether to go on or start again.
//
// When no message box can be shown for that question, the championship
// goes on where it was. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "KyOverviewEntity.h"

class KyEventOverviewEntity : public KyOverviewEntity {
public:
    static const KyTypeRecord kTypeRecord;

    struct KyOverviewEventItem : KyOverviewItem {
        std::string series;
        std::string type;   // "Race", "Stunt", "Slalom", ... or "Multi"
        std::string track;  // "Multi" for a championship
        int32_t laps = 0;
        int32_t row = 0;    // in the "Events" sheet
        bool boss = false;
        bool locked = false;
    };

    KyEventOverviewEntity();
    // Closes the question if it is still open.
    ~KyEventOverviewEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    int32_t getItemCount() const override { return int32_t(m_events.size()); }
    void getItem(int32_t index, KyHorizontalListItemData& data) const override;
    void onItemSelected(int32_t index) override;
    void buildItems() override;
    void onItemChosen(int32_t index) override;
    void onItemLocked(int32_t index) override;
    void onLoadFinished() override { buildItems(); }
    void onPostLoad() override {}
    void onPreRelease() override;

    // The answer to the championship question for item `index`: "OnB"
    // starts it again from its first event, anything else goes on.
    void onMultiEventAnswer(const std::string& answer, int32_t index);

    const std::vector<KyOverviewEventItem>& getEvents() const { return m_events; }
    int32_t getMessageBoxId() const { return m_messageBoxId; }

    // The place labels of an event's criteria for its game type: stunt
    // scores with thousands separators, slalom times as "m:ss" (both
    // through the career difficulty), else "Place_<n>" localised.
    static std::string placeLabel(const std::string& type, const KyJsonContainer& criterion, int32_t place);

private:
    void chooseMulti(const KyOverviewEventItem& event);
    void chooseInitialEvent(const std::string& series);

    std::string m_maskName;
    std::string m_thumbName;
    std::string m_lockedThumbName;
    std::string m_overlayText;
    std::string m_overlayTextFont;
    KyTextLayoutOptions m_overlayTextOptions;
    KyRect m_overlayTextRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_lockedImageName;
    std::string m_lockedTextFont;
    KyTextLayoutOptions m_lockedTextOptions;
    KyRect m_lockedTextRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_statusTextFont;
    KyTextLayoutOptions m_statusTextOptions;
    KyRect m_statusTextRect{0.0f, 0.0f, 0.0f, 0.0f};

    std::vector<KyOverviewEventItem> m_events;
    int32_t m_messageBoxId = 0;
};
