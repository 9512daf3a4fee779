/*
 * Common groundwork for the carousel item models: it sets up the script component, the shared
 * properties and the default item record. A subclass constructor creates the script first, then
 * adds the properties and plugs it needs, and later answers the list's requests, for which it can
 * use the record filler here.
 */
#include "KyOverviewEntity.h"

#include "KyAssetNameProperty.h"
#include "KyBasicProperty.h"
#include "KyGameTextBaseEntity.h"
#include "KyScriptComponent.h"
#include "KyStaticIntEnumProperty.h"
#include "KyTextureAsset.h"

// Overviews have no type record of their own in data: each concrete one
// names KyEntity as its parent. This record lets the list recognise them.
const KyTypeRecord KyOverviewEntity::kTypeRecord{"KyOverviewEntity", &KyEntity::kTypeRecord};

KyOverviewEntity::KyOverviewEntity() : KyEntity(0) {}

// Until this runs the script pointer is null, and adding the data overview plugs dereferences it.
void KyOverviewEntity::createScript() { m_script = addComponent(new KyScriptComponent(this, 120, true)); }

void KyOverviewEntity::addMaxListItemSizeOverrideProperty() {
    getProperties().add(
        new KyBasicProperty<KyVector2, KyProperty::kVector2>("Max List Item Size Override", m_maxListItemSizeOverride));
}

// The two strings are the storage behind the properties, so they must be members that live as long
// as the entity.
void KyOverviewEntity::addDataOverviewPlugs(std::string& mask, std::string& thumb) {
    KyProperties& p = getProperties();
    p.add(new KyAssetNameProperty(KyTextureAsset::kTypeRecord.className, "List Item Mask Texture", mask));
    p.add(new KyAssetNameProperty(KyTextureAsset::kTypeRecord.className, "Thumb List Item Icon", thumb));
    addMaxListItemSizeOverrideProperty();
    m_script->addOutputPlug("ItemChosen", KyParamDecl());
}

// The six properties are added in a fixed order, and they edit the caller's options and rectangle
// in place, so both must outlive the properties.
KyProperty* KyOverviewEntity::addTextGroupProperties(const KyTextGroupNames& names, KyTextLayoutOptions& options,
                                                    KyRect& rect) {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    KyProperties& p = getProperties();
    KyProperty* first = p.add(
        new KyStaticIntEnumProperty(names.horizontal, options.horizontalAlignment, KyGameTextBaseEntity::kHorizontalChoices));
    p.add(new KyStaticIntEnumProperty(names.vertical, options.verticalAlignment, KyGameTextBaseEntity::kVerticalChoices));
    p.add(new Bool(names.clip, options.clip));
    p.add(new Bool(names.wordbreak, options.wordBreak));
    p.add(new Bool(names.shrinkToFit, options.shrinkToFit));
    p.add(new KyBasicProperty<KyRect, KyProperty::kRect>(names.rect, rect));
    return first;
}

// Fields the item has no value for are reset explicitly, so a record reused from another item
// keeps no old overlay or locked image, nor its hidden or default flag.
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
