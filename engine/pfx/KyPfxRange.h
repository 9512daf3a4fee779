#pragma once
// A Min/Max pair of a particle property and the draws that sample it from the
// engine's one global generator: min + (max - min) r with r a fresh draw in
// [0, 1), one draw per value. A colour pair takes one draw for all four
// channels, read as byte / 255.
#include "KyColor.h"
#include "KyMatrix.h"
#include "KyPfxGeomParticle.h"
#include "KyPfxQuadParticle.h"
#include "KyProperties.h"
#include "KyRand.h"
#include "KyVector3.h"
#include "KyVector4.h"

struct KyPfxRange {
    float min;
    float max;

    float draw() const { return lerp(min, max, KyRand::global().rand()); }

    // Adds the pair as two properties of class P (a float property).
    template <typename P>
    static void addProperties(KyProperties& properties, const char* minName, const char* maxName, KyPfxRange& range) {
        properties.add(new P(minName, range.min));
        properties.add(new P(maxName, range.max));
    }

    static float lerp(float a, float b, float r) { return a + (b - a) * r; }
    // One draw for the four channels.
    static KyVector4 drawColor(const KyColor& a, const KyColor& b) {
        const float r = KyRand::global().rand();
        constexpr float k = 1.0f / 255.0f;
        return {lerp(a.r * k, b.r * k, r), lerp(a.g * k, b.g * k, r), lerp(a.b * k, b.b * k, r),
                lerp(a.a * k, b.a * k, r)};
    }
    // One draw per axis, x first.
    static KyVector3 drawVector(const KyVector3& a, const KyVector3& b) {
        KyVector3 v;
        v.x = lerp(a.x, b.x, KyRand::global().rand());
        v.y = lerp(a.y, b.y, KyRand::global().rand());
        v.z = lerp(a.z, b.z, KyRand::global().rand());
        return v;
    }
};

// What every emitter draws for a new particle: the lifespan, colour, scale,
// position and velocity ranges (boxes in the system instance's own frame),
// whether it lands on the water surface, and the camera distance within
// which it emits at all.
struct KyPfxEmitRanges {
    KyPfxRange lifespan{1.0f, 1.0f};
    KyColor minColor{255, 255, 255, 255};
    KyColor maxColor{255, 255, 255, 255};
    KyPfxRange scale{1.0f, 1.0f};
    KyVector3 minPosition{0.0f, 0.0f, 0.0f};
    KyVector3 maxPosition{0.0f, 0.0f, 0.0f};
    KyVector3 minVelocity{0.0f, 0.0f, 5.0f};
    KyVector3 maxVelocity{0.0f, 0.0f, 5.0f};
    bool spawnAtWaterSurface = false;
    float spawnDistance = 500.0f;  // metres from the nearest viewport camera

    // "Min Lifespan" ... "Spawn Distance", in that order.
    void addProperties(KyProperties& properties);
};

// The quad particle's six extras in their drawing order: rotation, angular
// velocity, world scale Z, directional stretch, tile offsets U and V.
struct KyPfxQuadExtras {
    KyPfxRange ranges[6] = {{0.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};

    // The twelve "Min …" / "Max …" properties, angles in degrees in data.
    void addProperties(KyProperties& properties);
    // One draw each, in the order above.
    void draw(KyPfxQuadParticle& p) const {
        p.rotation = ranges[0].draw();
        p.angularVelocity = ranges[1].draw();
        p.worldScaleZ = ranges[2].draw();
        p.directionalStretch = ranges[3].draw();
        p.tileOffsetU = ranges[4].draw();
        p.tileOffsetV = ranges[5].draw();
    }
};

// The geometry particle's extras: Euler rotation and angular velocity
// ranges, one draw per axis, x first, rotation first.
struct KyPfxRotationExtras {
    KyVector3 minRotation, maxRotation;
    KyVector3 minAngularVelocity, maxAngularVelocity;

    // "Min Rotation", "Max Rotation", "Min Angular Velocity", "Max Angular
    // Velocity": degrees (per second) in data.
    void addProperties(KyProperties& properties);
    // In "World" space the drawn rotation is followed by the system's
    // orientation; the angular velocity stays in the particle's own frame.
    void draw(KyPfxGeomParticle& p, bool world, const KyMatrix& system) const;
};
