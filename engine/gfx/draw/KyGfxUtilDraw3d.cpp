// The 3D immediate drawing members of KyGfxUtil: wire shapes opaque with one
// model-view-projection matrix, lit solids opaque at alpha 255 and
// ModulateAboveWater otherwise. Geometry is generated in the callbacks.
#include "KyDrawGeometry.h"
#include "KyDrawShaders.h"
#include "KyFastTrig.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"

#include <algorithm>
#include <cstring>

namespace {
using Draw3dShader = KyDrawShaders::Shader;
constexpr float kDraw3dTwoPi = 6.2831853f;
constexpr float kDraw3dPi = 3.14159265f;

struct Draw3dLine {
    KyMatrix mvp;
    KyColor color;
    KyVector3 a, b;
};
// Colours travel per end point and not as a shader constant, which is why this line needs the
// XyzCol3d shader.
struct Draw3dLineColored {
    KyMatrix mvp;
    KyVector3 a, b;
    KyColor colorA, colorB;
};
// Followed by `count` points of three floats.
struct Draw3dPoints {
    KyMatrix mvp;
    int32_t type;
    KyColor color;
    int32_t count;
};
struct Draw3dBox {
    KyMatrix mvp;
    KyColor color;
    KyAabb box;
};
// One block for all the lit solids, each using just some of the fields. The sphere keeps its
// height subdivisions in sides. Model and viewProj stay apart because the lit shader takes both,
// and because the capsule places its caps with model matrices of their own.
struct Draw3dLit {
    KyMatrix model, viewProj;
    KyColor color;
    KyAabb box;
    float height, radius;
    int32_t sides, axis;
    KyVector3 lightDir;
};
// The arc is stored as parameters, not points: its vertices are built in scratch memory when the
// callback runs, so segments must have passed the scratch check first.
struct Draw3dArc {
    KyMatrix mvp;
    KyColor color;
    KyVector3 centre, axis, startDir;
    float startAngle, endAngle, radius;
    int32_t segments;
    bool closed;
};
// The fields change meaning with the shape. The arrow uses a, b and c for length, head length and
// half width; the cylinder has its height in a, radius in b and sides in i; the sphere leaves a at
// 0 and has its radius in b, with its two subdivision counts in i and j.
struct Draw3dShape {
    KyMatrix mvp;
    KyColor color;
    float a, b, c;  // length/head/width, radius, height/radius
    int32_t i, j;   // subdivisions or sides
};

// The counterpart of the memcpy in the queue functions: T must survive a byte copy, and its layout
// is the contract between a draw function and its callback.
template <typename T>
T draw3dRead(const void* data) {
    T value;
    std::memcpy(&value, data, sizeof(T));
    return value;
}

void* draw3dQueueOpaque(uint32_t size, Draw3dShader shader, KyGfxSortCallback callback, const void* head,
                        uint32_t headSize) {
    KyGfxSort* sort = KyGfxSort::instance();
    // Null means nothing was queued; callers that append points must test for it before they
    // write.
    if (!sort) return nullptr;
    auto* block = static_cast<uint8_t*>(sort->allocateCommandData(size, 16));
    std::memcpy(block, head, headSize);
    // Only the head is filled at this point. Trailing points are added by the caller after the
    // submit, so the callback must not run before the caller has finished.
    sort->submitDrawCommand(KyGfxSortTranslucencyType::Opaque, KyDrawShaders::material(shader, 0), nullptr, callback,
                            0.0f);
    return block;
}

// For fixed-size blocks drawn opaque whatever the alpha of their colour. The shader given here has
// to be the one whose constants the callback sets.
template <typename T>
void draw3dQueueWire(const T& value, KyGfxSortCallback callback, Draw3dShader shader = Draw3dShader::Xyz3d) {
    draw3dQueueOpaque(sizeof(T), shader, callback, &value, sizeof(T));
}

// Opaque at alpha 255, else blended under ModulateAboveWater at depth 0.
void* draw3dQueueByAlpha(uint32_t size, Draw3dShader shader, const KyColor& color, KyGfxSortCallback callback,
                         const void* head, uint32_t headSize) {
    // The alpha picks sort type and material variant together: 255 gives Opaque with variant 0,
    // while 254 already gives ModulateAboveWater with variant 1.
    if (color.a == 255) return draw3dQueueOpaque(size, shader, callback, head, headSize);
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return nullptr;
    auto* block = static_cast<uint8_t*>(sort->allocateCommandData(size, 16));
    std::memcpy(block, head, headSize);
    sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::ModulateAboveWater,
                                       KyDrawShaders::material(shader, 1), nullptr, callback, 0.0f);
    return block;
}

void draw3dQueueLit(const Draw3dLit& d, KyGfxSortCallback callback) {
    draw3dQueueByAlpha(sizeof(d), Draw3dShader::XyzNor3d, d.color, callback, &d, sizeof(d));
}

KyGfx* draw3dGfx() { return KyGfx::instance(); }
// All users share this one block and overwrite it from the start, so geometry has to be built and
// drawn before the next build begins.
uint8_t* draw3dScratch() { return KyGfxUtil::getScratchPad(1); }

void draw3dLineCallback(void* data) {
    const auto d = draw3dRead<Draw3dLine>(data);
    KyDrawShaders::set3dXyzConstants(d.mvp, d.color);
    const KyDrawXyz v[2] = {{d.a.x, d.a.y, d.a.z}, {d.b.x, d.b.y, d.b.z}};
    if (KyGfx* gfx = draw3dGfx()) gfx->drawPrimitiveUP(KyGfxPrimitiveType::LineList, 1, v);
}

void draw3dLineColoredCallback(void* data) {
    const auto d = draw3dRead<Draw3dLineColored>(data);
    KyDrawShaders::set3dXyzColConstants(d.mvp);
    // Position, then colour, without padding between: the array goes to the device as raw vertex
    // data, so the member order is part of the vertex format.
    struct {
        float x, y, z;
        KyColor c;
    } v[2] = {{d.a.x, d.a.y, d.a.z, d.colorA}, {d.b.x, d.b.y, d.b.z, d.colorB}};
    if (KyGfx* gfx = draw3dGfx()) gfx->drawPrimitiveUP(KyGfxPrimitiveType::LineList, 1, v);
}

// Serves both drawPrimitives3d and drawTriangles3d; the stored type tells them apart, the latter
// having fixed it to a triangle strip.
void draw3dPointsCallback(void* data) {
    const auto d = draw3dRead<Draw3dPoints>(data);
    KyDrawShaders::set3dXyzConstants(d.mvp, d.color);
    const uint32_t count = KyDrawGeometry::primitiveCountFor(d.type, d.count);
    if (count == 0) return;
    if (KyGfx* gfx = draw3dGfx())
        gfx->drawPrimitiveUP(KyGfxPrimitiveType(d.type), count, static_cast<uint8_t*>(data) + sizeof(Draw3dPoints));
}

void draw3dAabbLinesCallback(void* data) {
    const auto d = draw3dRead<Draw3dBox>(data);
    KyDrawShaders::set3dXyzConstants(d.mvp, d.color);
    float corners[KyAabb::kCornerCount * 3];
    d.box.getCorners(corners);
    if (KyGfx* gfx = draw3dGfx())
        gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::LineList, 8, 12, KyAabb::getEdgeIndices(), corners);
}

void draw3dAabbSolidCallback(void* data) {
    const auto d = draw3dRead<Draw3dLit>(data);
    KyDrawShaders::set3dXyzNorConstants(d.model, d.viewProj, d.lightDir, d.color);
    // Corners are not shared between faces: four vertices for each of six faces make 24, so that
    // every face can carry its own normal.
    float faces[KyAabb::kFaceVertexCount * KyAabb::kFaceVertexFloats];
    d.box.getFaceVertices(faces);
    uint16_t indices[36];
    for (int f = 0; f < 6; ++f) {
        // Each face is split into two triangles along the diagonal from its first to its third
        // vertex. Face 2 starts at vertex 8 and gives 8, 9, 10 and 10, 11, 8; six faces fill the
        // 36 indices.
        const uint16_t b = uint16_t(4 * f);
        const uint16_t tri[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 3), b};
        std::memcpy(indices + 6 * f, tri, sizeof(tri));
    }
    if (KyGfx* gfx = draw3dGfx()) gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::TriangleList, 24, 12, indices, faces);
}

void draw3dArcCallback(void* data) {
    const auto d = draw3dRead<Draw3dArc>(data);
    KyDrawShaders::set3dXyzConstants(d.mvp, d.color);
    auto* v = reinterpret_cast<KyDrawXyz*>(draw3dScratch());
    const int n = KyDrawGeometry::buildArc(d.centre, d.axis, d.startDir, d.startAngle, d.endAngle, d.radius,
                                           d.segments, d.closed, v);
    // A strip of n vertices has n - 1 lines. The subtraction needs n to be at least 1, which is
    // why drawArcLines3d refuses fewer than one segment.
    if (KyGfx* gfx = draw3dGfx()) gfx->drawPrimitiveUP(KyGfxPrimitiveType::LineStrip, uint32_t(n - 1), v);
}

void draw3dArrowCallback(void* data) {
    const auto d = draw3dRead<Draw3dShape>(data);
    KyDrawShaders::set3dXyzConstants(d.mvp, d.color);
    // The arrow has a fixed size of 5 vertices and 4 lines, two indices each, so it fits on the
    // stack and needs no scratch check.
    KyDrawXyz v[5];
    uint16_t indices[8];
    KyDrawGeometry::buildArrow(d.a, d.b, d.c, v, indices);
    if (KyGfx* gfx = draw3dGfx()) gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::LineList, 5, 4, indices, v);
}

void draw3dSphereLinesCallback(void* data) {
    const auto d = draw3dRead<Draw3dShape>(data);
    KyDrawShaders::set3dXyzConstants(d.mvp, d.color);
    auto* v = reinterpret_cast<KyDrawXyz*>(draw3dScratch());
    const int n = KyDrawGeometry::buildSphereLines(d.b, d.i, d.j, v);
    // The sphere comes as separate lines, two vertices each, so 48 vertices would be 24 lines.
    if (KyGfx* gfx = draw3dGfx()) gfx->drawPrimitiveUP(KyGfxPrimitiveType::LineList, uint32_t(n / 2), v);
}

void draw3dCylinderLinesCallback(void* data) {
    const auto d = draw3dRead<Draw3dShape>(data);
    KyDrawShaders::set3dXyzConstants(d.mvp, d.color);
    KyGfx* gfx = draw3dGfx();
    if (!gfx) return;
    // The cylinder stands along z, centred on the origin: a height of 2 runs from -1 to 1. The
    // division relies on drawCylinderLines having refused zero sides.
    const float h = d.a * 0.5f, r = d.b, step = kDraw3dTwoPi / float(d.i);
    for (int i = 0; i < d.i; ++i) {
        const KySinCos s0 = fastSinCos(float(i) * step), s1 = fastSinCos(float(i) * step + step);
        // One strip per side draws the lower edge, the upright at the far angle and the upper edge
        // back. The upright at the near angle is left to the neighbouring side, so no upright is
        // drawn twice; the last side supplies the one at angle 0.
        const KyDrawXyz v[4] = {{r * s0.cos, r * s0.sin, -h},
                                {r * s1.cos, r * s1.sin, -h},
                                {r * s1.cos, r * s1.sin, h},
                                {r * s0.cos, r * s0.sin, h}};
        gfx->drawPrimitiveUP(KyGfxPrimitiveType::LineStrip, 3, v);
    }
}

// Lit indexed geometry in scratch block 1: vertices first, indices after.
template <typename Build>
void draw3dLitIndexed(const Draw3dLit& d, const KyMatrix& model, int maxVertices, Build build) {
    // The model matrix is a separate argument instead of d.model, because the capsule calls this
    // with a different matrix for each of its caps.
    KyDrawShaders::set3dXyzNorConstants(model, d.viewProj, d.lightDir, d.color);
    auto* v = reinterpret_cast<KyDrawXyzNor*>(draw3dScratch());
    // maxVertices must be no less than what build writes, or the vertices run into the indices. An
    // 8-sided cylinder reserves 34 vertices of 24 bytes, so its indices start at byte 816.
    auto* indices = reinterpret_cast<uint16_t*>(draw3dScratch() + size_t(maxVertices) * sizeof(KyDrawXyzNor));
    int indexCount = 0;
    const int n = build(v, indices, indexCount);
    if (KyGfx* gfx = draw3dGfx())
        gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::TriangleList, uint32_t(n), uint32_t(indexCount / 3), indices,
                                    v);
}

void draw3dSphereSolidCallback(void* data) {
    const auto d = draw3dRead<Draw3dLit>(data);
    // The same count function as in the check in drawSphereSolid, so the layout used here is the
    // one that was measured. sides carries the height subdivisions.
    draw3dLitIndexed(d, d.model, KyDrawGeometry::sphereSolidVertexCount(d.axis, d.sides),
                     [&](KyDrawXyzNor* v, uint16_t* i, int& c) {
                         return KyDrawGeometry::buildSphereSolid(d.radius, d.axis, d.sides, v, i, c);
                     });
}

void draw3dCylinderSolidCallback(void* data) {
    const auto d = draw3dRead<Draw3dLit>(data);
    // 4 * sides + 2 has to match the vertex count that drawCylinderSolid passes to the scratch
    // check.
    draw3dLitIndexed(d, d.model, 4 * d.sides + 2, [&](KyDrawXyzNor* v, uint16_t* i, int& c) {
        return KyDrawGeometry::buildCylinderSolid(d.height, d.radius, d.sides, v, i, c);
    });
}

void draw3dConeSolidCallback(void* data) {
    const auto d = draw3dRead<Draw3dLit>(data);
    KyDrawShaders::set3dXyzNorConstants(d.model, d.viewProj, d.lightDir, d.color);
    KyGfx* gfx = draw3dGfx();
    if (!gfx) return;
    const float step = kDraw3dTwoPi / float(d.sides);
    // The tip lies at z = height and the base at z = 0, so the cone stands on its model origin
    // instead of being centred on it.
    const KyVector3 c(0, 0, d.height);
    for (int i = 0; i < d.sides; ++i) {
        const KySinCos s0 = fastSinCos(float(i) * step), s1 = fastSinCos(float(i) * step + step);
        const KyVector3 a(d.radius * s0.cos, d.radius * s0.sin, 0), b(d.radius * s1.cos, d.radius * s1.sin, 0);
        // One flat normal per side, pointing away from the axis. With radius 1, height 1 and 4
        // sides, the first side has a = (1, 0, 0) and b = (0, 1, 0), and the cross product is (1,
        // 1, 1) before it is normalized.
        const KyVector3 n = cross(a - c, b - c).normalized();
        // Two triangles per side: the slope a, b, tip and a slice of the base. The base slice
        // lists b before a, which turns its winding round so that it faces down, in line with its
        // normal of -z.
        const KyDrawXyzNor v[6] = {{a.x, a.y, a.z, n.x, n.y, n.z}, {b.x, b.y, b.z, n.x, n.y, n.z},
                                   {c.x, c.y, c.z, n.x, n.y, n.z}, {b.x, b.y, b.z, 0, 0, -1},
                                   {a.x, a.y, a.z, 0, 0, -1},      {0, 0, 0, 0, 0, -1}};
        gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleList, 2, v);
    }
}

void draw3dCapsuleSolidCallback(void* data) {
    const auto d = draw3dRead<Draw3dLit>(data);
    const int n = d.sides;
    // The tube goes first, then the two caps. All three are built in the same scratch memory,
    // which relies on the device being done with the vertices when its draw call returns.
    draw3dLitIndexed(d, d.model, 2 * n, [&](KyDrawXyzNor* v, uint16_t* i, int& c) {
        return KyDrawGeometry::buildCapsuleTube(d.height, d.radius, n, v, i, c);
    });
    const int capVertices = n * KyDrawGeometry::hemisphereRings(n) + 1;
    // Only the translation is set, and flip below leaves rows 0 and 3 alone, so this code depends
    // on a new KyMatrix being the identity.
    KyMatrix top;
    top.setTranslation(KyVector3(0, 0, d.height * 0.5f));
    KyMatrix bottom;
    bottom.setTranslation(KyVector3(0, 0, -d.height * 0.5f));
    // A half turn about x: with cosine -1 and sine near 0, y and z both change sign. As a rotation
    // and not a mirror image, it keeps the winding of the cap's triangles.
    const KySinCos pi = fastSinCos(kDraw3dPi);
    KyMatrix flip;
    flip.setRow(1, KyVector3(0, pi.cos, pi.sin), 0.0f);
    flip.setRow(2, KyVector3(0, -pi.sin, pi.cos), 0.0f);
    // The flip stands before the translation so that the cap is turned about its own origin and
    // then moved. Height measures the distance between the two cap origins: a height of 2 puts
    // them at z = 1 and z = -1, with the caps reaching beyond.
    for (const KyMatrix& cap : {top * d.model, flip * bottom * d.model}) {
        draw3dLitIndexed(d, cap, capVertices, [&](KyDrawXyzNor* v, uint16_t* i, int& c) {
            return KyDrawGeometry::buildHemisphere(d.radius, n, v, i, c);
        });
    }
}

Draw3dLit draw3dLit(const KyColor& color, const KyMatrix& model, const KyMatrix& viewProj, const KyVector3& light) {
    // Empty braces set the numbers a shape does not use to zero; the caller then fills in its own
    // fields before queuing.
    Draw3dLit d{};
    d.model = model;
    d.viewProj = viewProj;
    d.color = color;
    d.lightDir = light;
    return d;
}

// The block of the side-count solids: cylinder, cone and capsule.
Draw3dLit draw3dSided(const KyColor& color, const KyMatrix& model, const KyMatrix& viewProj, const KyVector3& light,
                      float height, float radius, int sides) {
    Draw3dLit d = draw3dLit(color, model, viewProj, light);
    d.height = height;
    d.radius = radius;
    d.sides = sides;
    return d;
}

// Generated geometry must fit scratch block 1: subdivision counts whose
// vertices and indices would pass it queue nothing.
bool draw3dFitsScratch(int vertices, int indices, int vertexSize) {
    // The byte sizes are multiplied in 64 bits, with 2 bytes per index. The limit of 65536
    // vertices comes from the 16-bit indices, whose highest value is 65535; it also applies to
    // line shapes that pass no indices.
    const bool fits = uint64_t(vertices) * uint64_t(vertexSize) + uint64_t(indices) * 2u <= KyGfxUtil::kScratchPadBytes &&
                      vertices <= 65536;
    // Counted, so that a shape missing from the picture can be traced to its size. Counts refused
    // earlier by a caller's own range test do not show up here.
    if (!fits) KyGfxUtil::countScratchPadDrop();
    return fits;
}
}  // namespace

void KyGfxUtil::drawLine3d(const KyColor& color, const KyVector3& a, const KyVector3& b, const KyMatrix& mvp) {
    draw3dQueueWire(Draw3dLine{mvp, color, a, b}, &draw3dLineCallback);
}

void KyGfxUtil::drawLine3dColored(const KyVector3& a, const KyColor& colorA, const KyVector3& b,
                                  const KyColor& colorB, const KyMatrix& mvp) {
    draw3dQueueWire(Draw3dLineColored{mvp, a, b, colorA, colorB}, &draw3dLineColoredCallback,
                    Draw3dShader::XyzCol3d);
}

void KyGfxUtil::drawPrimitives3d(KyGfxPrimitiveType type, const KyColor& color, const KyVector3* points, int count,
                                 const KyMatrix& mvp) {
    // Checked on the full count, then clamped; the callback derives the number of primitives again
    // from the clamped count.
    if (!points || KyDrawGeometry::primitiveCountFor(int(type), count) == 0) return;
    count = std::min(count, kMaxDrawPoints);
    const Draw3dPoints head{mvp, int32_t(type), color, count};
    // Opaque whatever the alpha of the colour, unlike drawTriangles3d, which blends below 255.
    auto* block = static_cast<uint8_t*>(draw3dQueueOpaque(uint32_t(sizeof(head) + 12 * count), Draw3dShader::Xyz3d,
                                                          &draw3dPointsCallback, &head, sizeof(head)));
    if (!block) return;
    auto* out = reinterpret_cast<KyDrawXyz*>(block + sizeof(head));
    for (int i = 0; i < count; ++i) out[i] = {points[i].x, points[i].y, points[i].z};
}

void KyGfxUtil::drawTriangles3d(const KyColor& color, const KyVector3* points, int count, const KyMatrix& mvp) {
    // A strip needs three points for its first triangle and adds one with each further point, so 5
    // points give 3 triangles.
    if (!points || count < 3) return;
    count = std::min(count, kMaxDrawPoints);
    const Draw3dPoints head{mvp, int32_t(KyGfxPrimitiveType::TriangleStrip), color, count};
    auto* block = static_cast<uint8_t*>(draw3dQueueByAlpha(uint32_t(sizeof(head) + 12 * count), Draw3dShader::Xyz3d,
                                                           color, &draw3dPointsCallback, &head, sizeof(head)));
    // The block may come from the opaque or the blended path; both put the points at the same
    // offset, directly behind the head.
    if (!block) return;
    auto* out = reinterpret_cast<KyDrawXyz*>(block + sizeof(head));
    for (int i = 0; i < count; ++i) out[i] = {points[i].x, points[i].y, points[i].z};
}

void KyGfxUtil::drawAabbLines(const KyColor& color, const KyAabb& box, const KyMatrix& mvp) {
    draw3dQueueWire(Draw3dBox{mvp, color, box}, &draw3dAabbLinesCallback);
}

void KyGfxUtil::drawAabbSolid(const KyColor& color, const KyAabb& box, const KyMatrix& model,
                              const KyMatrix& viewProj, const KyVector3& lightDir) {
    // No scratch check is needed: a box has a fixed vertex count and its callback builds it on the
    // stack.
    Draw3dLit d = draw3dLit(color, model, viewProj, lightDir);
    d.box = box;
    draw3dQueueLit(d, &draw3dAabbSolidCallback);
}

void KyGfxUtil::drawArcLines3d(const KyColor& color, const KyVector3& centre, const KyVector3& axis,
                               const KyVector3& startDir, float startAngle, float endAngle, float radius,
                               int segments, bool closed, const KyMatrix& mvp) {
    // The range test comes first, so a bad segment count is refused without reaching the vertex
    // count or the drop counter. 12 is the size of a position of three floats.
    if (segments < 1 || !draw3dFitsScratch(KyDrawGeometry::arcVertexCount(segments, closed), 0, 12)) return;
    draw3dQueueWire(Draw3dArc{mvp, color, centre, axis, startDir, startAngle, endAngle, radius, segments, closed},
                    &draw3dArcCallback);
}

void KyGfxUtil::drawArrowLines(const KyColor& color, float length, float headLength, float halfWidth,
                               const KyMatrix& mvp) {
    draw3dQueueWire(Draw3dShape{mvp, color, length, headLength, halfWidth, 0, 0}, &draw3dArrowCallback);
}

void KyGfxUtil::drawSphereLines(const KyColor& color, float radius, int axis, int height, const KyMatrix& mvp) {
    if (axis < 1 || height < 2 || !draw3dFitsScratch(KyDrawGeometry::sphereLinesVertexCount(axis, height), 0, 12))
        return;
    // The order matters, as the fields are unnamed here: radius must land in b, axis in i and
    // height in j, where the callback looks for them.
    draw3dQueueWire(Draw3dShape{mvp, color, 0, radius, 0, axis, height}, &draw3dSphereLinesCallback);
}

void KyGfxUtil::drawSphereSolid(const KyColor& color, float radius, int axis, int height, const KyMatrix& model,
                                const KyMatrix& viewProj, const KyVector3& lightDir) {
    // Vertices and indices are measured together because they share the block; 24 bytes is a
    // position plus a normal.
    if (axis < 2 || height < 2 ||
        !draw3dFitsScratch(KyDrawGeometry::sphereSolidVertexCount(axis, height),
                           KyDrawGeometry::sphereSolidIndexCount(axis, height), 24))
        return;
    Draw3dLit d = draw3dLit(color, model, viewProj, lightDir);
    d.radius = radius;
    d.axis = axis;
    d.sides = height;
    draw3dQueueLit(d, &draw3dSphereSolidCallback);
}

void KyGfxUtil::drawCylinderLines(const KyColor& color, float height, float radius, int sides, const KyMatrix& mvp) {
    // No upper limit on sides: the callback draws each side from four vertices on the stack, so
    // more sides cost more device draws but no scratch memory.
    if (sides <= 0) return;
    draw3dQueueWire(Draw3dShape{mvp, color, height, radius, 0, sides, 0}, &draw3dCylinderLinesCallback);
}

void KyGfxUtil::drawCylinderSolid(const KyColor& color, float height, float radius, int sides, const KyMatrix& model,
                                  const KyMatrix& viewProj, const KyVector3& lightDir) {
    // For 8 sides this is 34 vertices and 96 indices: 816 + 192 = 1008 bytes. The formulas must
    // follow buildCylinderSolid if its layout changes.
    if (sides <= 0 || !draw3dFitsScratch(4 * sides + 2, 12 * sides, 24)) return;
    const Draw3dLit d = draw3dSided(color, model, viewProj, lightDir, height, radius, sides);
    draw3dQueueLit(d, &draw3dCylinderSolidCallback);
}

void KyGfxUtil::drawConeSolid(const KyColor& color, float height, float radius, int sides, const KyMatrix& model,
                              const KyMatrix& viewProj, const KyVector3& lightDir) {
    // Zero is refused because the callback divides by sides. Like the wire cylinder, the cone
    // draws side by side from the stack and needs no scratch check.
    if (sides <= 0) return;
    const Draw3dLit d = draw3dSided(color, model, viewProj, lightDir, height, radius, sides);
    draw3dQueueLit(d, &draw3dConeSolidCallback);
}

void KyGfxUtil::drawCapsuleSolid(const KyColor& color, float height, float radius, int sides, const KyMatrix& model,
                                 const KyMatrix& viewProj, const KyVector3& lightDir) {
    // Fewer than two sides leave the hemispheres without rings.
    if (sides <= 1) return;
    const int rings = KyDrawGeometry::hemisphereRings(sides);
    // Cap and tube are measured apart, not summed, because they occupy the block one after the
    // other. With 8 sides and, say, 4 rings, a cap has 33 vertices and 168 indices, or 1128 bytes,
    // and the tube 480. If the cap fails, the tube is not tested, so one capsule counts as one
    // drop.
    if (!draw3dFitsScratch(sides * rings + 1, 3 * sides * (2 * rings - 1), 24) ||
        !draw3dFitsScratch(2 * sides, 6 * sides, 24))
        return;
    const Draw3dLit d = draw3dSided(color, model, viewProj, lightDir, height, radius, sides);
    draw3dQueueLit(d, &draw3dCapsuleSolidCallback);
}
