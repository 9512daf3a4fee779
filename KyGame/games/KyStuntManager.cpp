/*
 * Fills the stunt table from two spreadsheets and ties stunts to their animation clips. init reads
 * the rows, load fills the table and publishes it as the current one, and release withdraws and
 * empties it.
 */
#include "KyStuntManager.h"

#include "KyAnimation.h"
#include "KyAnimationAsset.h"
#include "KyAssetFactory.h"
#include "KyJsonContainer.h"
#include "KySpreadsheetAsset.h"

KyStuntManager::~KyStuntManager() { release(); }

bool KyStuntManager::init() {
    KyJsonContainer groups, stunts;
    KySpreadsheetAsset::readSheet("StuntGroups", groups);
    KySpreadsheetAsset::readSheet("Stunts", stunts);
    load(groups, stunts);
    return true;
}

void KyStuntManager::load(const KyJsonContainer& groupRows, const KyJsonContainer& stuntRows) {
    // Clips from an earlier load go back first, while the stunts still hold the pointers to them.
    releaseAnimations();
    m_table.load(groupRows, stuntRows, [](KyStunt& stunt, const char* name) {
        KyAssetFactory* factory = KyAssetFactory::instance();
        if (!factory || !name[0] || !factory->doesAssetExist<KyAnimationAsset>(name)) return;
        auto* clip = factory->createAsset<KyAnimationAsset>(name);
        if (!clip) return;
        stunt.animation = clip;
        if (const KyAnimation* a = clip->getAnimation()) stunt.animationLength = a->getEndTime();
    });
    KyStuntTable::setCurrent(&m_table);
}

void KyStuntManager::releaseAnimations() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    m_table.forEachStunt([factory](KyStunt& stunt) {
        if (stunt.animation && factory) factory->releaseAsset(stunt.animation);
        stunt.animation = nullptr;
    });
}

void KyStuntManager::release() {
    // Withdrawn only if it is still this table, so another one made current since then stays in
    // place.
    if (KyStuntTable::current() == &m_table) KyStuntTable::setCurrent(nullptr);
    releaseAnimations();
    m_table.clear();
}
