// libs: ky_water
// Arbitrary bytes read as a baked fluids mesh (refused, or every index inside
// its arrays), and as model document text through the bake-scene reader and
// the fluids-mesh bake (refused, or a closed hull that loads back whole).
#include "KyAssetBakeParams.h"
#include "KyBinaryDataReader.h"
#include "KyFluidsMeshAsset.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
void checkFluidsMesh(const KyFluidsMeshAsset& mesh) {
    const uint32_t nv = uint32_t(mesh.verts.size()), ne = uint32_t(mesh.edges.size());
    for (const KyFluidsMeshEdge& e : mesh.edges)
        if (e.vert0 >= nv || e.vert1 >= nv) std::abort();
    for (const KyFluidsMeshTri& t : mesh.tris)
        if (t.vert0 >= nv || t.vert1 >= nv || t.vert2 >= nv || t.edge0 >= ne || t.edge1 >= ne || t.edge2 >= ne)
            std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        KyFluidsMeshAsset mesh;
        KyBinaryDataReader reader(data, int32_t(size));
        if (mesh.load(reader)) checkFluidsMesh(mesh);
        else if (mesh.verts.size() || mesh.edges.size() || mesh.tris.size()) std::abort();
    }
    KyJsonContainer doc;
    KyJsonReader json;
    if (!json.loadFromString(doc, std::string(reinterpret_cast<const char*>(data), size))) return 0;
    KyAssetBakeParams params("Steam", "", "");
    if (!KyFluidsMeshAsset::bakeDocument(doc, params)) {
        if (params.output.size() != 0) std::abort();
        return 0;
    }
    KyFluidsMeshAsset mesh;
    KyBinaryDataReader reader(params.output.data(), params.output.size());
    if (!mesh.load(reader) || reader.remaining() != 0 || mesh.tris.size() < 4 || mesh.edges.size() < 6) std::abort();
    checkFluidsMesh(mesh);
    return 0;
}
