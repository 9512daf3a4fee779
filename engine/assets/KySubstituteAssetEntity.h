#pragma once
// Makes one asset show another's content: the asset "Asset Name" takes the
// content of "Subst Asset Name", both of the type "Asset Type", at post-load
// ("Initially Active") and on each "Trigger". Texture and cube-texture
// assets swap their texture; other types ignore the request. Nothing undoes
// a substitution. The two asset-name properties are rebuilt (their held
// assets released) whenever a load or a set brings another "Asset Type".
// Main thread only.
#include "KyScriptEntity.h"

#include <string>

class KyBaseAssetProperty;

class KySubstituteAssetEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KySubstituteAssetEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void load(const KyFastContainer& data) override;
    void onLoad(const KyFastContainer& data) override;
    void onPostLoad() override;

    // Null until the first build.
    KyBaseAssetProperty* getAssetProperty() const { return m_asset; }
    KyBaseAssetProperty* getSubstAssetProperty() const { return m_substAsset; }
    void substitute();

    bool initiallyActive = true;
    std::string assetType;
    std::string assetName;
    std::string substAssetName;

private:
    KyRetVal onTrigger(const KyParams& params);
    void rebuild();

    // The type the two properties were built for; they read it while they live.
    std::string m_builtType;
    bool m_loading = false;
    KyBaseAssetProperty* m_asset = nullptr;       // owned by the property list
    KyBaseAssetProperty* m_substAsset = nullptr;  // owned by the property list
};
