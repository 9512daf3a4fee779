#pragma once
// Vertex and index generation of the immediate drawing operations: pure
// functions over caller-owned buffers, run inside draw callbacks (drawing
// thread) and by tests. Shapes are built around the local origin with Z as
// their axis; angles are radians through the fast sine and cosine.
#include "KyRect.h"
#include "KyVector2.h"
#include "KyVector3.h"

#include <cstdint>

struct KyDrawXyz {
    float x, y, z;
};
struct KyDrawXyzUv {
    float x, y, z, u, v;
};
struct KyDrawXyzNor {
    float x, y, z, nx, ny, nz;
};
static_assert(sizeof(KyDrawXyz) == 12 && sizeof(KyDrawXyzUv) == 20 && sizeof(KyDrawXyzNor) == 24);

class KyDrawGeometry {
public:
    // Point at angle t on the ellipse inscribed in `r`, at z 0.
    static KyDrawXyz ellipsePoint(const KyRect& r, float t);

    // Solid sphere of `axis` x `height` subdivisions: axis·(height − 1) + 2
    // vertices and 2·axis·(height − 1) triangles. Returns the vertex count;
    // `indexCount` receives the index count.
    static int sphereSolidVertexCount(int axis, int height) { return axis * (height - 1) + 2; }
    static int sphereSolidIndexCount(int axis, int height) { return 6 * axis * (height - 1); }
    static int buildSphereSolid(float radius, int axis, int height, KyDrawXyzNor* vertices, uint16_t* indices,
                                int& indexCount);

    // Capsule tube of n sides (2n vertices, 2n triangles) and one hemisphere
    // of n / 2 rings (n·k + 1 vertices, n·(2k − 1) triangles).
    static int buildCapsuleTube(float height, float radius, int sides, KyDrawXyzNor* vertices, uint16_t* indices,
                                int& indexCount);
    static int hemisphereRings(int sides) { return sides / 2; }
    static int buildHemisphere(float radius, int sides, KyDrawXyzNor* vertices, uint16_t* indices, int& indexCount);

    // Closed cylinder: 4n + 2 vertices, 4n triangles.
    static int buildCylinderSolid(float height, float radius, int sides, KyDrawXyzNor* vertices, uint16_t* indices,
                                  int& indexCount);

    // Line strip of the arc; segments + 1 points, framed by the centre when
    // closed. Returns the vertex count.
    static int arcVertexCount(int segments, bool closed) { return segments + 1 + (closed ? 2 : 0); }
    static int buildArc(const KyVector3& centre, const KyVector3& axis, const KyVector3& startDir, float startAngle,
                        float endAngle, float radius, int segments, bool closed, KyDrawXyz* vertices);

    // Five vertices and eight indices (four lines) pointing along +Y.
    static void buildArrow(float length, float headLength, float halfWidth, KyDrawXyz vertices[5],
                           uint16_t indices[8]);

    // Rings and meridians as a line list: 2·((h − 1)·a + a·h) vertices.
    static int sphereLinesVertexCount(int axis, int height) { return 2 * ((height - 1) * axis + axis * height); }
    static int buildSphereLines(float radius, int axis, int height, KyDrawXyz* vertices);

    // Primitive count the points give for a type: point list n, line list
    // n / 2, line strip n − 1, triangle list n / 3, triangle strip n − 2; 0
    // below the type's minimum or for any other type.
    static uint32_t primitiveCountFor(int type, int points);
};
