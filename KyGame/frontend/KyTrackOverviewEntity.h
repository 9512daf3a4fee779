#pragma once
// The carousel of the tracks offered for one kind of game: the data rows
// of the "Tracks" sheet whose cell in the subclass's column is not empty,
// in sheet order. Centring a track publishes its name, description and
// picture ("SELECTED_TRACK", "SELECTED_TRACK_DESC", "UIMacro/SelectedTrack")
// and writes its level project ("Games/<track>_Race"), track, lap count and
// the subclass's game type into the current game configuration; choosing
// it fires "ItemChosen". Main thread only.
#include <string>
#include <vector>

#include "KyOverviewEntity.h"

struct KyGameConfig;
class KyJsonContainer;

class KyTrackOverviewEntity : public KyOverviewEntity {
public:
    static const KyTypeRecord kTypeRecord;

    // name: the row's "Track"; image: "UI/SelectionIcons/Track_" + name.
    using KyOverviewTrackItem = KyOverviewItem;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    int32_t getItemCount() const override { return int32_t(m_items.size()); }
    void getItem(int32_t index, KyHorizontalListItemData& data) const override;
    void onItemSelected(int32_t index) override;
    void buildItems() override;
    void onItemChosen(int32_t index) override;
    void onLoadFinished() override { buildItems(); }

    const std::vector<KyOverviewTrackItem>& getItems() const { return m_items; }
    // A "Laps" cell as a lap count: ints as they are, floats cut toward
    // zero, anything else 0.
    static int32_t lapsOf(const KyJsonContainer& cell);

protected:
    // `column`: the "Tracks" column that offers a track; `gameType`: the
    // game type centring a track sets.
    KyTrackOverviewEntity(const char* column, const char* gameType);
    // What the subclass adds to the game configuration of a centred track.
    virtual void configureTrack(KyGameConfig&) const {}

private:
    const char* m_column;
    const char* m_gameType;
    std::string m_maskName;
    std::string m_thumbName;
    std::vector<KyOverviewTrackItem> m_items;
};
