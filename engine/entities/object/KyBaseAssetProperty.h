/*
 * Holds one reference to the asset named by the text and trades it for another when the value
 * changes.
 */
#pragma once
// KyAssetProperty with the asset type named at run time.
#include "KyAssetNameProperty.h"

class KyBaseAssetProperty : public KyAssetNameProperty {
public:
    using KyAssetNameProperty::KyAssetNameProperty;
    ~KyBaseAssetProperty() override { releaseAsset(m_asset); }

    void onValueChanged() override {
        // The member is cleared first, so getAsset gives null, not a released asset, while the
        // swap runs.
        KyAsset* held = m_asset;
        m_asset = nullptr;
        m_asset = replaceAsset(held);
    }

    KyAsset* getAsset() const { return m_asset; }

private:
    KyAsset* m_asset = nullptr;
};
