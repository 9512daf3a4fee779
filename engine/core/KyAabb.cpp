/*
 * Derives transformed boxes, drawing geometry and a culling sphere from the two corners of a box.
 * The index tables rely on the corner numbering of getCorner and on the vertex order of
 * getFaceVertices, so these must change together.
 */
#include "KyAabb.h"

#include "KyMathUtil.h"

#include <cmath>

namespace {
// Edge list over getCorners: the two corners of a pair differ in exactly one bit, hence in one
// axis.
const uint16_t kEdgeIndices[KyAabb::kEdgeIndexCount] = {0, 1, 1, 3, 3, 2, 2, 0, 0, 4, 1, 5,
                                                        3, 7, 2, 6, 4, 5, 5, 7, 7, 6, 6, 4};

// Face f uses vertices 4f to 4f + 3, split along the diagonal from 4f to 4f + 2.
const uint16_t kTriangleIndices[KyAabb::kTriangleIndexCount] = {
    0,  1,  2,  2,  3,  0,  4,  5,  6,  6,  7,  4,  8,  9,  10, 10, 11, 8,
    12, 13, 14, 14, 15, 12, 16, 17, 18, 18, 19, 16, 20, 21, 22, 22, 23, 20};

struct FaceSpec {
    uint8_t corners[4];
    float normal[3];
};
// Corners run round each face so that both triangles wind counter-clockwise from outside.
const FaceSpec kFaces[6] = {
    {{2, 0, 4, 6}, {-1, 0, 0}}, {{1, 3, 7, 5}, {1, 0, 0}},  {{0, 1, 5, 4}, {0, -1, 0}},
    {{3, 2, 6, 7}, {0, 1, 0}},  {{2, 3, 1, 0}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}},
};
}  // namespace

KyAabb::KyAabb(const KyAabb& box, const KyMatrix& transform) {
    KyVector3 c = transform.transformPoint(box.getCenter());
    KyVector3 e = box.getHalfExtents();
    KyVector3 ext;
    // Absolute values add up the reach of all three axes. Half extents (2, 1, 0) turned 45° about
    // z give about 2.12 in x and y.
    for (int j = 0; j < 3; ++j)
        ext[j] = e.x * std::fabs(transform.m[0][j]) + e.y * std::fabs(transform.m[1][j]) +
                 e.z * std::fabs(transform.m[2][j]);
    min = c - ext;
    max = c + ext;
}

void KyAabb::getCorners(float out[kCornerCount * 3]) const {
    for (int i = 0; i < kCornerCount; ++i) {
        KyVector3 p = getCorner(i);
        out[i * 3 + 0] = p.x;
        out[i * 3 + 1] = p.y;
        out[i * 3 + 2] = p.z;
    }
}

void KyAabb::getFaceVertices(float out[kFaceVertexCount * kFaceVertexFloats]) const {
    float* o = out;
    for (const FaceSpec& face : kFaces) {
        for (uint8_t corner : face.corners) {
            KyVector3 p = getCorner(corner);
            *o++ = p.x;
            *o++ = p.y;
            *o++ = p.z;
            *o++ = face.normal[0];
            *o++ = face.normal[1];
            *o++ = face.normal[2];
        }
    }
}

const uint16_t* KyAabb::getEdgeIndices() { return kEdgeIndices; }
const uint16_t* KyAabb::getTriangleIndices() { return kTriangleIndices; }

float KyAabb::getBoundingSphere(const KyMatrix& transform, KyVector3& centre) const {
    KyVector3 a = transform.transformPoint(min);
    KyVector3 b = transform.transformPoint(max);
    centre = (a + b) * 0.5f;
    return distance(a, b) * 0.5f;
}

bool KyAabb::segmentHitsBoundingSphere(const KyMatrix& transform, const KyVector3& a, const KyVector3& b) const {
    KyVector3 c;
    float r = getBoundingSphere(transform, c);
    // Strict, so a segment that just touches the sphere is no hit.
    return r > KyMathUtil::distPointSegment(c, a, b);
}
