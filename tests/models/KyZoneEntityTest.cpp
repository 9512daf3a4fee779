// Zones: the zone entity's bit on the draw components below it (the first
// per entity, the outermost zone winning), the zone-mask box's strict
// volume and its registration with the 3D draw manager.
#include "Ky3dDrawComponent.h"
#include "Ky3dDrawManager.h"
#include "KyCamera.h"
#include "KyScopedComponent.h"
#include "KyZoneEntity.h"
#include "KyZoneMaskBoxEntity.h"

#include <gtest/gtest.h>

namespace {
// An entity with two draw components: only the first takes a zone.
class KyTwoDrawEntity : public KyEntity {
public:
    // The parent link to KyEntity's record gives this local class its own place in the type chain,
    // and getTypeRecord returns it for instances.
    static const KyTypeRecord kTypeRecord;
    KyTwoDrawEntity() : KyEntity(kFlagContainer) {
        // The order of these two adds matters: the zone writes its bit to the first draw component
        // of an entity, so swapping them would swap which pointer the tests expect to change.
        first = addComponent(new Ky3dDrawComponent(this, false, false));
        second = addComponent(new Ky3dDrawComponent(this, false, false));
    }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    Ky3dDrawComponent* first;
    Ky3dDrawComponent* second;
};
const KyTypeRecord KyTwoDrawEntity::kTypeRecord{"KyTwoDrawEntity", &KyEntity::kTypeRecord};

// A plain container between the zone and the drawn entities.
class KyPlainContainer : public KyEntity {
public:
    KyPlainContainer() : KyEntity(kFlagContainer) {}
};

// The view direction is fixed at +Y with Z up, so the cameras in these tests differ only in their
// eye position.
KyCamera eyeAt(const KyVector3& eye) {
    KyCamera camera;
    camera.setViewMatrix(eye, eye + KyVector3(0, 1, 0), KyVector3(0, 0, 1));
    return camera;
}

// Sets the local values and then runs both world updates itself, because no frame runs between
// placing a box and asking it for its mask. Without them the box would still be measured where it
// was before.
void place(KyEntity* e, const KyVector3& position, const KyVector3& scale) {
    e->getTransform()->setLocalPositionScale(position, scale, false);
    e->getTransform()->updateWorldTransform();
    e->getTransform()->updateWorldScale();
}
}  // namespace

// The bit is 1 shifted by the zone number modulo 32, taken so that negative numbers wrap upwards:
// 32 gives bit 0, 33 gives bit 1 and -1 gives bit 31.
TEST(KyZoneEntity, ZoneNumberGivesItsBitWrappingAt32) {
    struct Case {
        int zone;
        uint32_t bit;
    } cases[] = {{0, 1u}, {1, 2u}, {3, 8u}, {20, 1u << 20}, {21, 1u << 21}, {31, 1u << 31}, {32, 1u}, {33, 2u},
                 {-1, 1u << 31}};
    for (const Case& c : cases) {
        KyZoneEntity* zone = new KyZoneEntity();
        zone->zone = c.zone;
        auto* drawn = new KyTwoDrawEntity();
        // The child is attached before postLoad, since that call is what carries the bit down the
        // tree.
        zone->addChild(drawn);
        zone->postLoad();
        EXPECT_EQ(drawn->first->zoneMask, c.bit) << "Zone " << c.zone;
        zone->removeRef();
    }
}

// The tree is outer (zone 5), inner (zone 2), then the plain container with `deep` in it and
// `direct` beside it.
TEST(KyZoneEntity, NestedZonesLetTheOutermostWinAndTouchOnlyTheFirstDrawComponent) {
    KyZoneEntity* outer = new KyZoneEntity();
    outer->zone = 5;
    KyZoneEntity* inner = new KyZoneEntity();
    inner->zone = 2;
    auto* container = new KyPlainContainer();  // no draw component: its children still get the zone
    auto* deep = new KyTwoDrawEntity();
    auto* direct = new KyTwoDrawEntity();
    container->addChild(deep);
    inner->addChild(container);
    inner->addChild(direct);
    outer->addChild(inner);

    // Loading the inner zone first lets the outer one write last. The masks go from 1 << 2 = 4 to
    // 1 << 5 = 32; a zone replaces the mask, as combining the two would give 36.
    inner->postLoad();
    EXPECT_EQ(deep->first->zoneMask, 4u) << "the inner zone alone";
    outer->postLoad();
    for (KyTwoDrawEntity* e : {deep, direct}) {
        EXPECT_EQ(e->first->zoneMask, 32u) << "the outermost zone overwrote the inner one";
        // 1 is the mask a draw component holds when no zone has written to it.
        EXPECT_EQ(e->second->zoneMask, 1u) << "a later draw component of the same entity keeps its mask";
    }
    outer->preRelease();
    EXPECT_EQ(deep->first->zoneMask, 32u) << "masks stay after pre-release";
    outer->removeRef();
}

// The scale is a half extent: centre (10, 0, 0) with scale (2, 3, 4) spans x 8 to 12, y -3 to 3
// and z -4 to 4, with the faces themselves outside. The box is asked directly, so it needs no
// postLoad here.
TEST(KyZoneMaskBoxEntity, StrictBoxAlongTheWorldAxes) {
    KyScopedComponent<Ky3dDrawManager> manager(std::in_place);
    KyZoneMaskBoxEntity* box = new KyZoneMaskBoxEntity();
    // Index i stands for zone i + 1 and sets bit i + 1: index 2 gives 8 and index 19 gives 1 <<
    // 20.
    box->zones[2] = true;   // "3"
    box->zones[19] = true;  // "20"
    EXPECT_EQ(box->getMask(), 1u | 8u | (1u << 20)) << "bit 0 always set";
    place(box, KyVector3(10, 0, 0), KyVector3(2, 3, 4));
    struct Case {
        KyVector3 p;
        bool inside;
    } cases[] = {
        {{10, 0, 0}, true},         {{11.9f, 2.9f, -3.9f}, true}, {{12, 0, 0}, false},  // on the +X face
        {{10, -3, 0}, false},       {{10, 0, 4}, false},          {{13, 0, 0}, false},
    };
    // Outside, the answer is 0 and not the ever-present bit 0, so the manager can tell a box that
    // misses the eye from one that holds it.
    for (const Case& c : cases)
        EXPECT_EQ(box->getZoneMaskAt(c.p), c.inside ? box->getMask() : 0u) << c.p.x << "," << c.p.y << "," << c.p.z;

    // A zero scale on one axis contains nothing, even at the centre.
    place(box, KyVector3(10, 0, 0), KyVector3(2, 0, 4));
    // The comparison is strict, so a half extent of 0 fails even at distance 0.
    EXPECT_EQ(box->getZoneMaskAt(KyVector3(10, 0, 0)), 0u);
    box->removeRef();
}

TEST(KyZoneMaskBoxEntity, RegisteredFromPostLoadToPreReleaseAndOredAtTheEye) {
    KyScopedComponent<Ky3dDrawManager> manager(std::in_place);
    KyZoneMaskBoxEntity* a = new KyZoneMaskBoxEntity();
    KyZoneMaskBoxEntity* b = new KyZoneMaskBoxEntity();
    a->zones[0] = true;  // zone 1
    b->zones[1] = true;  // zone 2
    // Box a spans x -5 to 5 and box b spans x -1 to 9, so x = 2 lies in both and x = -3 only in a.
    place(a, KyVector3(0, 0, 0), KyVector3(5, 5, 5));
    place(b, KyVector3(4, 0, 0), KyVector3(5, 5, 5));
    EXPECT_EQ(manager->getZoneMask(eyeAt(KyVector3(2, 0, 0))), 0xFFFFFFFFu) << "no source registered";
    a->postLoad();
    b->postLoad();
    ASSERT_EQ(manager->getZoneMaskSources().size(), 2);
    EXPECT_EQ(manager->getZoneMask(eyeAt(KyVector3(2, 0, 0))), 1u | 2u | 4u) << "in both boxes";
    EXPECT_EQ(manager->getZoneMask(eyeAt(KyVector3(-3, 0, 0))), 1u | 2u) << "only in the first";
    EXPECT_EQ(manager->getZoneMask(eyeAt(KyVector3(50, 0, 0))), 0xFFFFFFFFu) << "in none: every zone";
    // A box follows its entity while registered.
    place(a, KyVector3(50, 0, 0), KyVector3(5, 5, 5));
    // Box a now spans x 45 to 55. The eye that lay in no box gets a's mask without a new
    // registration.
    EXPECT_EQ(manager->getZoneMask(eyeAt(KyVector3(50, 0, 0))), 1u | 2u);
    a->preRelease();
    ASSERT_EQ(manager->getZoneMaskSources().size(), 1);
    // The list holds interface pointers, so the entity pointer is cast to the same base before the
    // two addresses are compared.
    EXPECT_EQ(manager->getZoneMaskSources()[0], static_cast<Ky3dDrawManager::KyZoneMaskIF*>(b));
    a->removeRef();
    b->removeRef();  // destroyed while registered: it leaves the list itself
    EXPECT_EQ(manager->getZoneMaskSources().size(), 0);
}
