#pragma once
// The carousel of the championships played outside the career: the
// entries of ConstantDB "Names"/"Champs", in order, each with its event
// count and picture from ChampDB. Centring one publishes "CHAMP_NAME" and
// "CHAMP_TOTAL_EVENTS" and stores it as the configuration's championship;
// choosing it fires "ItemChosen". Main thread only.
#include <string>
#include <vector>

#include "KyOverviewEntity.h"

class KyChampOverviewEntity : public KyOverviewEntity {
public:
    static const KyTypeRecord kTypeRecord;

    // name: the ConstantDB entry and ChampDB key; image: ChampDB's "Image".
    struct KyOverviewChampItem : KyOverviewItem {
        int32_t eventCount = 0;
    };

    KyChampOverviewEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    int32_t getItemCount() const override { return int32_t(m_items.size()); }
    void getItem(int32_t index, KyHorizontalListItemData& data) const override;
    void onItemSelected(int32_t index) override;
    void buildItems() override;
    void onItemChosen(int32_t index) override;
    void onLoadFinished() override { buildItems(); }

    const std::vector<KyOverviewChampItem>& getItems() const { return m_items; }

private:
    std::string m_maskName;
    std::string m_thumbName;
    std::vector<KyOverviewChampItem> m_items;
};
