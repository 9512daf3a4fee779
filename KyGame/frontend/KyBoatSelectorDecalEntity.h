#pragma once
// The decal picture of the skin a boat selector previews; a decal without
// a picture draws nothing. Main thread only.
#include "KyBoatSelectorImageEntity.h"

class KyBoatSelectorDecalEntity : public KyBoatSelectorImageEntity {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    ~KyBoatSelectorDecalEntity() override;

    void onSkinChanged() override;
    void drawImage(float depth, const KyColor& color, const KyRect& dest) override;
    KyTexture* getTexture() const { return m_texture; }

private:
    KyTexture* m_texture = nullptr;
};
