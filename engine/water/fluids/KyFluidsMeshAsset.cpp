/*
 * Bakes a model's triangles into an indexed, closed hull and loads that hull back for use. On the
 * bake side, bake resolves and reads the document, bakeDocument feeds each triangle to
 * KyFluidsMeshBuilder, fluidsMeshClosed tests the result, and only then are area, box and volume
 * summed and written. load reads the fields in the order in which bakeDocument writes them, so the
 * two must change together. Its index check lets later users index the arrays without tests of
 * their own.
 */
#include "KyFluidsMeshAsset.h"

#include "KyAssetBakeParams.h"
#include "KyAssetSchema.h"
#include "KyAssetSourceDB.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyGfx.h"
#include "KyGfxBakeScene.h"
#include "KyGfxUtil.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyLog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

const KyTypeRecord KyFluidsMeshAsset::kTypeRecord{"KyFluidsMeshAsset", &KyAsset::kTypeRecord};

namespace {
constexpr float kFluidsMinTriArea = 1.1920929e-7f;  // 2^-23
constexpr int kFluidsInitialCapacity = 8;

// Every vertex index of an edge or triangle below the vertex count, every
// edge index below the edge count.
bool fluidsMeshIndicesValid(const KyFluidsMeshAsset& mesh) {
    const uint32_t nv = uint32_t(mesh.verts.size()), ne = uint32_t(mesh.edges.size());
    for (const KyFluidsMeshEdge& e : mesh.edges)
        if (e.vert0 >= nv || e.vert1 >= nv) return false;
    for (const KyFluidsMeshTri& t : mesh.tris)
        if (t.vert0 >= nv || t.vert1 >= nv || t.vert2 >= nv || t.edge0 >= ne || t.edge1 >= ne || t.edge2 >= ne)
            return false;
    return true;
}

// Unique vertices and edges of the flattened scene's triangles, in the order
// first met. Exact position equality (with -0 and +0 equal, as the float
// comparison has them).
struct KyFluidsMeshBuilder {
    KyFluidsMeshAsset& mesh;
    std::map<std::array<float, 3>, uint32_t> vertexOf;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> edgeOf;

    uint32_t vertex(const KyVector3& p) {
        const std::array<float, 3> key{p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
        // The size before the push is the index the new vertex will take; if the key is known,
        // emplace changes nothing and the stored index comes back.
        auto [it, added] = vertexOf.emplace(key, uint32_t(mesh.verts.size()));
        if (added) mesh.verts.push_back(KyVector4(p, 0.0f));
        return it->second;
    }
    uint32_t edge(uint32_t a, uint32_t b) {
        // Ordering the pair makes 5-2 and 2-5 one key, so two neighbours running along an edge in
        // opposite directions share it; the stored edge keeps the direction met first.
        auto [it, added] = edgeOf.emplace(std::minmax(a, b), uint32_t(mesh.edges.size()));
        if (added) mesh.edges.push_back({a, b});
        return it->second;
    }
    bool addTriangle(const KyVector3& a, const KyVector3& b, const KyVector3& c) {
        // Tested before any map lookup, since a NaN in a key would break the ordering std::map
        // depends on.
        for (const KyVector3& p : {a, b, c})
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
        KyFluidsMeshTri t;
        t.vert0 = vertex(a);
        t.vert1 = vertex(b);
        t.vert2 = vertex(c);
        t.edge0 = edge(t.vert0, t.vert1);
        t.edge1 = edge(t.vert1, t.vert2);
        t.edge2 = edge(t.vert2, t.vert0);
        const KyVector3 n = cross(b - a, c - a);
        const float length = n.length();
        t.area = length * 0.5f;
        // Written as a negated comparison so that a NaN area is refused too; it also keeps the
        // division by length below away from zero. The vertices and edges already added stay
        // behind, so the caller has to drop the whole mesh on false.
        if (!(t.area >= kFluidsMinTriArea)) return false;
        t.normal = KyVector4(n / length, 0.0f);
        t.center = KyVector4((a + b + c) * 0.33333334f, 0.0f);
        mesh.tris.push_back(t);
        return true;
    }
};

// Every triangle shares its edges with exactly three other triangles.
bool fluidsMeshClosed(const KyFluidsMeshAsset& mesh) {
    std::vector<std::vector<uint32_t>> trisOfEdge(size_t(mesh.edges.size()));
    for (int32_t i = 0; i < mesh.tris.size(); ++i) {
        const KyFluidsMeshTri& t = mesh.tris[i];
        for (uint32_t e : {t.edge0, t.edge1, t.edge2}) {
            // Five triangles on one edge give each of them four neighbours.
            if (trisOfEdge[e].size() >= 4) return false;
            trisOfEdge[e].push_back(uint32_t(i));
        }
    }
    std::vector<uint32_t> others;
    for (int32_t i = 0; i < mesh.tris.size(); ++i) {
        const KyFluidsMeshTri& t = mesh.tris[i];
        // Distinct neighbours are counted, so one met over two edges counts once: two triangles
        // back to back share all three edges yet have one neighbour each, and fail. In a
        // tetrahedron each face meets the other three and passes.
        others.clear();
        for (uint32_t e : {t.edge0, t.edge1, t.edge2})
            for (uint32_t o : trisOfEdge[e])
                if (o != uint32_t(i) && std::find(others.begin(), others.end(), o) == others.end()) others.push_back(o);
        if (others.size() != 3) return false;
    }
    return true;
}
}  // namespace

KyFluidsMeshAsset::KyFluidsMeshAsset() {
    verts.reserve(kFluidsInitialCapacity);
    edges.reserve(kFluidsInitialCapacity);
    tris.reserve(kFluidsInitialCapacity);
}

void KyFluidsMeshAsset::unload() {
    verts.clear();
    edges.clear();
    tris.clear();
    bounds = KyAabb();
    totalArea = 0.0f;
    volume = 0.0f;
}

bool KyFluidsMeshAsset::load(KyBinaryDataReader& reader) {
    unload();
    uint32_t edgeCount = 0, triCount = 0;
    // The edge count is checked against the bytes left before anything is resized, so a damaged
    // count can't ask for a huge array. The product is taken in 64 bits because 2^29 edges of 8
    // bytes would wrap to 0 in 32.
    bool ok = reader.readArray(verts) && reader.read(edgeCount) &&
              uint64_t(edgeCount) * sizeof(KyFluidsMeshEdge) <= uint64_t(reader.remaining());
    if (ok) {
        edges.resize(int32_t(edgeCount));
        for (KyFluidsMeshEdge& e : edges) ok = ok && reader.read(e.vert0) && reader.read(e.vert1);
    }
    ok = ok && reader.read(triCount) && uint64_t(triCount) * kTriBytes <= uint64_t(reader.remaining());
    if (ok) {
        tris.resize(int32_t(triCount));
        for (KyFluidsMeshTri& t : tris)
            ok = ok && reader.read(t.vert0) && reader.read(t.vert1) && reader.read(t.vert2) && reader.read(t.edge0) &&
                 reader.read(t.edge1) && reader.read(t.edge2) && reader.read(t.area) && reader.read(t.normal) &&
                 reader.read(t.center);
    }
    ok = ok && reader.read(bounds) && reader.read(totalArea) && reader.read(volume) && fluidsMeshIndicesValid(*this);
    // A failure at any field, even the last, empties the asset, so a half-read mesh is not left
    // behind.
    if (!ok) unload();
    return ok;
}

bool KyFluidsMeshAsset::bake(const KyJsonContainer& data, KyAssetBakeParams& params) {
    const std::string& file = data["File"].asString();
    std::string path;
    KyJsonContainer document;
    KyJsonReader reader;
    if (file.empty() || !KyAssetSourceDB::getSourcePath(file, path)) return false;
    // Recorded before the read, so the dependency stands even when the file can't be parsed.
    params.dependencies.addFile(file);
    if (!reader.loadFromFile(document, path)) {
        kyLog("fluids mesh bake: cannot read \"%s\"", file.c_str());
        return false;
    }
    if (!bakeDocument(document, params)) {
        kyLog("fluids mesh bake: \"%s\" is no closed hull", file.c_str());
        return false;
    }
    return true;
}

bool KyFluidsMeshAsset::bakeDocument(const KyJsonContainer& document, KyAssetBakeParams& params) {
    if (!document.hasMember("KyGfxScene")) return false;
    KyGfxBakeScene scene;
    if (!scene.load(document["KyGfxScene"])) return false;
    scene.flattenHierarchy();

    KyFluidsMeshAsset mesh;
    KyFluidsMeshBuilder builder{mesh, {}, {}};
    // Vertices come three to a triangle; one or two left over at the end of a list are dropped, so
    // 7 give two triangles.
    for (const auto& [name, list] : scene.parts)
        for (size_t i = 0; i + 2 < list.size(); i += 3)
            if (!builder.addTriangle(list[i].getPosition(), list[i + 1].getPosition(), list[i + 2].getPosition()))
                return false;
    if (mesh.tris.size() == 0 || !fluidsMeshClosed(mesh)) return false;

    for (const KyFluidsMeshTri& t : mesh.tris) mesh.totalArea += t.area;
    for (const KyVector4& v : mesh.verts) mesh.bounds.add(v.xyz());
    // Volume is summed as the columns between each triangle and the top plane of the finished box,
    // added for faces looking down and subtracted for the rest. For a unit cube the two bottom
    // triangles give 0.5 × 1 each, the top ones have height 0 and the sides no projected area, so
    // the sum is 1. Normals are taken to point outwards; turned inwards, they would reverse the
    // sign.
    for (const KyFluidsMeshTri& t : mesh.tris) {
        const KyVector4 &a = mesh.verts[int32_t(t.vert0)], &b = mesh.verts[int32_t(t.vert1)],
                        &c = mesh.verts[int32_t(t.vert2)];
        const float projected = std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
        const float meanZ = (a.z + b.z + c.z) / 3.0f;
        const float s = t.normal.z < 0.0f ? 1.0f : -1.0f;
        mesh.volume += s * projected * (mesh.bounds.max.z - meanZ);
    }

    KyBinaryDataWriter& w = params.writer;
    w.writeValue(uint32_t(mesh.verts.size()));
    for (const KyVector4& v : mesh.verts) w.writeValue(v);
    w.writeValue(uint32_t(mesh.edges.size()));
    for (const KyFluidsMeshEdge& e : mesh.edges) {
        w.writeValue(e.vert0);
        w.writeValue(e.vert1);
    }
    w.writeValue(uint32_t(mesh.tris.size()));
    for (const KyFluidsMeshTri& t : mesh.tris) {
        for (uint32_t u : {t.vert0, t.vert1, t.vert2, t.edge0, t.edge1, t.edge2}) w.writeValue(u);
        w.writeValue(t.area);
        w.writeValue(t.normal);
        w.writeValue(t.center);
    }
    w.writeValue(KyVector4(mesh.bounds.min, 0.0f));
    w.writeValue(KyVector4(mesh.bounds.max, 0.0f));
    w.writeValue(mesh.totalArea);
    w.writeValue(mesh.volume);
    return true;
}

void KyFluidsMeshAsset::schema(const KyJsonContainer&, KyJsonContainer& schema) {
    schema["DefaultPath"].putValue("Models");
    addSchemaFileProperty(schema, "File", "json", "Data/Models", "");
}

void KyFluidsMeshAsset::drawDebug(const KyColor& color, const KyMatrix& modelViewProj) const {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util || !util->getBasicShaders().isLoaded() || tris.size() == 0) return;
    // Rounded down to whole triangles, so no triangle is split between two draws: a limit of 1000
    // points would give 333 triangles, or 999 points.
    constexpr int kTrisPerDraw = KyGfxUtil::kMaxDrawPoints / 3;
    std::vector<KyVector3> points;
    points.reserve(size_t(std::min<int32_t>(tris.size(), kTrisPerDraw)) * 3);
    for (int32_t i = 0; i < tris.size(); ++i) {
        const KyFluidsMeshTri& t = tris[i];
        for (uint32_t v : {t.vert0, t.vert1, t.vert2}) points.push_back(verts[int32_t(v)].xyz());
        if (int(points.size()) == kTrisPerDraw * 3 || i + 1 == tris.size()) {
            util->drawPrimitives3d(KyGfxPrimitiveType::TriangleList, color, points.data(), int(points.size()),
                                   modelViewProj);
            points.clear();
        }
    }
}
