// The 3D draw component and manager: registration through show and hide,
// the three pass policies with their flags and zone masks, the statistics
// counters and the zone-mask sources.
#include "Ky3dDrawComponent.h"
#include "Ky3dDrawManager.h"
#include "KyCamera.h"
#include "KyEntity.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
// Puts small boxes ahead of or behind a camera at the origin, runs the manager's passes and
// compares how often the entities' callbacks ran with the manager's own counters. The two can
// differ: a component may pass the visibility test and still be skipped by a flag or a zone mask.
// The manager must exist before a component is shown, and bounds are given before show, so the
// fixture creates it in SetUp and its helper keeps that order.
KyCamera lookingAlongY() {
    KyCamera camera;
    camera.setProjection(1.5707964f, 1.0f, 0.1f, 1000.0f);
    camera.setViewMatrix(KyVector3(0, 0, 0), KyVector3(0, 1, 0), KyVector3(0, 0, 1));
    return camera;
}

// The half-size is 1, so boxAt(0, 50, 0) spans y from 49 to 51; the leaf check for 49 depends on
// it.
KyAabb boxAt(float x, float y, float z) {
    return KyAabb(KyVector3(x - 1, y - 1, z - 1), KyVector3(x + 1, y + 1, z + 1));
}

// The callbacks capture this, so an entity must keep its address once built. The fixture holds
// entities by unique_ptr, so a growing vector moves pointers and not entities.
class KyDrawnEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    KyDrawnEntity(bool reflect, bool shadow) : KyEntity(0) {
        draw = addComponent(new Ky3dDrawComponent(this, reflect, shadow));
        draw->drawFunction = [this](const KyGfxDrawParams&) { ++drawn; };
        draw->drawShadowFunction = [this](const KyGfxDrawShadowParams&) { ++shadowed; };
    }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    Ky3dDrawComponent* draw;
    int drawn = 0;
    int shadowed = 0;
};
const KyTypeRecord KyDrawnEntity::kTypeRecord{"KyDrawnEntity", &KyEntity::kTypeRecord};

// Differs from its base by a type record whose parent is the base's record, so a request for the
// base name has to follow that link to find it.
class KyOtherDrawnEntity : public KyDrawnEntity {
public:
    static const KyTypeRecord kTypeRecord;
    KyOtherDrawnEntity() : KyDrawnEntity(false, false) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
const KyTypeRecord KyOtherDrawnEntity::kTypeRecord{"KyOtherDrawnEntity", &KyDrawnEntity::kTypeRecord};

// The mask stays writable after registration, so a test can change a source's answer between two
// queries.
class KyFixedZones final : public Ky3dDrawManager::KyZoneMaskIF {
public:
    explicit KyFixedZones(uint32_t m) : mask(m) {}
    uint32_t getZoneMask(const KyCamera&) override { return mask; }
    uint32_t mask;
};

class Ky3dDrawManagerTest : public testing::Test {
protected:
    void SetUp() override {
        manager.create();
        camera = lookingAlongY();
    }
    KyDrawnEntity* place(float y, bool reflect = false, bool shadow = false) {
        entities.emplace_back(new KyDrawnEntity(reflect, shadow));
        KyDrawnEntity* e = entities.back().get();
        e->draw->updateVisibility(boxAt(0, y, 0));
        e->draw->show();
        return e;
    }
    KyGfxDrawParams view(bool reflection = false) {
        KyGfxDrawParams p(camera);
        p.flag = reflection;
        // The plane z + 100 >= 0 lies far below the boxes, which span z from -1 to 1, so clipping
        // cannot hide a component and the reflect flag alone decides.
        if (reflection) p.clipPlane = KyVector4(0, 0, 1, 100);
        return p;
    }
    KyGfxDrawShadowParams shadowView(float yMin) {
        KyGfxDrawShadowParams s;
        // With the normal along +Y, a point is inside when y - yMin >= 0: for yMin 0 a box at y 50
        // is inside.
        s.planes[0] = KyVector4(0, 1, 0, -yMin);
        s.planeCount = 1;
        return s;
    }

    // Declared before the entities, so it is destroyed after them and their components can still
    // unregister.
    KyScopedComponent<Ky3dDrawManager> manager;
    KyCamera camera;
    std::vector<std::unique_ptr<KyDrawnEntity>> entities;
};
}  // namespace

TEST_F(Ky3dDrawManagerTest, ShowRegistersOnceAndOnlyWithAFlagSetAndDestructionUnregisters) {
    auto none = std::make_unique<KyDrawnEntity>(false, false);
    // The constructor leaves draw set, so it has to be cleared by hand to get a component with no
    // flag at all.
    none->draw->draw = false;
    none->draw->show();
    EXPECT_FALSE(none->draw->isRegistered()) << "draw, reflect and shadow all false";
    none->draw->hide();
    EXPECT_EQ(manager->getComponentCount(), 0);

    auto e = std::make_unique<KyDrawnEntity>(false, false);
    e->draw->updateVisibility(boxAt(0, 50, 0));  // stored, nothing registered
    EXPECT_EQ(manager->getComponentCount(), 0);
    e->draw->show();
    e->draw->show();
    EXPECT_EQ(manager->getComponentCount(), 1);
    EXPECT_EQ(e->draw->getLeaf()->box.min.y, 49.0f) << "inserted with the bounds set before";
    // No hide comes first: destroying the entity must itself take the component out of the
    // manager.
    e.reset();
    EXPECT_EQ(manager->getComponentCount(), 0);
}

TEST_F(Ky3dDrawManagerTest, DrawFalseWithShadowIsDrawnOnlyByTheShadowPassAndCountsInBoth) {
    KyDrawnEntity* e = place(50, false, true);
    // Cleared after show, so the component is already registered; the draw pass still counts it as
    // passed but does not call it.
    e->draw->draw = false;
    manager->draw(view());
    manager->drawShadow(shadowView(0));
    EXPECT_EQ(e->drawn, 0);
    EXPECT_EQ(e->shadowed, 1);
    EXPECT_EQ(manager->getDrawPassed(), 1u);
    EXPECT_EQ(manager->getShadowPassed(), 1u);
    EXPECT_EQ(manager->getDrawRejected(), 0u);
}

TEST_F(Ky3dDrawManagerTest, ReflectionPassesSkipComponentsWithoutReflect) {
    KyDrawnEntity* plain = place(50, false);
    KyDrawnEntity* mirrored = place(60, true);
    manager->draw(view(true));
    EXPECT_EQ(plain->drawn, 0);
    EXPECT_EQ(mirrored->drawn, 1);
    manager->draw(view(false));
    EXPECT_EQ(plain->drawn, 1) << "outside reflection passes reflect does not matter";
    EXPECT_EQ(mirrored->drawn, 2);
}

TEST_F(Ky3dDrawManagerTest, ZoneMasksAndTheRejectedCountOverAFrame) {
    KyDrawnEntity* zone1 = place(50);
    KyDrawnEntity* zone2 = place(70);
    // Mask 2 shares no bit with the pass mask 1 used below, so 2 & 1 = 0 culls this one.
    zone2->draw->zoneMask = 2;
    place(-50);  // behind the camera
    KyGfxDrawParams p = view();
    p.second = 1;  // only zone 0
    manager->draw(p);
    EXPECT_EQ(zone1->drawn, 1);
    EXPECT_EQ(zone2->drawn, 0);
    manager->draw(view());  // all zones
    EXPECT_EQ(zone2->drawn, 1);
    // Two passes: each 2 passed (the zone-culled one still passed) of 3.
    EXPECT_EQ(manager->getDrawPassed(), 4u);
    // Rejected is registered minus passed, summed over the passes: (3 - 2) + (3 - 2) = 2.
    EXPECT_EQ(manager->getDrawRejected(), 2u);
    manager->tickStats(0.0f);
    EXPECT_EQ(manager->getDrawPassed(), 0u);
    EXPECT_EQ(manager->getDrawRejected(), 0u);
}

TEST_F(Ky3dDrawManagerTest, AViewLookingAwayDrawsNothing) {
    KyDrawnEntity* e = place(50);
    // Turned before view() builds its parameters from the camera; the box at y 50 is now behind
    // the eye.
    camera.setViewMatrix(KyVector3(0, 0, 0), KyVector3(0, -1, 0), KyVector3(0, 0, 1));
    manager->draw(view());
    EXPECT_EQ(e->drawn, 0);
    EXPECT_EQ(manager->getDrawRejected(), 1u);
}

TEST_F(Ky3dDrawManagerTest, DrawEntityTypeTakesTheTypeAndItsDescendants) {
    KyDrawnEntity* base = place(50);
    auto derived = std::make_unique<KyOtherDrawnEntity>();
    derived->draw->updateVisibility(boxAt(0, 60, 0));
    derived->draw->show();
    manager->drawEntityType(view(), "KyOtherDrawnEntity");
    EXPECT_EQ(base->drawn, 0);
    EXPECT_EQ(derived->drawn, 1);
    // The base name matches both entities, so the derived one reaches 2 with its earlier draw.
    manager->drawEntityType(view(), "KyDrawnEntity");
    EXPECT_EQ(base->drawn, 1);
    EXPECT_EQ(derived->drawn, 2);
}

TEST_F(Ky3dDrawManagerTest, ZoneMaskSources) {
    EXPECT_EQ(manager->getZoneMask(camera), 0xFFFFFFFFu) << "no sources: every zone";
    KyFixedZones a(0), b(0), c(4);
    manager->addZoneMask(&a);
    manager->addZoneMask(&b);
    EXPECT_EQ(manager->getZoneMask(camera), 0xFFFFFFFFu) << "an OR of 0 counts as every zone";
    manager->addZoneMask(&c);
    // The sources are asked again at the next query: 0 | 1 | 4 = 5.
    b.mask = 1;
    EXPECT_EQ(manager->getZoneMask(camera), 5u);
    manager->removeZoneMask(&b);
    ASSERT_EQ(manager->getZoneMaskSources().size(), 2);
    EXPECT_EQ(manager->getZoneMaskSources()[1], &c) << "the last source moves into the removed slot";
    KyFixedZones unknown(8);
    // Removing a source that was not added leaves the list as it is.
    manager->removeZoneMask(&unknown);
    EXPECT_EQ(manager->getZoneMaskSources().size(), 2);
}
