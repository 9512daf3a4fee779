#pragma once
// The world the boat benchmarks run in: flat water with one surface, a
// dynamics world at the given fixed step with the game's gravity, and the
// shipped BoatDB and sample hull. Boats made here are human-driven "Sample"
// boats put in play at rest; everything goes when the world does.
#include "KyBoatEntity.h"
#include "KyDynamics.h"
#include "KyFluidsFakes.h"
#include "KyWater.h"
#include "KyWaterSurface.h"

#include <memory>
#include <string>
#include <vector>

struct KyBoatBenchWorld {
    KyWater* water = nullptr;
    KyWaterSurface* surface = nullptr;
    KyDynamics* dynamics = nullptr;
    KyJsonContainer boatDB;
    KyFluidsMeshAsset mesh;
    std::vector<std::unique_ptr<KyBoatEntity>> boats;
    bool ok = false;  // false when the shipped boat data could not be read

    explicit KyBoatBenchWorld(float fixedStep) {
        water = KyWater::create();
        water->init(false);
        KyWaterSurfaceDesc desc;
        desc.sizeXLog2 = desc.sizeYLog2 = 10;
        desc.maxWaveDepth = desc.maxWaveHeight = 5.0f;
        surface = water->createSurface(desc, nullptr);
        dynamics = KyDynamics::create();
        dynamics->init(false, 6, fixedStep);
        dynamics->setGravity(KyVector3(0.0f, 0.0f, -19.612f));
        const std::string data = std::string(KY_SOURCE_DIR) + "/data/Data/";
        ok = kyReadJsonFile(data + "DBs/BoatDB.json", boatDB) &&
             kyBakeFluidsMeshFile(data + "Models/SampleBoatFluids.json", mesh);
    }
    ~KyBoatBenchWorld() {
        for (auto& b : boats) b->leavePlay();
        boats.clear();
        dynamics->release();
        dynamics->resetInstance();
        delete dynamics;
        surface->removeRef();
        water->release();
        water->resetInstance();
        delete water;
    }
    KyBoatBenchWorld(const KyBoatBenchWorld&) = delete;
    KyBoatBenchWorld& operator=(const KyBoatBenchWorld&) = delete;

    // A boat at rest at (x, 0) on the water, in play; its pose is returned.
    KyMatrix addBoat(float x) {
        auto boat = std::make_unique<KyBoatEntity>();
        boat->driverType = "Human";
        boat->boatName = "Sample";
        boat->createDriver();
        boat->reloadData(boatDB);
        boat->getHull().useFluidsMesh(mesh);
        KyMatrix m = KyMatrix::kIdentity;
        m.setTranslation(KyVector3(x, 0.0f, 0.21f));
        boat->setModelTransform(m);
        boat->enterPlay();
        boats.push_back(std::move(boat));
        return m;
    }
};
