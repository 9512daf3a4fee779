#pragma once
// One step of the course between two consecutive waypoints A (start) and B
// (end): a quad bounded by A's gate, B's gate and the two side edges,
// unrolled per lap. Built and owned by the track manager; everything else
// only reads it. The four planes' normals point into the quad (left on each
// gate's -X side, Z up).
#include "KyArray.h"
#include "KyVector3.h"
#include "KyVector4.h"

#include <cfloat>
#include <cstdint>

class KyAiWaypointEntity;

class KyTrackSector {
public:
    enum Plane : int32_t { kStartPlane = 0, kRightPlane = 1, kLeftPlane = 2, kEndPlane = 3 };

    // Fills the geometry from A's and B's gates; id, lap and checkpointIndex
    // stay -1 and both distances FLT_MAX until the graph build sets them.
    KyTrackSector(const KyAiWaypointEntity& a, const KyAiWaypointEntity& b, float branchProbability);

    // The smallest plane distance is >= 0.
    bool contains(const KyVector3& p) const;
    // 0 on the start line, 1 on the end line, outside [0, 1] before or beyond.
    float getProgress(const KyVector3& p) const;
    // 0 inside; else the distance to the nearest of the four edges.
    float distanceOutside(const KyVector3& p) const;
    KyVector3 getLinePoint(float t) const { return startLinePoint + (endLinePoint - startLinePoint) * t; }
    KyVector3 getClosestLinePoint(const KyVector3& p) const;
    // Interpolated hint in m/s; a gate without a hint (<= 0) reads as fallback.
    float getSpeedHint(float t, float fallback) const;
    bool overlaps(const KyTrackSector& other) const;

    float planeDistance(int32_t plane, const KyVector3& p) const {
        return planes[plane].x * p.x + planes[plane].y * p.y + planes[plane].z * p.z + planes[plane].w;
    }

    KyVector3 startLeft, startRight;
    KyVector3 endLeft, endRight;
    KyVector4 planes[4];
    KyVector3 startLinePoint, endLinePoint;
    KyVector3 direction;
    float length = 0.0f;
    float startSpeedHint = 0.0f, endSpeedHint = 0.0f;
    float distanceToEnd = FLT_MAX;
    float startWidth = 0.0f, endWidth = 0.0f;
    float branchProbability = 0.0f;
    bool recoveryAllowed = true;
    int32_t id = -1;
    int32_t checkpointIndex = -1;
    float checkpointWidth = 0.0f, checkpointHeight = 0.0f;
    const KyAiWaypointEntity* startWaypoint = nullptr;  // not owned
    KyArray<KyTrackSector*> next;                       // not owned
    KyArray<KyTrackSector*> prev;                       // not owned
    int32_t lap = -1;
    float startDistance = FLT_MAX;

    bool isCheckpoint() const { return checkpointWidth > 0.0f && checkpointHeight > 0.0f; }
    KyTrackSector* firstNext() const { return next.size() > 0 ? next[0] : nullptr; }
};

// Metres from the position to the start of `target` along first successors:
// the rest of `sector` plus every whole sector in between. 0 when sector is
// null. The walk ends after as many steps as `sectorCount` allows, so a loop
// that never reaches the target ends.
float computeTrackDistance(const KyVector3& position, const KyTrackSector* sector, const KyTrackSector* target,
                           int32_t sectorCount);
