/*
 * Turns triangle corners or ready index arrays into a compact collision mesh, writes it to baked
 * data, reads it back, and corrects contact normals against it. Both builds fill the vertex,
 * index, info and material arrays and then meet in finishBuild, whose steps read those arrays and
 * add edge bits, bounds and the tree. adjustContactNormal later tests those edge bits at contact
 * time. Loading takes the stored bits, bounds and tree as they are once the array checks pass, and
 * looks up just the surface types again. A failed build or load leaves the mesh empty.
 */
#include "KyCollisionMesh.h"

#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyDynamics.h"
#include "KyFastTrig.h"
#include "KyOptimizedBvh.h"
#include "KyStridingMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {
constexpr float kCollisionMeshDegToRad = 0.017453292f;

// 64-bit FNV-1a over raw bytes (positions may hold zero bytes).
uint64_t collisionMeshHashBytes(const void* data, size_t size) {
    uint64_t h = 0xcbf29ce484222325ull;
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

// The whole field is zeroed first because save writes material records as raw bytes, so leftovers
// behind the name would end up in the baked data. Copying at most 31 characters leaves the last
// zero in place as terminator.
void collisionMeshSetName(KyCollisionMesh::KyMaterial& material, const char* name) {
    std::memset(material.surfaceTypeName, 0, sizeof(material.surfaceTypeName));
    if (!name || !*name) name = "<none>";
    std::strncpy(material.surfaceTypeName, name, sizeof(material.surfaceTypeName) - 1);
}

// Projects p on the line through a and b, then clamps to the segment's ends. With a = (0,0,0), b =
// (2,0,0) and p = (3,1,0), t is 1.5, clamped to 1, and the distance is about 1.414. A zero-length
// segment gives the distance to a.
float collisionMeshSegmentDistance(const KyVector3& p, const KyVector3& a, const KyVector3& b) {
    const KyVector3 ab = b - a;
    const float len2 = ab.lengthSquared();
    float t = len2 > 0.0f ? dot(p - a, ab) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return (p - (a + ab * t)).length();
}

// A zero-length cross product is returned unscaled, so a collapsed triangle causes no division by
// zero. This matters because markHardEdges asks for normals before finishBuild has rejected
// degenerate triangles.
KyVector3 collisionMeshUnitNormal(const KyVector3& c0, const KyVector3& c1, const KyVector3& c2) {
    KyVector3 n = cross(c1 - c0, c2 - c0);
    const float len = n.length();
    return len > 0.0f ? n * (1.0f / len) : n;
}

// Element count as 32 bits, then the raw elements; an empty array is just its zero count.
template <typename T>
void collisionMeshWriteArray(KyBinaryDataWriter& writer, const KyArray<T>& array) {
    writer.writeValue(uint32_t(array.size()));
    if (!array.empty()) writer.writeData(array.data(), int32_t(sizeof(T) * size_t(array.size())));
}
}  // namespace

KyCollisionMesh::KyCollisionMesh() = default;
KyCollisionMesh::~KyCollisionMesh() = default;

// Defined here because the header only forward-declares KyOptimizedBvh, and delete needs the
// complete type to run its destructor.
void KyCollisionMesh::BvhDeleter::operator()(KyOptimizedBvh* bvh) const { delete bvh; }

void KyCollisionMesh::clear() {
    // Assigning empty arrays frees their storage (KyArray never shrinks).
    m_vertices = KyArray<KyVector3>();
    m_indices = KyArray<uint16_t>();
    m_triangleInfo = KyArray<uint8_t>();
    m_materials = KyArray<KyMaterial>();
    m_aabb = KyAabb();
    m_bvh.reset();
}

// A material's number is its position in the name-ordered map, so the same scene gives the same
// numbering. A material without a whole triangle still takes a number, with a triangle count of 0.
// Without a lookup function the default settings apply.
bool KyCollisionMesh::build(const KyScene& scene, const KyMaterialLookup& lookup) {
    clear();
    if (scene.empty() || int(scene.size()) > kMaxMaterials) return false;

    std::unordered_map<uint64_t, uint32_t> merged;
    for (const auto& [name, corners] : scene) {
        const KyMaterialSettings settings = lookup ? lookup(name) : KyMaterialSettings();
        KyMaterial material{};
        collisionMeshSetName(material, settings.surfaceType.c_str());
        material.hardEdgeCos = fastCos(settings.hardEdgeThresholdDeg * kCollisionMeshDegToRad);
        material.flags = uint8_t((settings.coronaCollision ? kCoronaCollision : 0) |
                                 (settings.receiveShadows ? kReceiveShadows : 0) |
                                 (settings.ignoreBakedShadows ? kIgnoreBakedShadows : 0));
        // Corners beyond the last whole triangle are ignored, so that the
        // index array always holds whole triangles.
        const size_t triangles = corners.size() / 3;
        // The count is stored in 16 bits below, so a larger one would wrap.
        if (triangles > size_t(kMaxTrianglesPerMaterial)) {
            clear();
            return false;
        }
        material.triangleCount = uint16_t(triangles);
        // Taken before this material's indices are appended, so its triangles form one contiguous
        // range. If the first material has 4 triangles, the second starts at index 12.
        material.firstIndex = m_indices.size();
        for (size_t c = 0; c < triangles * 3; ++c) {
            const KyVector3& p = corners[c];
            // Corners are merged by the bytes of their three floats, with no tolerance, and across
            // materials. Sharing a vertex is what lets markHardEdges see two triangles as
            // neighbours; corners that differ in the last bit, or 0.0 against -0.0, stay separate.
            const uint64_t key = collisionMeshHashBytes(&p.x, 3 * sizeof(float));
            auto [it, added] = merged.try_emplace(key, uint32_t(m_vertices.size()));
            if (added) {
                // The highest index allowed is 65535, the last one that fits the 16-bit index
                // array.
                if (it->second >= uint32_t(kMaxVertices)) {
                    clear();
                    return false;
                }
                m_vertices.push_back(KyVector3(p.x, p.y, p.z));
            }
            m_indices.push_back(uint16_t(it->second));
        }
        const uint8_t info = uint8_t(m_materials.size());
        // The edge bits start at zero here; markHardEdges sets them later. At most 31 materials
        // means the number stays within the low five bits.
        for (size_t t = 0; t < triangles; ++t) m_triangleInfo.push_back(info);
        m_materials.push_back(material);
    }
    return finishBuild();
}

// Vertices are copied as given, without merging. Edges are matched by index, so two triangles that
// meet at duplicated positions do not count as neighbours and get no hard edge there.
bool KyCollisionMesh::buildFromArrays(const KyArraysDesc& desc) {
    clear();
    if (!desc.vertices || !desc.indices || desc.vertexCount <= 0 || desc.indexCount <= 0) return false;
    if (desc.vertexCount > kMaxVertices || desc.indexCount % 3 != 0 ||
        desc.indexCount / 3 > kMaxTrianglesPerMaterial)
        return false;
    // Checked before anything is copied, since the later steps index the vertex array without
    // testing.
    for (int32_t i = 0; i < desc.indexCount; ++i)
        if (desc.indices[i] >= desc.vertexCount) return false;

    m_vertices.resize(desc.vertexCount);
    for (int32_t i = 0; i < desc.vertexCount; ++i)
        m_vertices[i] = KyVector3(desc.vertices[i].x, desc.vertices[i].y, desc.vertices[i].z);
    m_indices.resize(desc.indexCount);
    std::memcpy(m_indices.data(), desc.indices, sizeof(uint16_t) * size_t(desc.indexCount));
    m_triangleInfo.resize(desc.indexCount / 3);
    // Zero means material 0, the only one here, with no hard edges yet.
    std::memset(m_triangleInfo.data(), 0, size_t(m_triangleInfo.size()));

    KyMaterial material{};
    collisionMeshSetName(material, desc.surfaceTypeName);
    material.hardEdgeCos = fastCos(desc.hardEdgeThresholdDeg * kCollisionMeshDegToRad);
    material.flags = desc.coronaCollision ? kCoronaCollision : 0;
    material.firstIndex = 0;
    material.triangleCount = uint16_t(desc.indexCount / 3);
    m_materials.push_back(material);
    return finishBuild();
}

// The order matters: markHardEdges needs the materials' cosines and the info bytes, and buildBvh
// needs the bounds from computeAabb. The degenerate test comes before the tree so that none is
// built for a rejected mesh.
bool KyCollisionMesh::finishBuild() {
    resolveSurfaceTypes();
    markHardEdges();
    computeAabb();
    if (hasDegenerateTriangle()) {
        clear();
        return false;
    }
    buildBvh();
    return true;
}

void KyCollisionMesh::markHardEdges() {
    // Every ordered pair of triangles sharing an edge in opposite directions
    // (a triangle is paired with itself too). An edge map finds the pairs
    // that the plain quadratic pass would, in linear time.
    const int triangles = getTriangleCount();
    // Keyed by directed edge, start index in the high 16 bits and end index in the low. Edge 2->5
    // is 0x00020005; a neighbour with consistent winding runs it as 5->2, 0x00050002. A multimap
    // is needed because several triangles may share one directed edge.
    std::unordered_multimap<uint32_t, int> directed;
    directed.reserve(size_t(triangles) * 3);
    for (int t = 0; t < triangles; ++t)
        for (int e = 0; e < 3; ++e) {
            const uint32_t a = m_indices[t * 3 + e], b = m_indices[t * 3 + (e + 1) % 3];
            directed.emplace((a << 16) | b, t);
        }
    for (int i = 0; i < triangles; ++i) {
        const KyVector3& c0 = m_vertices[m_indices[i * 3]];
        const KyVector3 ni = getTriangleNormal(i);
        // Each triangle is judged by its own material's threshold, and only its own bits are set.
        // An edge between two materials can therefore be hard seen from one side and soft from the
        // other.
        const float hardCos = m_materials[m_triangleInfo[i] & kMaterialMask].hardEdgeCos;
        for (int e = 0; e < 3; ++e) {
            const uint32_t a = m_indices[i * 3 + e], b = m_indices[i * 3 + (e + 1) % 3];
            // An edge without an opposite neighbour finds nothing and keeps its bit clear, so an
            // open border is not a hard edge.
            auto [first, last] = directed.equal_range((b << 16) | a);
            for (auto it = first; it != last; ++it) {
                const int j = it->second;
                // c0 lies in this triangle's plane, so the sign of the dot product tells on which
                // side of it the neighbour lies. A negative value means the surface folds away, a
                // convex edge.
                const KyVector3 centroid =
                    (m_vertices[m_indices[j * 3]] + m_vertices[m_indices[j * 3 + 1]] + m_vertices[m_indices[j * 3 + 2]]) *
                    (1.0f / 3.0f);
                if (dot(ni, centroid - c0) >= 0.0f) continue;  // concave or flat
                // A smaller cosine is a sharper fold. A 60 degree threshold gives about 0.5: a box
                // edge, with normals 90 degrees apart, has 0 and becomes hard, while a 45 degree
                // fold has 0.707 and does not.
                if (dot(getTriangleNormal(j), ni) < hardCos) m_triangleInfo[i] |= uint8_t(kHardEdge01 << e);
            }
        }
    }
}

void KyCollisionMesh::computeAabb() {
    m_aabb = KyAabb();
    for (const KyVector3& v : m_vertices) {
        m_aabb.min = KyVector3(std::min(m_aabb.min.x, v.x), std::min(m_aabb.min.y, v.y), std::min(m_aabb.min.z, v.z));
        m_aabb.max = KyVector3(std::max(m_aabb.max.x, v.x), std::max(m_aabb.max.y, v.y), std::max(m_aabb.max.z, v.z));
    }
}

bool KyCollisionMesh::hasDegenerateTriangle() const {
    for (int t = 0; t < getTriangleCount(); ++t) {
        const KyVector3& c0 = m_vertices[m_indices[t * 3]];
        const KyVector3 n = cross(m_vertices[m_indices[t * 3 + 1]] - c0, m_vertices[m_indices[t * 3 + 2]] - c0);
        if (!(0.5f * n.length() >= kMinTriangleArea)) return true;  // NaN counts as degenerate
    }
    return false;
}

void KyCollisionMesh::buildBvh() {
    KySimpleStridingMesh mesh(&m_vertices, &m_indices);
    m_bvh.reset(new KyOptimizedBvh());
    m_bvh->build(&mesh, true, btVector3(m_aabb.min.x, m_aabb.min.y, m_aabb.min.z),
                 btVector3(m_aabb.max.x, m_aabb.max.y, m_aabb.max.z));
}

// Without a dynamics instance, as may be the case in a bake, the index is 0; load repeats the
// lookup by name.
void KyCollisionMesh::resolveSurfaceTypes() {
    KyDynamics* dynamics = KyDynamics::instance();
    for (KyMaterial& m : m_materials) m.surfaceType = dynamics ? dynamics->getSurfaceTypeIndex(m.surfaceTypeName) : 0;
}

// The field order is the baked layout and must match load: vertices, indices, info bytes,
// materials, tree, bounds. The fourth word of a vertex is written as zero whatever the padding
// holds.
void KyCollisionMesh::save(KyBinaryDataWriter& writer) const {
    writer.writeValue(uint32_t(m_vertices.size()));
    for (const KyVector3& v : m_vertices) {
        writer.writeValue(v.x);
        writer.writeValue(v.y);
        writer.writeValue(v.z);
        writer.writeValue(0.0f);
    }
    collisionMeshWriteArray(writer, m_indices);
    collisionMeshWriteArray(writer, m_triangleInfo);
    collisionMeshWriteArray(writer, m_materials);
    if (m_bvh) {
        m_bvh->save(writer);
    } else {
        // An empty tree keeps the layout the same when none was built, so the bounds still follow
        // it.
        KyOptimizedBvh empty;
        empty.save(writer);
    }
    writer.writeValue(m_aabb);
}

bool KyCollisionMesh::load(KyBinaryDataReader& reader) {
    clear();
    bool ok = reader.readArray(m_vertices) && reader.readArray(m_indices) && reader.readArray(m_triangleInfo) &&
              reader.readArray(m_materials);
    if (ok) {
        m_bvh.reset(new KyOptimizedBvh());
        // The tree is read against the triangle count, so the index array has to be in place
        // first.
        ok = m_bvh->load(reader, getTriangleCount()) && reader.read(m_aabb);
    }
    if (!ok || !validate()) {
        clear();
        return false;
    }
    for (KyVector3& v : m_vertices) v.pad = 0.0f;
    // The name comes from the data and may lack a terminator; it must be set before
    // resolveSurfaceTypes reads the name as a C string.
    for (KyMaterial& m : m_materials) m.surfaceTypeName[sizeof(m.surfaceTypeName) - 1] = 0;
    resolveSurfaceTypes();
    return true;
}

bool KyCollisionMesh::validate() const {
    const int vertices = m_vertices.size();
    const int indices = m_indices.size();
    if (vertices > kMaxVertices || indices == 0 || indices % 3 != 0) return false;
    if (m_triangleInfo.size() != indices / 3) return false;
    const int materials = m_materials.size();
    if (materials < 1 || materials > kMaxMaterials) return false;
    for (uint16_t index : m_indices)
        if (index >= vertices) return false;
    for (uint8_t info : m_triangleInfo)
        if ((info & kMaterialMask) >= materials) return false;
    for (const KyMaterial& m : m_materials) {
        if (m.firstIndex < 0 || m.firstIndex % 3 != 0) return false;
        // Widened to 64 bits so that a huge firstIndex cannot overflow the sum. A first index of 6
        // with 2 triangles needs at least 12 indices.
        if (int64_t(m.firstIndex) + 3 * int64_t(m.triangleCount) > indices) return false;
    }
    return true;
}

const KyCollisionMesh::KyMaterial* KyCollisionMesh::getTriangleMaterial(int triangleIndex) const {
    if (triangleIndex < 0 || triangleIndex >= m_triangleInfo.size()) return nullptr;
    // The mask drops the edge bits: info 0x62 is material 2 with edges 0->1 and 1->2 hard.
    return &m_materials[m_triangleInfo[triangleIndex] & kMaterialMask];
}

KyVector3 KyCollisionMesh::getTriangleNormal(int t) const {
    return collisionMeshUnitNormal(m_vertices[m_indices[t * 3]], m_vertices[m_indices[t * 3 + 1]],
                                   m_vertices[m_indices[t * 3 + 2]]);
}

// Only the contact's normal may change; its points and depth stay. The edge test works in the
// mesh's local space, so the face normal is rotated to world space before it is compared or
// stored.
void KyCollisionMesh::adjustContactNormal(btManifoldPoint& point, const btCollisionObject* meshObject,
                                          int triangleIndex, bool meshIsA) const {
    if (triangleIndex < 0 || triangleIndex >= getTriangleCount() || !meshObject) return;
    // The stored normal is B's; seen from the mesh it points away from it.
    const btVector3& localPoint = meshIsA ? point.m_localPointA : point.m_localPointB;
    const btVector3 current = meshIsA ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
    const KyVector3 p(localPoint.x(), localPoint.y(), localPoint.z());
    const uint8_t info = m_triangleInfo[triangleIndex];
    bool nearHardEdge = false;
    for (int e = 0; e < 3; ++e) {
        if (!(info & (kHardEdge01 << e))) continue;
        const KyVector3& a = m_vertices[m_indices[triangleIndex * 3 + e]];
        const KyVector3& b = m_vertices[m_indices[triangleIndex * 3 + (e + 1) % 3]];
        // Only edges marked hard count, and being within 0.01 of one of them is enough.
        if (collisionMeshSegmentDistance(p, a, b) < kHardEdgeContactDistance) nearHardEdge = true;
    }
    const KyVector3 local = getTriangleNormal(triangleIndex);
    const btVector3 n = meshObject->getWorldTransform().getBasis() * btVector3(local.x, local.y, local.z);
    // Away from hard edges the face normal removes the bumps of flat and
    // concave seams; at a hard edge the computed normal stays unless it
    // points below the face.
    if (!nearHardEdge || n.dot(current) < 0) point.m_normalWorldOnB = meshIsA ? -n : n;
}
