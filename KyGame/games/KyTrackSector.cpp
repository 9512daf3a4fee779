/*
 * Turns two waypoint gates into a quad with four inward planes and answers position queries from
 * it. The constructor computes planes, length and widths once; contains, getProgress and overlaps
 * then work from plane distances, while distanceOutside and getClosestLinePoint work on segments.
 * computeTrackDistance chains sectors through their first successors.
 */
#include "KyTrackSector.h"

#include "KyAiWaypointEntity.h"

#include <algorithm>
#include <cmath>

namespace {
KyVector4 trackPlaneThrough(const KyVector3& normal, const KyVector3& point) {
    const KyVector3 n = normal.normalized();
    // With a unit normal and w = -dot(n, point), planeDistance yields signed metres, positive on
    // the side the normal points to.
    return {n, -dot(n, point)};
}

KyVector3 closestOnSegment(const KyVector3& a, const KyVector3& b, const KyVector3& p) {
    const KyVector3 ab = b - a;
    const float len2 = ab.lengthSquared();
    // A zero-length segment would divide by zero, so its single point is the answer.
    if (len2 <= 0.0f) return a;
    return a + ab * std::clamp(dot(p - a, ab) / len2, 0.0f, 1.0f);
}
}  // namespace

KyTrackSector::KyTrackSector(const KyAiWaypointEntity& a, const KyAiWaypointEntity& b, float probability)
    : startLeft(a.getLeftPoint()), startRight(a.getRightPoint()), endLeft(b.getLeftPoint()),
      endRight(b.getRightPoint()), startLinePoint(a.getLinePoint()), endLinePoint(b.getLinePoint()),
      startSpeedHint(a.getSpeedHint()), endSpeedHint(b.getSpeedHint()), branchProbability(probability),
      recoveryAllowed(a.isRecoveryAllowed() && b.isRecoveryAllowed()), startWaypoint(&a) {
    next.reserve(8);
    prev.reserve(8);
    // Forward crossed with leftward gives up; swapping the operands would flip all four planes
    // outwards. The plane normals are perpendicular to up, so height along it does not affect
    // contains.
    const KyVector3 up = cross(endRight - startRight, startLeft - startRight).normalized();
    planes[kStartPlane] = trackPlaneThrough(cross(startLeft - startRight, up), startRight);
    planes[kRightPlane] = trackPlaneThrough(cross(startRight - endRight, up), startRight);
    planes[kLeftPlane] = trackPlaneThrough(cross(endLeft - startLeft, up), endLeft);
    planes[kEndPlane] = trackPlaneThrough(cross(endRight - endLeft, up), endLeft);
    const KyVector3 line = endLinePoint - startLinePoint;
    length = line.length();
    direction = line.normalized();
    startWidth = distance(startLeft, startRight);
    endWidth = distance(endLeft, endRight);
}

bool KyTrackSector::contains(const KyVector3& p) const {
    float smallest = planeDistance(0, p);
    for (int32_t i = 1; i < 4; ++i) smallest = std::min(smallest, planeDistance(i, p));
    return smallest >= 0.0f;
}

float KyTrackSector::getProgress(const KyVector3& p) const {
    const float ds = planeDistance(kStartPlane, p);
    const float de = planeDistance(kEndPlane, p);
    // A point 5 m past the start plane and 15 m before the end plane gives 5 / 20 = 0.25.
    return ds / (ds + de);
}

float KyTrackSector::distanceOutside(const KyVector3& p) const {
    // The inside test ignores height, but the edge distances below are three-dimensional, so
    // height counts once the point is outside.
    if (contains(p)) return 0.0f;
    const KyVector3* edges[4][2] = {
        {&endLeft, &endRight}, {&endRight, &startRight}, {&startRight, &startLeft}, {&startLeft, &endLeft}};
    float best = distance(p, closestOnSegment(*edges[0][0], *edges[0][1], p));
    for (int32_t i = 1; i < 4; ++i) best = std::min(best, distance(p, closestOnSegment(*edges[i][0], *edges[i][1], p)));
    return best;
}

KyVector3 KyTrackSector::getClosestLinePoint(const KyVector3& p) const {
    return closestOnSegment(startLinePoint, endLinePoint, p);
}

float KyTrackSector::getSpeedHint(float t, float fallback) const {
    const float s0 = startSpeedHint > 0.0f ? startSpeedHint : fallback;
    const float s1 = endSpeedHint > 0.0f ? endSpeedHint : fallback;
    return s0 + std::clamp(t, 0.0f, 1.0f) * (s1 - s0);
}

bool KyTrackSector::overlaps(const KyTrackSector& other) const {
    static constexpr int32_t kOrder[4] = {kLeftPlane, kRightPlane, kStartPlane, kEndPlane};
    // True when no corner lies strictly in front of the plane, so a quad that only touches it
    // counts as separated. One such plane from either quad rules out an overlap, which is why both
    // sets are tried.
    auto separates = [](const KyTrackSector& planeOwner, int32_t plane, const KyTrackSector& corners) {
        const KyVector3* pts[4] = {&corners.startLeft, &corners.startRight, &corners.endLeft, &corners.endRight};
        for (const KyVector3* p : pts)
            if (planeOwner.planeDistance(plane, *p) > 0.0f) return false;
        return true;
    };
    for (int32_t plane : kOrder)
        if (separates(*this, plane, other)) return false;
    for (int32_t plane : kOrder)
        if (separates(other, plane, *this)) return false;
    return true;
}

float computeTrackDistance(const KyVector3& position, const KyTrackSector* sector, const KyTrackSector* target,
                           int32_t sectorCount) {
    if (!sector) return 0.0f;
    // In a 40 m sector at progress 0.25, 30 m remain; one 20 m sector before the target makes 50.
    float total = (1.0f - sector->getProgress(position)) * sector->length;
    const KyTrackSector* s = sector->firstNext();
    // A loop that never reaches the target ends after one pass over the graph.
    for (int32_t steps = 0; s && s != target && steps < sectorCount; ++steps) {
        total += s->length;
        s = s->firstNext();
    }
    return total;
}
