#pragma once
// A static model that shatters on its "Break" input plug: the intact model
// ("StaticModel") is drawn until then; the break hides it and starts its
// "BreakableModel" pieces at the entity's world placement (no hit velocity,
// white tint), which then fly, fade and vanish, stepped in the tick phase
// "Build". Placed where no game prop logic (hits, effects, sounds) is
// wanted, such as sample levels and tests. A second "Break" does nothing.
#include "KyEntity.h"

class Ky3dDrawBreakableModelComponent;
class Ky3dDrawStaticModelComponent;
class KyScriptComponent;

class KyBreakableModelEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyBreakableModelEntity();
    ~KyBreakableModelEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override;
    void onPostLoad() override;
    void onPreRelease() override;

    void breakApart();
    void tick(float dt);

    Ky3dDrawStaticModelComponent* getModel() const { return m_model; }
    Ky3dDrawBreakableModelComponent* getPieces() const { return m_pieces; }

private:
    void stopTicking();

    Ky3dDrawStaticModelComponent* m_model;
    Ky3dDrawBreakableModelComponent* m_pieces;
    KyScriptComponent* m_script;
    bool m_ticking = false;
};
