#pragma once
// The wave-entity tests' world: the flat course's surface in a fresh water
// manager with the frame managers, entities loaded from JSON text the way a
// project loads them, and the manager's wave list and pool as the tests
// read them.
#include "KyEntity.h"
#include "KyFastContainerData.h"
#include "KyFrameManagers.h"
#include "KyParseJson.h"
#include "KyWater.h"
#include "KyWaterFlatCourse.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class KyWaveEntityTest : public ::testing::Test {
protected:
    void SetUp() override {
        water = KyWater::create();
        water->init(false);
        surface = water->createSurface(KyWaterFlatCourse::surfaceDesc(), nullptr);
    }
    void TearDown() override {
        for (KyEntity* e : entities) {
            e->preRelease();
            e->removeRef();
        }
        entities.clear();
        EXPECT_EQ(water->getWaveCount(), 0);
        EXPECT_EQ(water->getNodePool().getUsedCount(), 0);
        surface->removeRef();
        water->release();
        water->resetInstance();
        delete water;
        KyEntity::hooks() = {};
    }

    // Loads `json` (the entity's "data") into a new T and finishes the load;
    // the fixture keeps the reference and releases the entity at the end.
    template <typename T>
    T* load(const char* json = "{}") {
        T* e = new T();
        data.push_back(std::make_unique<KyFastContainerData>(parse(json)));
        e->load(data.back()->getRoot());
        e->finishLoad(nullptr, 0x811c9dc5u);
        entities.push_back(e);
        return e;
    }
    template <typename T>
    T* place(const char* json = "{}") {
        T* e = load<T>(json);
        e->postLoad();
        return e;
    }

    float heightAt(float x, float y) const {
        KyWaterPhysicsVertex v;
        water->getSurfaceDataAtPoint(v, {x, y, 0.0f});
        return v.height;
    }

    KyFrameManagers frame;
    KyWater* water = nullptr;
    KyWaterSurface* surface = nullptr;
    std::vector<KyEntity*> entities;
    std::vector<std::unique_ptr<KyFastContainerData>> data;
};
