#pragma once
// The carousel of a menu authored in its screen: the chain of list item
// entities from "FirstItem" along their "NextItem" references, hidden
// entries skipped. The chain is read on every call, so entries shown or
// hidden take effect at the list's next rebuild. The entries fire their
// own plugs when centred or picked. A chain that comes back to an entry
// already walked ends there, and at most kMaxChain entries are walked.
// Main thread only.
#include "KyOverviewEntity.h"

class KyHorizontalListItemEntity;
class KyScriptRef;

class KyMenuOverviewEntity : public KyOverviewEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int32_t kMaxChain = 256;

    KyMenuOverviewEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    int32_t getItemCount() const override;
    void getItem(int32_t index, KyHorizontalListItemData& data) const override;
    void onItemSelected(int32_t) override {}
    void buildItems() override {}

    // The visible entry `index` of the chain, or null past its end.
    KyHorizontalListItemEntity* getVisibleItem(int32_t index) const;

private:
    // Visits the chain's visible entries in order until `visit` answers false.
    template <typename Visit>
    void walkVisible(Visit visit) const;

    KyScriptRef* m_firstItem = nullptr;
};
