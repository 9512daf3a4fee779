#pragma once
// Puts a zone number on everything placed below it: at post-load the first
// 3D draw component of every descendant entity takes the zone's bit,
// 1 << ("Zone" AND 31), as its zone mask. Children post-load before their
// parent, so an enclosing zone entity overwrites what an inner one set: the
// outermost zone wins. Masks are set once and stay after pre-release;
// entities or draw components added later keep their own masks.
#include "KyEntity.h"

#include <cstdint>

class KyZoneEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyZoneEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;

    uint32_t getZoneBit() const { return 1u << (uint32_t(zone) & 31u); }

    int zone = 1;

private:
    static void assignZone(const KyEntity& parent, uint32_t bit);
};
