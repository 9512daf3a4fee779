#pragma once
// Sets the light manager's default ambient light when its "Trigger" plug
// fires; loading, starting or releasing a project changes nothing, so the
// entity applied last wins. "Default Light" marks the level's default
// ambient light for the static lighting bake; it decides nothing at run time.
#include "KyColor.h"
#include "KyEntity.h"

class KyScriptComponent;

class KyAmbientLightEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyAmbientLightEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void apply();

    bool defaultLight = true;
    KyColor color{51, 51, 51, 255};
    KyColor foliageColor{128, 128, 128, 255};

private:
    KyRetVal onTrigger(const KyParams& params);

    KyScriptComponent* m_script;
};
