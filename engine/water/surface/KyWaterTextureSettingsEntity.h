#pragma once
// Sets the look of the ocean wave texture from a level or a cinematic: it
// holds a full set of texture settings as properties and hands them to the
// water renderer's texture when its "Trigger" plug fires. The settings stay
// until something replaces them. Main thread only.
#include "KyEntity.h"
#include "KyWaterTextureSettings.h"

class KyScriptComponent;

class KyWaterTextureSettingsEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyWaterTextureSettingsEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Without a water manager (or renderer) nothing happens.
    KyRetVal onTrigger(const KyParams& params);

    KyWaterTextureSettings settings;

private:
    KyScriptComponent* m_script = nullptr;
};
