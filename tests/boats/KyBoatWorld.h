#pragma once
// A boat world for tests: the flat course's 1024 m surface at z 0 without
// its swell, the physics service stepping in step with the frame (1/90 s
// sub-steps, gravity 19.612), the shipped BoatDB and constants, and boats
// made from them with the shipped hull mesh. frames() runs the program's
// phase order: "DynamicsSync", every boat's "Decision", "DynamicsKick".
#include "KyBoatEntity.h"
#include "KyBoatTestDriver.h"
#include "KyDynamics.h"
#include "KyFluidsFakes.h"
#include "KyFluidsMeshAsset.h"
#include "KyScopedComponent.h"
#include "KyWaterFlatCourse.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct KyBoatWorld {
    static constexpr float kFrame = 1.0f / 30.0f;

    KyBoatWorld() {
        course.water->removeWave(course.swell);
        course.swell->removeRef();
        course.swell = nullptr;
        dynamics.create();
        dynamics->init(false, 6, 1.0f / 90.0f);
        dynamics->setGravity(KyVector3(0.0f, 0.0f, -19.612f));
        const std::string data = std::string(KY_SOURCE_DIR) + "/data/Data/";
        EXPECT_TRUE(kyReadJsonFile(data + "DBs/BoatDB.json", boatDB));
        EXPECT_TRUE(kyReadJsonFile(data + "DBs/ConstantDB.json", constantDB));
        EXPECT_TRUE(kyBakeFluidsMeshFile(data + "Models/SampleBoatFluids.json", mesh));
    }
    ~KyBoatWorld() {
        for (auto& b : boats) b->leavePlay();
        boats.clear();
    }

    // A boat of the entry "Sample" at `position` facing +Y, in play.
    KyBoatEntity& addBoat(const KyVector3& position, const char* driverType = "Human",
                          const KyJsonContainer* db = nullptr) {
        auto boat = std::make_unique<KyBoatEntity>();
        boat->constants.read(constantDB);
        boat->driverType = driverType;
        boat->boatName = "Sample";
        boat->createDriver();
        boat->reloadData(db ? *db : boatDB);
        boat->getHull().useFluidsMesh(mesh);
        KyMatrix m = KyMatrix::kIdentity;
        m.setTranslation(position);
        boat->setModelTransform(m);
        if (!boat->getDriver() || boat->getDriver()->isHuman()) boat->setDriver(std::make_unique<KyBoatTestDriver>(*boat));
        boat->enterPlay();
        boats.push_back(std::move(boat));
        return *boats.back();
    }
    static KyBoatTestDriver& driverOf(KyBoatEntity& boat) { return static_cast<KyBoatTestDriver&>(*boat.getDriver()); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            dynamics->onSync(kFrame);
            for (auto& b : boats) b->tickDecision(kFrame);
            dynamics->onKick(kFrame);
        }
        dynamics->onSync(kFrame);
    }

    KyWaterFlatCourse course;
    KyScopedComponent<KyDynamics> dynamics;
    KyJsonContainer boatDB, constantDB;
    KyFluidsMeshAsset mesh;
    std::vector<std::unique_ptr<KyBoatEntity>> boats;
};
