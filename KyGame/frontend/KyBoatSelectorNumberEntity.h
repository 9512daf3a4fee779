#pragma once
// The racing number of the skin a boat selector previews: the number in
// the skin's second and third colours over a plate in its first colour
// (the "Decals/Numbers/ThumbnailMask" picture, or plain white without
// one). The plate stays opaque while the number fades with the
// transition; without a number picture nothing is drawn. Colours the
// "Colors" sheet does not hold are opaque black. Main thread only.
#include "KyBoatSelectorImageEntity.h"

class KyTextureAsset;

class KyBoatSelectorNumberEntity : public KyBoatSelectorImageEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr const char* kMaskAsset = "Decals/Numbers/ThumbnailMask";
    static constexpr float kNumberDepth = 3.5762793e-7f;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyBoatSelectorNumberEntity();
    ~KyBoatSelectorNumberEntity() override;

    void onSkinChanged() override;
    void drawImage(float depth, const KyColor& color, const KyRect& dest) override;

    KyTexture* getTexture() const { return m_texture; }
    const KyColor& getColor(int32_t i) const { return m_resolved[i]; }
    // The plate's picture: the mask asset's texture, else the white texture.
    KyTexture* getPlateTexture() const;

private:
    KyColor m_resolved[3] = {{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}};
    KyTexture* m_texture = nullptr;
    KyTextureAsset* m_mask = nullptr;
};
