#pragma once
// The physics library's debug drawing of the world, switched on item by item
// (wireframes, bounding boxes, contact points, constraints...). The lines
// go to a KyDynamicsLineSink that the wiring step connects to the immediate
// 3D drawing; without one they are dropped. The debug mode changes only in
// "DynamicsSync" (updateDebugMode), after the step has been joined.
#include "KyColor.h"
#include "KyVector3.h"

#include <btBulletDynamicsCommon.h>

#include <vector>

// Where debug lines go (main thread, while the world draws itself).
class KyDynamicsLineSink {
public:
    virtual ~KyDynamicsLineSink() = default;
    virtual void drawLine(const KyVector3& from, const KyVector3& to, const KyColor& color) = 0;
    // Each debug-draw pass starts here, also one that draws nothing.
    virtual void beginLines() {}
};

class KyDynamicsDebugDrawer final : public btIDebugDraw {
public:
    struct KySwitch {
        const char* name;  // development-menu item
        int bit;           // the library's debug-draw mode bit
        bool enabled = false;
    };

    KyDynamicsDebugDrawer();

    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
    void drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB, btScalar distance, int lifeTime,
                          const btVector3& color) override;
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { m_debugMode = mode; }
    int getDebugMode() const override { return m_debugMode; }

    // Debug mode = the bits of every enabled switch.
    void updateDebugMode();
    // The development menu is a stub here, so callers (and tests) set the
    // switches directly. False for an unknown name.
    bool setSwitch(const char* name, bool enabled);
    const std::vector<KySwitch>& getSwitches() const { return m_switches; }

    // The debug-draw handler: nothing with mode 0 (no wait); otherwise waits
    // for the step and lets `world` draw itself through this drawer.
    void drawWorld(btCollisionWorld& world, void (*waitForStep)(void*), void* context);

    void setLineSink(KyDynamicsLineSink* sink) { m_sink = sink; }
    bool isDrawing() const { return m_drawing; }

private:
    int m_debugMode = 0;
    std::vector<KySwitch> m_switches;
    bool m_drawing = false;
    KyDynamicsLineSink* m_sink = nullptr;
};
