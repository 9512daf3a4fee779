/*
 * Puts the content of one chosen asset in place of another's, after load or on a trigger. The two
 * asset properties are built for the chosen asset type, so they are created late: a type change
 * outside a load rebuilds them at once, while a load leaves that to onLoad, which then reads their
 * values. substitute acts only when both properties yield an asset and the two differ.
 */
#include "KySubstituteAssetEntity.h"

#include "KyAsset.h"
#include "KyAssetTypeEnumProperty.h"
#include "KyBaseAssetProperty.h"
#include "KyBasicProperty.h"
#include "KyFastContainer.h"

#include <new>

const KyTypeRecord KySubstituteAssetEntity::kTypeRecord{"KySubstituteAssetEntity", &KyEntity::kTypeRecord};

KyEntity* KySubstituteAssetEntity::create(const char*) { return new (std::nothrow) KySubstituteAssetEntity(); }

KySubstituteAssetEntity::KySubstituteAssetEntity() : KyScriptEntity(100) {
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Active", initiallyActive));
    KyAssetTypeEnumProperty* type = getProperties().add(new KyAssetTypeEnumProperty("Asset Type", assetType));
    // A load rebuilds in onLoad, once the whole property list has been read.
    type->onChange = [this]() {
        if (!m_loading) rebuild();
    };
    addInput("Trigger", KyRetVal::kNone, KyParamDecl(), &KySubstituteAssetEntity::onTrigger);
}

void KySubstituteAssetEntity::rebuild() {
    for (KyBaseAssetProperty** p : {&m_asset, &m_substAsset}) {
        if (*p) getProperties().remove(*p);
        *p = nullptr;
    }
    assetName.clear();
    substAssetName.clear();
    // The properties are handed the characters of m_builtType, so the old pair has to be gone
    // before this string changes.
    m_builtType = assetType;
    m_asset = getProperties().add(new KyBaseAssetProperty(m_builtType.c_str(), "Asset Name", assetName));
    m_substAsset = getProperties().add(new KyBaseAssetProperty(m_builtType.c_str(), "Subst Asset Name", substAssetName));
}

void KySubstituteAssetEntity::load(const KyFastContainer& data) {
    m_loading = true;
    KyEntity::load(data);
    m_loading = false;
}

void KySubstituteAssetEntity::onLoad(const KyFastContainer& data) {
    if (!m_asset || m_builtType != assetType) rebuild();
    const KyFastContainer properties = data["Properties"];
    // A rebuild has just made these two with empty names, after the property list was read, so
    // their values are read here explicitly.
    m_asset->load(properties);
    m_substAsset->load(properties);
}

void KySubstituteAssetEntity::onPostLoad() {
    if (initiallyActive) substitute();
}

KyRetVal KySubstituteAssetEntity::onTrigger(const KyParams&) {
    substitute();
    return KyRetVal::none();
}

void KySubstituteAssetEntity::substitute() {
    if (!m_asset || !m_substAsset) return;
    KyAsset* a = m_asset->getAsset();
    KyAsset* b = m_substAsset->getAsset();
    if (!a || !b || a == b) return;
    a->substitute(b);
}
