/*
 * Supplies the asset base's defaults; reload goes through the factory and does nothing without
 * one.
 */
#include "KyAsset.h"

#include "KyAssetFactory.h"

const KyTypeRecord KyAsset::kTypeRecord{"KyAsset", nullptr};

bool KyAsset::substitute(const KyAsset*) { return true; }

void KyAsset::reload() {
    if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->rebakeAsset(this);
}
