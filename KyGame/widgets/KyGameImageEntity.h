#pragma once
// The plain game image: draws the texture of its "Texture Asset".
#include "KyGameImageBaseEntity.h"

class KyGameImageEntity : public KyGameImageBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyGameImageEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyTexture* getTexture() override { return m_texture.getTexture(); }

private:
    KyUIImageProperty m_texture;
};
