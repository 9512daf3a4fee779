// libs: ky_models
// Arbitrary bytes read as a baked scene on the recording device (no asset
// factory, so scenes naming materials stop at their names), and as model
// document text given to the bake-scene reader and the static scene writer.
#include "KyAssetBakeParams.h"
#include "KyBinaryDataReader.h"
#include "KyGfxBakeScene.h"
#include "KyGfxScenePartBuilder.h"
#include "KyGfxStaticScene.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyNullGfx.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    static KyNullGfx* gfx = [] {
        KyNullGfx* g = KyNullGfx::create();
        g->init(nullptr);
        return g;
    }();
    (void)gfx;
    KyGfxStaticScene* scene = new KyGfxStaticScene();
    KyBinaryDataReader reader(data, int32_t(size));
    if (scene->load(reader)) {
        volatile uint32_t sink = scene->getVertexCount() + scene->getTriangleCount() + scene->getNodeCount();
        (void)sink;
    }
    scene->removeRef();

    KyJsonContainer doc;
    KyJsonReader json;
    if (json.loadFromString(doc, std::string(reinterpret_cast<const char*>(data), size))) {
        KyGfxBakeScene bake;
        if (bake.load(doc["KyGfxScene"])) {
            bake.flipX();
            bake.flattenHierarchy();
            std::set<std::string> names;
            bake.gatherMaterialNames(names);
            KyGfxSceneBakeState state;
            state.source = bake.declaration;
            KyGfxSceneBakeMesh mesh;
            mesh.layout = bake.declaration;
            mesh.stride = bake.declaration.calcVertexSize(0);
            state.meshes.push_back(mesh);
            int i = 0;
            for (const std::string& n : names) {
                state.meshOf[n] = 0;
                state.materialOf[n] = i++;
            }
            KyArray<uint8_t> out;
            KyBinaryDataWriter writer(&out);
            for (const auto& [name, tris] : bake.parts) KyGfxScenePartBuilder::bakePart(name, tris, state, writer);
        }
    }
    return 0;
}
