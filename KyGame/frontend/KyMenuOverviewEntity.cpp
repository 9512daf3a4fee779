/*
 * Answers the list's count and index queries by walking the linked items through one template,
 * walkVisible, whose visitor decides when to stop. No position is kept between calls, so reading
 * every index in turn walks the chain from its start each time.
 */
#include "KyMenuOverviewEntity.h"

#include <vector>

#include "KyHorizontalListItemEntity.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyMenuOverviewEntity::kTypeRecord{"KyMenuOverviewEntity", &KyOverviewEntity::kTypeRecord};

KyMenuOverviewEntity::KyMenuOverviewEntity() {
    createScript();
    addMaxListItemSizeOverrideProperty();
    m_firstItem = m_script->addRef("FirstItem", &KyHorizontalListItemEntity::kTypeRecord);
}

template <typename Visit>
void KyMenuOverviewEntity::walkVisible(Visit visit) const {
    // Hidden items are recorded too, so they count towards kMaxChain and a loop of hidden items
    // still ends.
    std::vector<const KyHorizontalListItemEntity*> walked;
    for (KyHorizontalListItemEntity* item = m_firstItem->getRefEntity<KyHorizontalListItemEntity>();
         item && int32_t(walked.size()) < kMaxChain; item = item->getNextItem()) {
        for (const KyHorizontalListItemEntity* seen : walked)
            if (seen == item) return;
        walked.push_back(item);
        if (!item->getData().hidden && !visit(item)) return;
    }
}

int32_t KyMenuOverviewEntity::getItemCount() const {
    int32_t count = 0;
    walkVisible([&count](KyHorizontalListItemEntity*) { return ++count, true; });
    return count;
}

KyHorizontalListItemEntity* KyMenuOverviewEntity::getVisibleItem(int32_t index) const {
    KyHorizontalListItemEntity* found = nullptr;
    int32_t at = 0;
    walkVisible([&](KyHorizontalListItemEntity* item) {
        // `at` counts visible items only. A negative index matches none and gives null.
        if (at++ != index) return true;
        found = item;
        return false;
    });
    return found;
}

void KyMenuOverviewEntity::getItem(int32_t index, KyHorizontalListItemData& data) const {
    // When there is no such item, `data` stays as the caller passed it.
    if (KyHorizontalListItemEntity* item = getVisibleItem(index)) {
        data = item->getData();
        data.itemEntity = item;
    }
}
