#pragma once
// Keeps the particle asset "Pfx Asset" loaded for as long as the entity
// lives, which makes its particle systems available to the project. An
// empty name, or one that names no particle asset, holds nothing; so does
// every name while no particle asset type is registered. Main thread only.
#include "KyEntity.h"

#include <string>

class KyAsset;
class KyBaseAssetProperty;

class KyPfxProjectEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);
    static constexpr const char* kPfxAssetType = "KyPfxAsset";

    KyPfxProjectEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyAsset* getPfxAsset() const;

    std::string pfxName;

private:
    KyBaseAssetProperty* m_pfx;  // owned by the property list
};
