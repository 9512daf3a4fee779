// A boat the race makes in code is a root entity of its own name while it
// plays: the entity repository knows it, so event parameters that carry it
// (a trigger plane's "OnEnter") turn back into the boat, and it is gone
// from the repository once it leaves play.
#include "KyAppBoatRacer.h"
#include "KyBoatEntity.h"
#include "KyEntityRepository.h"
#include "KyFrameManagers.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
KyEntity* makeRacerBoat(const char* type) {
    return std::strcmp(type, "KyBoatEntity") == 0 ? new KyBoatEntity() : nullptr;
}
}  // namespace

TEST(KyAppBoatRacerEntity, APlayingRacerBoatIsFoundFromEventParameters) {
    KyFrameManagers managers;
    KyScopedComponent<KyEntityRepository> repository;
    repository.create()->init();
    KyEntity::hooks().createEntity = &makeRacerBoat;
    {
        std::unique_ptr<KyRacer> racer =
            KyAppBoatRacer::create("PlacedBoat01", parse(R"({"Properties": {"DriverType": "Human"}})"));
        ASSERT_NE(racer, nullptr);
        KyBoatEntity* boat = racer->getBoatEntity();
        ASSERT_NE(boat, nullptr);
        EXPECT_EQ(boat->getLongNameHash(), hashFnv32("PlacedBoat01"));
        EXPECT_EQ(repository->findEntity(hashFnv32("PlacedBoat01")), nullptr);

        racer->enterPlay();
        EXPECT_TRUE(boat->isInPlay());
        EXPECT_EQ(repository->findEntity(hashFnv32("PlacedBoat01")), boat);
        KyParams params;
        params.addEntity(racer->getEntity());
        EXPECT_EQ(KyParams::KyAccessor(params).getEntity(), boat);

        racer->leavePlay();
        EXPECT_FALSE(boat->isInPlay());
        EXPECT_EQ(repository->findEntity(hashFnv32("PlacedBoat01")), nullptr);
        racer->enterPlay();  // and back
        EXPECT_TRUE(boat->isInPlay());
        EXPECT_EQ(KyParams::KyAccessor(params).getEntity(), boat);
    }
    EXPECT_EQ(repository->getEntityCount(), 0u);
    KyEntity::hooks().createEntity = nullptr;
}
