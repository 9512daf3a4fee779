#pragma once
// Marks the subtree below it as belonging to one split-screen viewport
// ("Viewport", 0 for the first player). HUD elements and the script nodes
// that act for one viewport look for the nearest container above them when
// their project is made live.
#include "KyEntity.h"

#include <cstdint>

class KyViewportContainerEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyViewportContainerEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // From the entity's parent upward, the first ancestor that is exactly a
    // viewport container (not a subclass) writes its viewport into
    // `viewport`: true. False, `viewport` unchanged, when none is.
    static bool findViewport(const KyEntity* entity, int32_t& viewport);

    int32_t viewport = 0;
};
