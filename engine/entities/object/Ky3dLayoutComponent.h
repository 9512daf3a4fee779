#pragma once
// The entity's editor-visible extent and preview drawing. Entity types fill
// the functions after construction; box-shaped entities read their volume
// from getLocalBounds.
#include "KyAabb.h"
#include "KyComponent.h"
#include "KyVector3.h"

#include <functional>

struct Ky3dLayoutDrawParams;

class Ky3dLayoutComponent : public KyComponent {
public:
    static const KyTypeRecord kTypeRecord;
    using DrawFunction = std::function<void(const Ky3dLayoutDrawParams&)>;
    // (start, end): true on a hit, with `end` moved to the hit point.
    using RayTestFunction = std::function<bool(const KyVector3& start, KyVector3& end)>;

    explicit Ky3dLayoutComponent(KyEntity* owner) : KyComponent(owner) {}

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "3dLayout"; }

    // The bounds, or the shared unit box (-1..1) when they were reset and
    // never grown (minimum X the largest finite float) or are not a number.
    const KyAabb& getLocalBounds() const;
    void setLocalBounds(const KyAabb& bounds) { m_localBounds = bounds; }

    DrawFunction drawFunction;
    RayTestFunction rayTestFunction;

private:
    KyAabb m_localBounds{{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}};
};
