#pragma once
// The shapes the waves' debug drawings share, queued through KyGfxUtil's
// immediate drawing: outlines on the 2D map under the current 2D transform
// (which they leave as they found it) and lines in 3D under the camera.
// Main thread; nothing is queued while KyGfxUtil does not exist.
#include "KyColor.h"
#include "KyMatrix.h"
#include "KyVector3.h"

class KyCamera;
struct KyWaterWakeWaveDesc;
struct KyWaterWakeWaveParams;

class KyWaterWaveDebugDraw {
public:
    static constexpr KyColor kOutlineColor{64, 255, 64, 128};
    static constexpr KyColor kRangeColor{192, 192, 192, 255};
    static constexpr KyColor kShapeColor{255, 255, 0, 255};
    static constexpr KyColor kHeldWakeColor{255, 255, 0, 255};
    static constexpr KyColor kReleasedWakeColor{192, 192, 192, 255};

    // The rectangle (-0.5, -0.5, 1, 1) scaled by (sizeX, sizeY), turned by
    // rotationZ about Z and moved to position.xy, in kOutlineColor.
    static void rotatedRectangle2d(const KyVector3& position, float rotationZ, float sizeX, float sizeY);
    // The ellipse inside (-radius, -radius, 2 radius, 2 radius) around
    // position.xy, of `segments` lines.
    static void circle2d(const KyVector3& position, float radius, int segments, const KyColor& color);
    // The ellipse inside (-1, -1, 2, 2) scaled by `scale` around position.xy.
    static void scaledCircle2d(const KyVector3& position, float scale, int segments, const KyColor& color);

    // The camera's view-projection after a translation to position.
    static KyMatrix placedViewProjection(const KyCamera& camera, const KyVector3& position);

    // One wake segment: the centre line from head to tail, the tail's cross
    // line and the two side lines joining the ends of both cross lines;
    // yellow while the emitter holds it (held), light grey after.
    static void wake2d(const KyWaterWakeWaveDesc& desc, const KyWaterWakeWaveParams& head,
                       const KyWaterWakeWaveParams& tail, bool held);
    static void wake3d(const KyWaterWakeWaveDesc& desc, const KyWaterWakeWaveParams& head,
                       const KyWaterWakeWaveParams& tail, bool held, const KyCamera& camera);
};
