#include "KyOverviewEntity.h"

#include "KyAssetNameProperty.h"
#include "KyBasicProperty.h"
#include "KyScriptComponent.h"
#include "KyTextureAsset.h"

// Overviews have no type record of their own in data: each concrete one
// names KyEntity as its parent. This record lets the list recognise them.
const KyTypeRecord KyOverviewEntity::kTypeRecord{"KyOverviewEntity", &KyEntity::kTypeRecord};

KyOverviewEntity::KyOverviewEntity() : KyEntity(0) {}

void KyOverviewEntity::createScript() { m_script = addComponent(new KyScriptComponent(this, 120, true)); }

void KyOverviewEntity::addMaxListItemSizeOverrideProperty() {
    getProperties().add(
        new KyBasicProperty<KyVector2, KyProperty::kVector2>("Max List Item Size Override", m_maxListItemSizeOverride));
}

void KyOverviewEntity::addDataOverviewPlugs(std::string& mask, std::string& thumb) {
    KyProperties& p = getProperties();
    p.add(new KyAssetNameProperty(KyTextureAsset::kTypeRecord.className, "List Item Mask Texture", mask));
    p.add(new KyAssetNameProperty(KyTextureAsset::kTypeRecord.className, "Thumb List Item Icon", thumb));
    addMaxListItemSizeOverrideProperty();
    m_script->addOutputPlug("ItemChosen", KyParamDecl());
}

void KyOverviewEntity::fillItemData(const KyOverviewItem& item, KyHorizontalListItemData& data) {
    data.name = item.name;
    data.description = item.description;
    data.imageName = item.image;
    data.maskName = item.mask;
    data.thumbIconName = item.thumbIcon;
    data.overlayImageName.clear();
    data.lockedImageName.clear();
    data.maxSize = KyVector2(0.0f, 0.0f);
    data.isDefault = data.hidden = false;
    data.enabled = true;
}
