#pragma once
// The water's drawing pieces on the recording device: a content root with
// data/'s shaders and water maps, the file service, the render queue drawn
// inline, an asset factory that knows shader and water-map assets, the
// viewport manager with one camera and the water manager (renderer not
// threaded). drawView queues one normal view of a viewport through a
// callback and draws the frame.
#include "KyAssetFactory.h"
#include "KyCamera.h"
#include "KyGfxSort.h"
#include "KyNullGfx.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyShaderAsset.h"
#include "KyTestContentRoot.h"
#include "KyViewportManager.h"
#include "KyWaterMapAsset.h"
#include "KyWater.h"
#include "KyWaterRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

inline KyCamera kyWaterCameraAt(const KyVector3& eye, const KyVector3& target, float farPlane = 5000.0f) {
    KyCamera camera;
    camera.setProjection(1.0f, 16.0f / 9.0f, 0.5f, farPlane);
    camera.setViewMatrix(eye, target, KyVector3(0, 0, 1));
    return camera;
}

class KyWaterRenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        content = std::make_unique<KyTestContentRoot>(
            "kywaterrender", std::initializer_list<KyTestContentRoot::Type>{
                                 {"KyShaderAsset", "Shaders.json", "Data/Shaders"},
                                 {"KyWaterMapAsset", "WaterMaps.json", "Data/WaterMaps"}});
        gfx.create();
        ASSERT_TRUE(gfx->init(nullptr));
        file.create();
        file->init(content->path(), "");
        sort.create();
        ASSERT_TRUE(sort->init(false));
        sort->postInit();
        factory.create();
        ASSERT_TRUE(factory->init(&registerShaderType, "Full"));
        viewports.create();
        ASSERT_TRUE(viewports->init());
        viewports->setViewportCount(1);
        viewports->setCamera(0, kyWaterCameraAt({0, -300, 40}, {0, 0, 0}));
        water.create();
        ASSERT_TRUE(water->init(false));
    }
    void TearDown() override {
        water.reset();
        viewports.reset();
        factory.reset();
        sort.reset();
        file.reset();
        gfx.reset();
        content.reset();
    }
    KyWaterRenderer* renderer() const { return water->getWaterRenderer(); }

    // One normal view of `viewport` whose draws `queue` adds, drawn at once.
    void drawView(int viewport, const KyCamera& camera, const std::function<void()>& queue) {
        gfx->clearRecording();
        gfx->beginScene(nullptr);
        sort->setViewport(viewport);
        sort->setReflectionLayer(1);
        sort->setViewportLayer(KyGfxSortViewportLayer::World);
        sort->submitCamera(camera, 0);
        queue();
        sort->submitFrame();
        sort->flush();
    }
    size_t waterDraws() const { return gfx->countCalls("drawIndexedPrimitiveUP"); }

    static void registerShaderType() {
        KyAssetFactory* f = KyAssetFactory::instance();
        f->registerType("KyShaderAsset", &KyShaderAsset::create, &KyShaderAsset::schema, &KyShaderAsset::bake,
                        KyShaderAsset::kVersion, true);
        f->registerType("KyWaterMapAsset", &KyWaterMapAsset::create, &KyWaterMapAsset::schema,
                        &KyWaterMapAsset::bake, KyWaterMapAsset::kVersion, true);
    }

    std::unique_ptr<KyTestContentRoot> content;
    KyScopedComponent<KyNullGfx> gfx;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyGfxSort> sort;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyViewportManager> viewports;
    KyScopedComponent<KyWater> water;
};
