#pragma once
// The name of an asset of one type; choices: every asset name of that type,
// asked of the asset service each time.
#include "KyStringEnumProperty.h"

class KyAsset;

class KyAssetNameProperty : public KyStringEnumProperty {
public:
    // `assetType` is static text ("KyStaticModelAsset").
    KyAssetNameProperty(const char* assetType, const char* name, std::string& member)
        : KyStringEnumProperty(name, member), m_assetType(assetType) {}

    int32_t getType() const override { return kAssetName; }
    int32_t getChoiceCount() const override;
    std::string getChoice(int32_t index) const override;

    const char* getAssetType() const { return m_assetType; }

protected:
    // Releases `held` and returns the asset named by the current text (one
    // reference, flags 0), or null when the service lists none.
    KyAsset* replaceAsset(KyAsset* held) const;
    static void releaseAsset(KyAsset* held);

    const char* m_assetType;
};
