/*
 * Offers the asset factory's registered type names as choices.
 */
#include "KyAssetTypeEnumProperty.h"

#include "KyAssetFactory.h"

int32_t KyAssetTypeEnumProperty::getChoiceCount() const {
    const KyAssetFactory* factory = KyAssetFactory::instance();
    return factory ? int32_t(factory->getTypeNames().size()) : 0;
}

std::string KyAssetTypeEnumProperty::getChoice(int32_t index) const {
    const KyAssetFactory* factory = KyAssetFactory::instance();
    // The list is read anew on each call, so an index from an earlier count is checked again.
    if (!factory || index < 0 || index >= int32_t(factory->getTypeNames().size())) return std::string();
    return factory->getTypeNames()[size_t(index)];
}
