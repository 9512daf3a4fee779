/*
 * Builds a list of championships from two databases and publishes the one in the centre.
 * ConstantDB decides which entries exist and their order, and ChampDB adds details by name. The
 * list is filled when loading finishes, and the item callbacks then index into it, so their index
 * must lie within getItemCount().
 */
#include "KyChampOverviewEntity.h"

#include "KyFontMacros.h"
#include "KyGameConfig.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyScriptComponent.h"
#include "KyStringDB.h"

const KyTypeRecord KyChampOverviewEntity::kTypeRecord{"KyChampOverviewEntity", &KyOverviewEntity::kTypeRecord};

KyChampOverviewEntity::KyChampOverviewEntity() {
    createScript();
    addDataOverviewPlugs(m_maskName, m_thumbName);
}

void KyChampOverviewEntity::buildItems() {
    const KyGameUtil* util = KyGameUtil::instance();
    if (!util) return;
    const KyJsonContainer& names = util->getDatabase("ConstantDB")["Names"]["Champs"];
    const KyJsonContainer& champs = util->getDatabase("ChampDB");
    if (names.getType() != KyJsonContainer::kArray) return;
    for (int i = 0; i < names.size(); ++i) {
        KyOverviewChampItem item;
        // An entry that is not a string still gets an item with an empty name, so positions here
        // match those in the database.
        if (names[i].getType() == KyJsonContainer::kString) item.name = names[i].asString();
        item.description = item.name + "_Desc";
        // A missing database or empty name falls back to the null container, leaving the event
        // count at 0 and the image empty instead of dropping the item.
        const KyJsonContainer& champ = champs.getType() == KyJsonContainer::kObject && !item.name.empty()
                                           ? champs[item.name]
                                           : KyJsonContainer::null;
        const KyJsonContainer& events = champ["Events"];
        item.eventCount = events.getType() == KyJsonContainer::kArray ? events.size() : 0;
        if (champ["Image"].getType() == KyJsonContainer::kString) item.image = champ["Image"].asString();
        item.mask = m_maskName;
        item.thumbIcon = m_thumbName;
        m_items.push_back(item);
    }
}

void KyChampOverviewEntity::getItem(int32_t index, KyHorizontalListItemData& data) const {
    fillItemData(m_items[size_t(index)], data);
}

void KyChampOverviewEntity::onItemSelected(int32_t index) {
    const KyOverviewChampItem& item = m_items[size_t(index)];
    if (KyFontMacros* macros = KyFontMacros::instance()) {
        KyStringDB* strings = KyStringDB::instance();
        // Without a string database the raw name is shown in place of its translation.
        macros->setMacro("CHAMP_NAME", strings ? strings->getString(item.name.c_str()).c_str() : item.name.c_str());
        macros->setMacroFormat("CHAMP_TOTAL_EVENTS", "%d", item.eventCount);
    }
    // Stands outside the macro block so that the choice is stored even when there are no font
    // macros.
    KyGameConfig::current().champName = item.name;
}

void KyChampOverviewEntity::onItemChosen(int32_t) { m_script->fire("ItemChosen"); }
