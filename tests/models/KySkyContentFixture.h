#pragma once
// The sample content's model shader, materials and static models (the tiny
// hull, the sky boxes, the crate and its pieces) in a throw-away root, an
// asset factory knowing the material and static-model types, the recording
// device and an inline render-command queue with the 3D draw manager.
#include "Ky3dDrawManager.h"
#include "KyAssetFactory.h"
#include "KyGfxSort.h"
#include "KyMaterialAsset.h"
#include "KyNullGfx.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyStaticModelAsset.h"
#include "KyTestContentRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

class KySkyContentFixture : public testing::Test {
protected:
    static void registerTypes() {
        KyAssetFactory* factory = KyAssetFactory::instance();
        factory->registerType("KyMaterialAsset", &KyMaterialAsset::create, &KyMaterialAsset::schema,
                              &KyMaterialAsset::bake, KyMaterialAsset::kVersion, true);
        factory->registerType("KyStaticModelAsset", &KyStaticModelAsset::create, &KyStaticModelAsset::schema,
                              &KyStaticModelAsset::bake, KyStaticModelAsset::kVersion, true);
    }
    void SetUp() override {
        gfx.reset(KyNullGfx::create());
        ASSERT_TRUE(gfx->init(nullptr));
        ASSERT_FALSE(content.path().empty());
        file.create();
        file->init(content.path(), "");
        factory.create();
        ASSERT_TRUE(factory->init(&registerTypes, "Full"));
        sort.create();
        sort->init(false);
        sort->postInit();
        drawManager.create();
    }
    void TearDown() override {
        drawManager.reset();
        sort.reset();
        factory.reset();
        file.reset();
        gfx.reset();
    }
    KyStaticModelAsset* model(const char* name) { return factory->createAsset<KyStaticModelAsset>(name); }
    // The recorded draws of `triangles` triangles.
    std::vector<const KyNullGfx::Draw*> drawsOf(uint32_t triangles) const {
        std::vector<const KyNullGfx::Draw*> out;
        for (const KyNullGfx::Draw& d : gfx->getDraws())
            if (d.primitiveCount == triangles) out.push_back(&d);
        return out;
    }
    // A draw's "gModelMatrix" (the first 64 bytes of the vertex constants).
    static KyMatrix modelMatrixOf(const KyNullGfx::Draw& d) {
        KyMatrix m;
        if (!d.constants[0].empty() && d.constants[0][0].size() >= sizeof m)
            std::memcpy(&m, d.constants[0][0].data(), sizeof m);
        return m;
    }

    static constexpr uint32_t kHullTriangles = 12;
    static constexpr uint32_t kSkyTriangles = 108;
    static constexpr uint32_t kBlockTriangles = 12;
    static constexpr uint32_t kCrateTriangles = 48;

    KyTestContentRoot content{"kyskycontent", {{"KyMaterialAsset", "Materials.json", "Data/Shaders"},
                                               {"KyStaticModelAsset", "StaticModels.json", "Data/Models"}}};
    std::unique_ptr<KyNullGfx> gfx;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyGfxSort> sort;
    KyScopedComponent<Ky3dDrawManager> drawManager;
};
