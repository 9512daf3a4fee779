#pragma once
// A piece of static scenery: one static model placed by the entity's
// transform through its "StaticModel" component, shown while its project is
// initialised (post-load .. pre-release) and following the entity when it
// moves. Its scene-lit parts draw the baked vertex colours of its
// "VertexColor" component.
#include "KyEntity.h"

class Ky3dDrawStaticModelComponent;

class KyStaticModelEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyStaticModelEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override;
    void onPostLoad() override;
    void onPreRelease() override;

    Ky3dDrawStaticModelComponent* getModel() const { return m_model; }

private:
    Ky3dDrawStaticModelComponent* m_model;
};
