#include "KyGfxBakeScene.h"

#include "KyJsonContainer.h"

#include <cstring>
#include <unordered_map>
#include <utility>

namespace {
using Type = KyGfxVertexElementType;
using Usage = KyGfxVertexUsage;

struct KyBakeMeshSource {
    const KyJsonContainer* json = nullptr;
    bool instanced = false;
};

KyVector3 readBakeVector(const KyJsonContainer& v) {
    return {v["X"].asFloat(), v["Y"].asFloat(), v["Z"].asFloat()};
}

void addBakeBox(const KyGfxBakeParts& parts, KyAabb& box) {
    for (const auto& [name, tris] : parts)
        for (const KyGfxBakeVertex& v : tris) {
            KyVector3 p;
            std::memcpy(&p.x, v.bytes, 4);
            std::memcpy(&p.y, v.bytes + 4, 4);
            std::memcpy(&p.z, v.bytes + 8, 4);
            box.add(p);
        }
}

void mergeBakeParts(KyGfxBakeParts& into, KyGfxBakeParts& from) {
    for (auto& [name, tris] : from) {
        KyGfxBakeTriangles& dst = into[name];
        dst.insert(dst.end(), tris.begin(), tris.end());
    }
    from.clear();
}

// Appends the triangles of one document mesh to `parts`.
bool appendBakeMesh(const KyJsonContainer& mesh, const std::vector<std::string>& usages, int stride,
                    KyGfxBakeParts& parts) {
    const KyJsonContainer& decl = mesh["VertexDeclaration"];
    if (decl.size() != int(usages.size())) return false;
    for (int i = 0; i < decl.size(); ++i)
        if (decl[i].asString() != usages[size_t(i)]) return false;
    const int numVerts = mesh["NumVerts"].asInt();
    if (mesh["VertexSize"].asInt() != stride || numVerts < 0) return false;
    const uint8_t* verts = nullptr;
    int vertBytes = 0;
    if (numVerts > 0 && (!mesh["Verts"]["Data"].getValue(verts, vertBytes) ||
                         int64_t(numVerts) * stride > int64_t(vertBytes)))
        return false;
    const uint8_t* indexData = nullptr;
    int indexBytes = 0;
    const int indexCount = mesh["Indices"]["IndexCount"].asInt();
    if (indexCount < 0) return false;
    if (indexCount > 0 && (!mesh["Indices"]["Data"].getValue(indexData, indexBytes) ||
                           int64_t(indexCount) * 4 > int64_t(indexBytes)))
        return false;
    const KyJsonContainer& list = mesh["Parts"];
    for (int p = 0; p < list.size(); ++p) {
        const int64_t start = list[p]["StartIndex"].asInt64();
        const int64_t tris = list[p]["TriCount"].asInt64();
        if (start < 0 || tris < 0 || start + tris * 3 > indexCount) return false;
        KyGfxBakeTriangles& dst = parts[list[p]["Material"].asString()];
        for (int64_t i = start; i < start + tris * 3; ++i) {
            uint32_t index;
            std::memcpy(&index, indexData + i * 4, 4);
            if (index >= uint32_t(numVerts)) return false;
            KyGfxBakeVertex v;
            std::memcpy(v.bytes, verts + size_t(index) * size_t(stride), size_t(stride));
            dst.push_back(v);
        }
    }
    return true;
}

bool loadBakeNode(const KyJsonContainer& json, std::unordered_map<std::string, KyBakeMeshSource>& meshes,
                  const std::vector<std::string>& usages, int stride, KyGfxBakeScene::Node& node, int depth) {
    if (depth > 64) return false;  // a deeper tree is no model document of ours
    const KyJsonContainer& t = json["Transform"];
    if (t.hasMember("X")) {
        node.transform.setRow(0, readBakeVector(t["X"]), 0.0f);
        node.transform.setRow(1, readBakeVector(t["Y"]), 0.0f);
        node.transform.setRow(2, readBakeVector(t["Z"]), 0.0f);
        node.transform.setRow(3, readBakeVector(t["T"]), 1.0f);
    }
    if (json.hasMember("MeshInstance")) {
        auto it = meshes.find(json["MeshInstance"]["Mesh"].asString());
        if (it == meshes.end()) return false;
        it->second.instanced = true;
        if (!appendBakeMesh(*it->second.json, usages, stride, node.parts)) return false;
    }
    const KyJsonContainer& children = json["Nodes"];
    node.children.resize(size_t(children.size()));
    for (int i = 0; i < children.size(); ++i)
        if (!loadBakeNode(children[i], meshes, usages, stride, node.children[size_t(i)], depth + 1)) return false;
    return true;
}

void flipBakeParts(KyGfxBakeParts& parts, const KyVertexDeclarationParams& layout) {
    for (auto& [name, tris] : parts) {
        for (KyGfxBakeVertex& v : tris)
            for (const KyVertexElement& e : layout.elements) {
                if (e.usage != Usage::Position && e.usage != Usage::Normal && e.usage != Usage::Tangent) continue;
                float x;
                std::memcpy(&x, v.bytes + e.offset, 4);
                x = -x;
                std::memcpy(v.bytes + e.offset, &x, 4);
            }
        for (size_t i = 0; i + 2 < tris.size(); i += 3) std::swap(tris[i + 1], tris[i + 2]);
    }
}

void flipBakeNode(KyGfxBakeScene::Node& node, const KyVertexDeclarationParams& layout) {
    for (int r = 0; r < 4; ++r) node.transform[r][0] = -node.transform[r][0];
    node.transform[0][0] = -node.transform[0][0];
    node.transform[0][1] = -node.transform[0][1];
    node.transform[0][2] = -node.transform[0][2];
    flipBakeParts(node.parts, layout);
    for (KyGfxBakeScene::Node& c : node.children) flipBakeNode(c, layout);
}

void renameBakeParts(KyGfxBakeParts& parts, const std::map<std::string, std::string>& names) {
    KyGfxBakeParts renamed;
    for (auto& [name, tris] : parts) {
        auto it = names.find(name);
        KyGfxBakeTriangles& dst = renamed[it == names.end() ? name : it->second];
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

// Moves the triangles of `node` and its descendants into `into`, transformed
// into `into`'s space by `toParent`.
void flattenBakeInto(KyGfxBakeScene::Node& node, const KyMatrix& toParent, const KyVertexDeclarationParams& layout,
                     KyGfxBakeParts& into) {
    for (auto& [name, tris] : node.parts) {
        KyGfxBakeTriangles& dst = into[name];
        for (KyGfxBakeVertex v : tris) {
            for (const KyVertexElement& e : layout.elements) {
                const bool point = e.usage == Usage::Position;
                if (!point && e.usage != Usage::Normal && e.usage != Usage::Tangent) continue;
                KyVector3 p;
                std::memcpy(&p.x, v.bytes + e.offset, 12);
                p = point ? toParent.transformPoint(p) : toParent.transformDirection(p);
                std::memcpy(v.bytes + e.offset, &p.x, 12);
            }
            dst.push_back(v);
        }
    }
    node.parts.clear();
    for (KyGfxBakeScene::Node& c : node.children) flattenBakeInto(c, c.transform * toParent, layout, into);
    node.children.clear();
}
}  // namespace

bool KyGfxBakeScene::buildSourceLayout(const std::vector<std::string>& names, KyVertexDeclarationParams& out) {
    struct Named {
        const char* name;
        Type type;
        Usage usage;
        uint8_t index;
    };
    static const Named kBakeUsages[] = {
        {"Position", Type::Float3, Usage::Position, 0}, {"Normal", Type::Float3, Usage::Normal, 0},
        {"Tangent", Type::Float3, Usage::Tangent, 0},   {"TexCoord0", Type::Float2, Usage::TexCoord, 0},
        {"TexCoord1", Type::Float2, Usage::TexCoord, 1}, {"TexCoord2", Type::Float2, Usage::TexCoord, 2},
        {"Color0", Type::Float3, Usage::Color, 0},      {"Color1", Type::Float3, Usage::Color, 1},
        {"Color2", Type::Float3, Usage::Color, 2},
    };
    out = KyVertexDeclarationParams();
    for (const std::string& name : names) {
        bool found = false;
        if (name == "Weights") {
            out.addElement(0, Type::Float3, Usage::BlendWeight, 0);
            out.addElement(0, Type::UByte4, Usage::BlendIndices, 0);
            found = true;
        }
        for (const Named& n : kBakeUsages)
            if (!found && name == n.name) {
                out.addElement(0, n.type, n.usage, n.index);
                found = true;
            }
        if (!found) return false;
    }
    // The position is read as the first three floats of every vertex.
    if (out.elements.size() == 0 || out.elements[0].usage != Usage::Position) return false;
    return out.calcVertexSize(0) <= KyGfxBakeVertex::kSize;
}

bool KyGfxBakeScene::load(const KyJsonContainer& scene) {
    usages.clear();
    parts.clear();
    nodes.clear();
    const KyJsonContainer& meshes = scene["Meshes"];
    if (meshes.size() == 0) return false;
    const KyJsonContainer& decl = meshes[0]["VertexDeclaration"];
    for (int i = 0; i < decl.size(); ++i) usages.push_back(decl[i].asString());
    if (!buildSourceLayout(usages, sourceLayout)) return false;
    const int stride = sourceLayout.calcVertexSize(0);
    std::unordered_map<std::string, KyBakeMeshSource> byName;
    for (int i = 0; i < meshes.size(); ++i) byName[meshes[i]["Name"].asString()].json = &meshes[i];
    const KyJsonContainer& roots = scene["Nodes"];
    nodes.resize(size_t(roots.size()));
    for (int i = 0; i < roots.size(); ++i)
        if (!loadBakeNode(roots[i], byName, usages, stride, nodes[size_t(i)], 0)) return false;
    for (int i = 0; i < meshes.size(); ++i) {
        const KyBakeMeshSource& source = byName[meshes[i]["Name"].asString()];
        if (source.json == &meshes[i] && !source.instanced && !appendBakeMesh(meshes[i], usages, stride, parts))
            return false;
    }
    return true;
}

KyAabb KyGfxBakeScene::calcAabb() const {
    KyAabb box;
    addBakeBox(parts, box);
    for (const Node& n : nodes) {
        const KyAabb child = n.calcAabb();
        if (!child.isEmpty()) box.add(KyAabb(child, n.transform));
    }
    return box;
}

KyAabb KyGfxBakeScene::Node::calcAabb() const {
    KyAabb box;
    addBakeBox(parts, box);
    for (const Node& n : children) {
        const KyAabb child = n.calcAabb();
        if (!child.isEmpty()) box.add(KyAabb(child, n.transform));
    }
    return box;
}

void KyGfxBakeScene::Node::flatten(const KyVertexDeclarationParams& layout) {
    KyGfxBakeParts collected;
    for (Node& c : children) flattenBakeInto(c, c.transform, layout, collected);
    children.clear();
    mergeBakeParts(parts, collected);
}

void KyGfxBakeScene::gatherMaterialNames(std::set<std::string>& names) const {
    for (const auto& [name, tris] : parts) names.insert(name);
    for (const Node& n : nodes) gatherBakeNames(n, names);
}

void KyGfxBakeScene::flattenHierarchy() {
    KyGfxBakeParts collected;
    for (Node& n : nodes) flattenBakeInto(n, n.transform, sourceLayout, collected);
    nodes.clear();
    mergeBakeParts(parts, collected);
}

void KyGfxBakeScene::renameMaterials(const std::map<std::string, std::string>& names) {
    renameBakeParts(parts, names);
    for (Node& n : nodes) renameBakeNode(n, names);
}

void KyGfxBakeScene::flipX() {
    flipBakeParts(parts, sourceLayout);
    for (Node& n : nodes) flipBakeNode(n, sourceLayout);
}
