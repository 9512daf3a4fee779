#pragma once
// Switches the sky model seen from the viewport of the boat that triggers
// it: "Trigger" (the boat) broadcasts "OnSwapSkyBox" with that viewport and
// the loaded "Model Asset" (none when unset or missing). Nothing when no
// viewport's camera follows the boat. Main thread only.
#include "KyAssetProperty.h"
#include "KyEntity.h"
#include "KyStaticModelAsset.h"

#include <string>

class KyParams;
class KyScriptComponent;

class KySwapSkyBoxEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KySwapSkyBoxEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // True when the event went out.
    bool trigger(const KyParams& params);
    KyStaticModelAsset* getModel() const { return m_modelProperty->getAsset(); }
    KyScriptComponent* getScript() const { return m_script; }

    std::string modelAsset;

private:
    KyScriptComponent* m_script;
    KyAssetProperty<KyStaticModelAsset>* m_modelProperty;
};
