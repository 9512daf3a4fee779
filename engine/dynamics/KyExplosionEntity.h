#pragma once
// A blast placed by level designers: the script input "Trigger" sets off the
// "ExplosionDB" type named by "Explosion Type" at the entity's world
// transform, with the entity as the source. A name that is no entry sets off
// an empty type, which reaches nothing.
#include "KyEntity.h"

#include <string>

class Ky3dLayoutComponent;
class KyScriptComponent;

class KyExplosionEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyExplosionEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void trigger();
    const std::string& getExplosionType() const { return m_explosionType; }

private:
    std::string m_explosionType;
    Ky3dLayoutComponent* m_layout;
    KyScriptComponent* m_script;
};
