#pragma once
// A UI picture of a texture asset ("Texture Asset"); without a loaded
// texture it draws the base's filled rectangle.
#include "KyUIImageBaseEntity.h"
#include "KyUIImageProperty.h"

class KyUIImageEntity : public KyUIImageBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyUIImageEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyTexture* getTexture() override { return m_image.getTexture(); }
    const KyUIImageProperty& getImage() const { return m_image; }

private:
    KyUIImageProperty m_image;
};
