#pragma once
// The conventions every wave evaluator follows. A class hands one functor per
// layout to run(); run() picks the loop (layout, filtered or not) once per
// call, never per vertex, and steps through the caller's vertices with the
// caller's stride. Functors read x and y only and add (+=) to the outputs.
#include "KyMatrix.h"
#include "KyWaterMath.h"
#include "KyWaterQuery.h"
#include "KyWaterWave.h"

#include <cmath>
#include <cstdint>

struct KyWaterWaveEval {
    template <typename Vertex, bool Filter, typename Fn>
    static void loop(const KyWaterSurfaceDataParams& p, Fn& fn) {
        auto* bytes = static_cast<uint8_t*>(p.verts);
        for (int32_t i = 0; i < p.vertCount; ++i, bytes += p.stride) {
            if constexpr (Filter)
                if (p.vertSurfaces[i] != p.currentSurface) continue;
            fn(*reinterpret_cast<Vertex*>(bytes));
        }
    }

    // render(KyWaterRenderVertex&), physics(KyWaterPhysicsVertex&).
    template <typename Render, typename Physics>
    static void run(const KyWaterSurfaceDataParams& p, Render&& render, Physics&& physics) {
        const bool filter = p.filterBySurface != 0 && p.vertSurfaces;
        if (p.renderLayout) {
            if (filter) loop<KyWaterRenderVertex, true>(p, render);
            else loop<KyWaterRenderVertex, false>(p, render);
        } else {
            if (filter) loop<KyWaterPhysicsVertex, true>(p, physics);
            else loop<KyWaterPhysicsVertex, false>(p, physics);
        }
    }

    // For a physics-only class: the render layout is left untouched.
    template <typename Physics> static void runPhysics(const KyWaterSurfaceDataParams& p, Physics&& physics) {
        if (p.renderLayout) return;
        if (p.filterBySurface != 0 && p.vertSurfaces) loop<KyWaterPhysicsVertex, true>(p, physics);
        else loop<KyWaterPhysicsVertex, false>(p, physics);
    }

    // Raised-cosine fade of q = |l| in [0, 1) starting at ratio m: 1 up to m,
    // then down to 0 at q = 1. dTdq is the derivative with respect to q.
    struct Fade {
        float value = 1.0f;
        float dTdq = 0.0f;
    };
    static Fade raisedCosine(float q, float m) {
        if (q <= m || m >= 1.0f) return {};
        const float k = 3.1415927f / (1.0f - m);
        const KySinCos sc = fastSinCosCoarse(wrapAngle((q - m) * k));
        return {(1.0f + sc.cos) * 0.5f, -0.5f * sc.sin * k};
    }
    // Linear fade: 1 up to m, then down to 0 at q = 1.
    static float linear(float q, float m) { return q <= m ? 1.0f : (q - 1.0f) / (m - 1.0f); }

    // The frame of a rotated rectangle: W = S(hx, hy, 1) * Rz * T(position),
    // so |lx| < 1 and |ly| < 1 inside. Returns the inverse I.
    static KyMatrix rectangleInverse(const KyVector3& position, float rotationZ, float hx, float hy) {
        KyMatrix w;
        w[0][0] = hx;
        w[1][1] = hy;
        w.rotateZ(rotationZ);
        w[3][0] = position.x;
        w[3][1] = position.y;
        w[3][2] = position.z;
        w.invert();
        return w;
    }
    static float localX(const KyMatrix& inv, float x, float y) { return x * inv[0][0] + y * inv[1][0] + inv[3][0]; }
    static float localY(const KyMatrix& inv, float x, float y) { return x * inv[0][1] + y * inv[1][1] + inv[3][1]; }

    // The frame and bounds of a rectangle wave of full size (sx, sy) spanning
    // z0..z1; answers whether the rectangle is empty (then `inverse` is left
    // as it was and the wave contributes nothing).
    static bool setRectangleWave(KyWaterWave& w, KyMatrix& inverse, const KyVector3& position, float rotationZ,
                                 float sx, float sy, float z0, float z1) {
        const bool empty = !(sx > 0.0f && sy > 0.0f);
        if (!empty) inverse = rectangleInverse(position, rotationZ, sx * 0.5f, sy * 0.5f);
        setRectangleBounds(w, position, rotationZ, sx, sy, z0, z1);
        return empty;
    }

    // Box, centre and radius of a rectangle of full size (sx, sy) turned by
    // rotationZ about position, spanning z0..z1.
    static void setRectangleBounds(KyWaterWave& w, const KyVector3& position, float rotationZ, float sx, float sy,
                                   float z0, float z1) {
        const KySinCos r = fastSinCos(rotationZ);
        const float hx = sx * 0.5f, hy = sy * 0.5f;
        const float ax = hx * r.cos, ay = hx * r.sin, bx = -hy * r.sin, by = hy * r.cos;
        float minX = KyWaterWave::kMax, minY = KyWaterWave::kMax, maxX = -KyWaterWave::kMax, maxY = -KyWaterWave::kMax;
        for (float u : {-1.0f, 1.0f})
            for (float v : {-1.0f, 1.0f}) {
                const float x = position.x + u * ax + v * bx, y = position.y + u * ay + v * by;
                minX = std::fmin(minX, x);
                maxX = std::fmax(maxX, x);
                minY = std::fmin(minY, y);
                maxY = std::fmax(maxY, y);
            }
        w.boundsMin = {minX, minY, z0};
        w.boundsMax = {maxX, maxY, z1};
        w.center = {position.x, position.y};
        w.radius = std::sqrt(hx * hx + hy * hy);
    }
};
