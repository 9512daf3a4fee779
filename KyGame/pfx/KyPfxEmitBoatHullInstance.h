#pragma once
// A running hull emitter. Detached (no boat, no outline) until its owner
// attaches; the outline table is built once per attach and the boat is read
// afresh every tick. The particles are in world space whatever the pattern's
// "Space". Main thread.
#include "KyMatrix.h"
#include "KyPfxProcessInstance.h"
#include "KyVector3.h"

#include <cstdint>
#include <memory>

class KyPfxEmitBoatHull;

// The hull outline an owner hands over, in the boat's frame.
struct KyPfxHullShape {
    KyVector3 center;
    float width = 0.0f;
    float length = 0.0f;  // from the centre to the bow
};

// One straight piece of the outline with the ellipse's (unnormalised)
// outward normals at its ends; share = its length over the outline's.
struct KyPfxHullSegment {
    KyVector3 start, end;
    KyVector3 startNormal, endNormal;
    float share = 0.0f;
};

class KyPfxEmitBoatHullInstance final : public KyPfxProcessInstance {
public:
    // Most segments a side of the outline is built with; more read as this.
    static constexpr int kMaxSegmentsPerSide = 1024;

    // What the emitter reads of its boat; the owner outlives the instance.
    class BoatIF {
    public:
        virtual void getTransform(KyMatrix& out) = 0;        // world matrix
        virtual void getLinearVelocity(KyVector3& out) = 0;  // m/s
        virtual bool isInWater() = 0;

    protected:
        ~BoatIF() = default;
    };

    KyPfxEmitBoatHullInstance() = default;

    // Keeps `boat` (not owned) and builds the outline table from `shape` and
    // the definition's segments and angles, replacing any earlier table. An
    // outline without segments, width, length or extent leaves the table
    // empty: the emitter then emits nothing.
    void attachToBoat(BoatIF* boat, const KyPfxHullShape& shape);
    void start() override { m_accumulator = 0.0f; }
    void tick(float dt, bool ui) override;

    // Point and unit outward normal at the fraction x in [0, 1) of the
    // outline, right side first; false with an empty table.
    bool sampleOutline(float x, KyVector3& position, KyVector3& normal) const;

    const KyPfxEmitBoatHull& getEmitter() const;
    BoatIF* getBoat() const { return m_boat; }
    int32_t getSegmentCount() const { return m_segmentCount; }
    const KyPfxHullSegment& getSegment(int32_t i) const { return m_segments[size_t(i)]; }
    float getSpawnAccumulator() const { return m_accumulator; }

private:
    bool cameraInRange(const KyVector3& at) const;

    BoatIF* m_boat = nullptr;
    std::unique_ptr<KyPfxHullSegment[]> m_segments;
    int32_t m_segmentCount = 0;
    float m_accumulator = 0.0f;
};
