#pragma once
// A volume that says which zones are visible while the camera's eye is
// inside it. Bit 0 (objects in no zone) is always set; the bool properties
// "1" to "20" set bits 1 to 20. Registered with the 3D draw manager from
// post-load to pre-release; the shapes answer the mask inside and 0 outside.
#include "Ky3dDrawManager.h"
#include "KyEntity.h"

#include <cstdint>

class Ky3dLayoutComponent;

class KyZoneMaskEntity : public KyEntity, public Ky3dDrawManager::KyZoneMaskIF {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kZoneCount = 20;

    KyZoneMaskEntity();
    ~KyZoneMaskEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;

    uint32_t getMask() const;
    Ky3dLayoutComponent* getLayout() const { return m_layout; }

    // Property "n" is zones[n - 1].
    bool zones[kZoneCount] = {};

private:
    Ky3dLayoutComponent* m_layout;
    bool m_registered = false;
};
