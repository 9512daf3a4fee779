#pragma once
// The selection icon of the configured track ("UI/SelectionIcons/Track_" +
// track), taken after load and given back before release; without such a
// texture the base's plain box. Main thread only.
#include "KyGameImageBaseEntity.h"

class KyTextureAsset;

class KyEventImageEntity : public KyGameImageBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyEventImageEntity() = default;
    ~KyEventImageEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void onPreRelease() override;
    KyTexture* getTexture() override;

    const KyTextureAsset* getAsset() const { return m_asset; }

private:
    void releaseAsset();

    KyTextureAsset* m_asset = nullptr;  // one reference
};
