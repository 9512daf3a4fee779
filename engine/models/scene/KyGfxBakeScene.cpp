/*
 * Turns a model document into triangle lists of fixed-size vertices and reshapes them for a bake.
 * The load first merges the usage names of the meshes into one scene declaration, then converts
 * each mesh into the root parts or, through the node loader, into a pruned tree. Bounding,
 * flattening, renaming and mirroring each treat the root parts first and then recurse through the
 * nodes. Matrices are composed as child times parent, so a vertex passes through its own node's
 * transform first. The vector accessors rely on position, normal and tangent leading the
 * declaration.
 */
#include "KyGfxBakeScene.h"

#include "KyDataUtil.h"
#include "KyJsonContainer.h"

#include <cstring>
#include <utility>

namespace {
using Type = KyGfxVertexElementType;
using Usage = KyGfxVertexUsage;

// Matches usage and index only, so the types may still differ; appendBakeMesh compares them before
// it copies.
const KyVertexElement* findBakeElement(const KyVertexDeclarationParams& decl, Usage usage, uint8_t index) {
    for (const KyVertexElement& e : decl.elements)
        if (e.usage == usage && e.usageIndex == index) return &e;
    return nullptr;
}

std::vector<std::string> readBakeUsageNames(const KyJsonContainer& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.size(); ++i) names.push_back(list[i].asString());
    return names;
}

// Appends the triangles of one document mesh to `parts`, every corner
// converted from the mesh's own layout to the scene declaration.
bool appendBakeMesh(const KyJsonContainer& mesh, const KyVertexDeclarationParams& scene, KyGfxBakeParts& parts) {
    // Indices: the blob must hold exactly "IndexCount" u32 values.
    const uint8_t* indexData = nullptr;
    int indexBytes = 0;
    int64_t indexCount = 0;
    // Without index data the count stays 0, and the range check on the parts below then refuses a
    // part that has triangles.
    if (mesh["Indices"]["Data"].getValue(indexData, indexBytes)) {
        indexCount = mesh["Indices"]["IndexCount"].asInt64();
        // The division bounds the count before it is multiplied, so the product cannot overflow. A
        // 12-byte blob passes with count 3; a 13-byte blob fails with it, since 3 * 4 is not 13.
        if (indexCount < 0 || indexCount > int64_t(indexBytes) / 4 || indexCount * 4 != int64_t(indexBytes))
            return false;
    }

    // Vertices: "NumVerts" records of "VertexSize" bytes inside the blob, each
    // large enough for the elements its declaration lists.
    const uint8_t* vertData = nullptr;
    int vertBytes = 0;
    int64_t vertCount = 0, stride = 0;
    const KyVertexDeclarationParams source =
        KyGfxBakeScene::loadDeclaration(readBakeUsageNames(mesh["VertexDeclaration"]));
    if (mesh["Verts"]["Data"].getValue(vertData, vertBytes)) {
        vertCount = mesh["NumVerts"].asInt64();
        stride = mesh["VertexSize"].asInt64();
        // The division again avoids an overflowing product: 100 bytes at stride 32 hold at most 3
        // vertices, and a count of 4 is refused.
        if (vertCount < 0 || stride < 0 || (vertCount > 0 && stride < source.calcVertexSize(0)) ||
            (stride > 0 && vertCount > int64_t(vertBytes) / stride))
            return false;
    }
    struct Copy {
        int from, to, size;
    };
    // The element matches are worked out once per mesh and then replayed for every corner. An
    // element that the scene lacks or stores with another type is left out, and its destination
    // bytes stay zero.
    std::vector<Copy> copies;
    for (const KyVertexElement& e : source.elements) {
        const KyVertexElement* d = findBakeElement(scene, e.usage, e.usageIndex);
        if (d && d->type == e.type) copies.push_back({e.offset, d->offset, KyVertexDeclarationParams::elementSize(e.type)});
    }

    const KyJsonContainer& list = mesh["Parts"];
    for (int p = 0; p < list.size(); ++p) {
        const int64_t start = list[p]["StartIndex"].asInt64();
        const int64_t tris = list[p]["TriCount"].asInt64();
        // Both values are held to indexCount before they are combined, so the sum stays far inside
        // 64 bits. With 12 indices, start 6 and 2 triangles end at 12 and pass; 3 triangles would
        // end at 15 and fail.
        if (start < 0 || tris < 0 || start > indexCount || tris > indexCount || start + tris * 3 > indexCount)
            return false;
        // Parts that name the same material append to one list, also across meshes that share the
        // same part map.
        KyGfxBakeTriangles& dst = parts[list[p]["Material"].asString()];
        dst.reserve(dst.size() + size_t(tris) * 3);
        for (int64_t i = start; i < start + tris * 3; ++i) {
            uint32_t index;
            // Copied bytewise, as the blob need not be aligned for 32-bit reads.
            std::memcpy(&index, indexData + i * 4, 4);
            // Keeps src inside the vertex blob. Triangles appended before the failure stay in the
            // list, which is why a failed load leaves a partial scene.
            if (int64_t(index) >= vertCount) return false;
            KyGfxBakeVertex v;
            const uint8_t* src = vertData + int64_t(index) * stride;
            for (const Copy& c : copies) std::memcpy(v.bytes + c.to, src + c.from, size_t(c.size));
            dst.push_back(v);
        }
    }
    return true;
}

// Depth 0 is the document's top list. A list at depth 256 fails only when it holds nodes, so 256
// nested levels still load.
bool loadBakeNodes(const KyJsonContainer& list, const KyJsonContainer& meshes, const KyVertexDeclarationParams& decl,
                   std::vector<KyGfxBakeScene::Node>& nodes, int depth) {
    if (list.size() > 0 && depth >= KyGfxBakeScene::kMaxNodeDepth) return false;
    // The vector gets its final size before the loop, so the node reference stays valid while the
    // recursion fills that node's children.
    nodes.assign(size_t(list.size()), KyGfxBakeScene::Node());
    for (int i = 0; i < list.size(); ++i) {
        KyGfxBakeScene::Node& node = nodes[size_t(i)];
        const KyJsonContainer& json = list[i];
        KyDataUtil::getValue(json["Transform"], node.transform);
        // A mesh name that leads to no object is not an error; the node merely gets no parts and
        // is pruned if its children are empty too.
        const KyJsonContainer& mesh =
            KyDataUtil::findArrayMember(meshes, "Name", json["MeshInstance"]["Mesh"].asString());
        if (mesh.getType() == KyJsonContainer::kObject && !appendBakeMesh(mesh, decl, node.parts)) return false;
        if (!loadBakeNodes(json["Nodes"], meshes, decl, node.children, depth + 1)) return false;
    }
    // Children were pruned first, so an empty branch goes whole.
    std::erase_if(nodes, [](const KyGfxBakeScene::Node& n) { return n.parts.empty() && n.children.empty(); });
    return true;
}

// Moves the triangles of `node` and its descendants into `into`, transformed
// by `world` (the node's transform times its parent's accumulated matrix).
void flattenBakeInto(KyGfxBakeScene::Node& node, const KyMatrix& world, KyGfxBakeParts& into) {
    for (auto& [name, tris] : node.parts) {
        KyGfxBakeTriangles& dst = into[name];
        // Taken by value, since the vertex is changed before it is appended.
        for (KyGfxBakeVertex v : tris) {
            v.setVector(KyGfxBakeVertex::kPositionOffset, world.transformPoint(v.getPosition()));
            for (int offset : {KyGfxBakeVertex::kNormalOffset, KyGfxBakeVertex::kTangentOffset})
                v.setVector(offset, world.transformDirection(v.getVector(offset)));
            dst.push_back(v);
        }
    }
    node.parts.clear();
    // Puts the child's transform first, then the accumulated one. With a parent moved by 10 in x
    // and a child by 2, a child vertex at x 1 lands at 13.
    for (KyGfxBakeScene::Node& c : node.children) flattenBakeInto(c, c.transform * world, into);
    node.children.clear();
}

// A null world adds the positions as they are, which suits parts already in the wanted space.
void addBakeBox(const KyGfxBakeParts& parts, const KyMatrix* world, KyAabb& box) {
    for (const auto& [name, tris] : parts)
        for (const KyGfxBakeVertex& v : tris) box.add(world ? world->transformPoint(v.getPosition()) : v.getPosition());
}

// The matrix passed in must already contain the node's own transform, as the callers do with
// n.transform for the first level.
void addBakeNodeBox(const KyGfxBakeScene::Node& node, const KyMatrix& world, KyAabb& box) {
    addBakeBox(node.parts, &world, box);
    for (const KyGfxBakeScene::Node& c : node.children) addBakeNodeBox(c, c.transform * world, box);
}

void flipBakeParts(KyGfxBakeParts& parts) {
    for (auto& [name, tris] : parts) {
        // Mirroring one axis reverses the winding, so corners a, b, c become c, b, a to keep the
        // faces turned the same way.
        for (size_t i = 0; i + 2 < tris.size(); i += 3) std::swap(tris[i], tris[i + 2]);
        for (KyGfxBakeVertex& v : tris) {
            KyVector3 p = v.getPosition(), n = v.getVector(KyGfxBakeVertex::kNormalOffset),
                      t = v.getVector(KyGfxBakeVertex::kTangentOffset);
            // Position and normal are mirrored, while the tangent is mirrored and then reversed:
            // (1, 2, 3) becomes (-1, 2, 3) as a normal and (1, -2, -3) as a tangent.
            p.x = -p.x;
            n.x = -n.x;
            t.y = -t.y;
            t.z = -t.z;
            v.setVector(KyGfxBakeVertex::kPositionOffset, p);
            v.setVector(KyGfxBakeVertex::kNormalOffset, n);
            v.setVector(KyGfxBakeVertex::kTangentOffset, t);
        }
    }
}

void flipBakeNode(KyGfxBakeScene::Node& node) {
    // Row 3 of the matrix holds the translation, so this is its x.
    node.transform[3][0] = -node.transform[3][0];
    flipBakeParts(node.parts);
    for (KyGfxBakeScene::Node& c : node.children) flipBakeNode(c);
}

void renameBakeParts(KyGfxBakeParts& parts, const std::map<std::string, std::string>& names) {
    // A second map keeps old and new names apart, so that a mapping which swaps "a" and "b" does
    // not merge their triangles.
    KyGfxBakeParts renamed;
    for (auto& [name, tris] : parts) {
        auto it = names.find(name);
        KyGfxBakeTriangles& dst = renamed[it == names.end() ? std::string() : it->second];
        dst.insert(dst.end(), tris.begin(), tris.end());
    }
    parts = std::move(renamed);
}

void renameBakeNode(KyGfxBakeScene::Node& node, const std::map<std::string, std::string>& names) {
    renameBakeParts(node.parts, names);
    for (KyGfxBakeScene::Node& c : node.children) renameBakeNode(c, names);
}

void gatherBakeNames(const KyGfxBakeScene::Node& node, std::set<std::string>& names) {
    for (const auto& [name, tris] : node.parts) names.insert(name);
    for (const KyGfxBakeScene::Node& c : node.children) gatherBakeNames(c, names);
}
}  // namespace

KyVector3 KyGfxBakeVertex::getVector(int offset) const {
    KyVector3 v;
    // The record is a plain byte array without float alignment, so each component is copied rather
    // than read through a cast pointer.
    std::memcpy(&v.x, bytes + offset, 4);
    std::memcpy(&v.y, bytes + offset + 4, 4);
    std::memcpy(&v.z, bytes + offset + 8, 4);
    return v;
}

void KyGfxBakeVertex::setVector(int offset, const KyVector3& v) {
    std::memcpy(bytes + offset, &v.x, 4);
    std::memcpy(bytes + offset + 4, &v.y, 4);
    std::memcpy(bytes + offset + 8, &v.z, 4);
}

KyVertexDeclarationParams KyGfxBakeScene::loadDeclaration(const std::vector<std::string>& names) {
    struct Named {
        const char* name;
        Type type;
        Usage usage;
        uint8_t index;
    };
    static const Named kBakeUsages[] = {
        {"Position", Type::Float3, Usage::Position, 0},   {"Normal", Type::Float3, Usage::Normal, 0},
        {"Tangent", Type::Float3, Usage::Tangent, 0},     {"TexCoord0", Type::Float2, Usage::TexCoord, 0},
        {"TexCoord1", Type::Float2, Usage::TexCoord, 1},  {"TexCoord2", Type::Float2, Usage::TexCoord, 2},
        {"Color0", Type::UByte4N, Usage::Color, 0},       {"Color1", Type::UByte4N, Usage::Color, 1},
        {"Color2", Type::UByte4N, Usage::Color, 2},
    };
    KyVertexDeclarationParams out;
    for (const std::string& name : names) {
        // Handled outside the table because this one name adds two elements.
        if (name == "Weights") {
            out.addElement(0, Type::Float3, Usage::BlendWeight, 0);
            out.addElement(0, Type::UByte4, Usage::BlendIndices, 0);
            continue;
        }
        for (const Named& n : kBakeUsages)
            if (name == n.name) {
                out.addElement(0, n.type, n.usage, n.index);
                break;
            }
    }
    return out;
}

bool KyGfxBakeScene::load(const KyJsonContainer& scene) {
    // These three must come first whatever the meshes declare, or the fixed offsets 0, 12 and 24
    // of KyGfxBakeVertex would point at other data.
    usages = {"Position", "Normal", "Tangent"};
    parts.clear();
    nodes.clear();
    const KyJsonContainer& meshes = scene["Meshes"];
    for (int m = 0; m < meshes.size(); ++m) {
        const KyJsonContainer& decl = meshes[m]["VertexDeclaration"];
        for (int i = 0; i < decl.size(); ++i) {
            const std::string& name = decl[i].asString();
            bool known = false;
            // Each name is kept once, in order of first appearance; a repeated name would add its
            // elements twice and shift those behind it.
            for (const std::string& u : usages) known = known || u == name;
            if (!known) usages.push_back(name);
        }
    }
    // With all known names the size is 36 bytes for the three vectors, 24 for texture coordinates,
    // 12 for colours and 16 for weights: 88.
    declaration = loadDeclaration(usages);
    if (declaration.calcVertexSize(0) > KyGfxBakeVertex::kSize) return false;  // 88 at most; kept as a guard
    if (scene.hasMember("Nodes")) return loadBakeNodes(scene["Nodes"], meshes, declaration, nodes, 0);
    for (int m = 0; m < meshes.size(); ++m)
        if (!appendBakeMesh(meshes[m], declaration, parts)) return false;
    return true;
}

void KyGfxBakeScene::calcAabb(KyAabb& box) const {
    addBakeBox(parts, nullptr, box);
    for (const Node& n : nodes) addBakeNodeBox(n, n.transform, box);
}

void KyGfxBakeScene::Node::calcAabb(KyAabb& box) const {
    addBakeBox(parts, nullptr, box);
    for (const Node& n : children) addBakeNodeBox(n, n.transform, box);
}

void KyGfxBakeScene::Node::flatten() {
    // The node's own transform is left out, so the triangles end up in the same space as the parts
    // it already has.
    for (Node& c : children) flattenBakeInto(c, c.transform, parts);
    children.clear();
}

void KyGfxBakeScene::gatherMaterialNames(std::set<std::string>& names) const {
    for (const auto& [name, tris] : parts) names.insert(name);
    for (const Node& n : nodes) gatherBakeNames(n, names);
}

void KyGfxBakeScene::flattenHierarchy() {
    // Starts from each top node's own transform, unlike Node::flatten, because the root parts lie
    // outside that node's space.
    for (Node& n : nodes) flattenBakeInto(n, n.transform, parts);
    nodes.clear();
}

void KyGfxBakeScene::renameMaterials(const std::map<std::string, std::string>& names) {
    renameBakeParts(parts, names);
    for (Node& n : nodes) renameBakeNode(n, names);
}

void KyGfxBakeScene::flipX() {
    flipBakeParts(parts);
    for (Node& n : nodes) flipBakeNode(n);
}
