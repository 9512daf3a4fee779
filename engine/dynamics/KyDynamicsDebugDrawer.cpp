/*
 * Turns named switches into Bullet's debug-draw mode and forwards the lines Bullet draws to a
 * sink. A switch change takes effect only once updateDebugMode has rebuilt the mode. drawWorld
 * then installs this drawer in the world for one pass, and points and colours are converted on
 * their way to the sink.
 */
#include "KyDynamicsDebugDrawer.h"

#include <algorithm>
#include <cstring>

namespace {
KyColor debugDrawerColor(const btVector3& c) {
    // Clamping comes first because converting an out-of-range float to uint8_t is undefined.
    // Adding 0.5 rounds to the nearest value, so 0.5 becomes 127.5 + 0.5 = 128.
    auto byte = [](btScalar v) { return uint8_t(std::clamp(v, btScalar(0), btScalar(1)) * 255.0f + 0.5f); };
    return KyColor(byte(c.x()), byte(c.y()), byte(c.z()), 255);
}
KyVector3 debugDrawerPoint(const btVector3& v) { return KyVector3(v.x(), v.y(), v.z()); }
}  // namespace

KyDynamicsDebugDrawer::KyDynamicsDebugDrawer()
    : m_switches{{"KyDynamics/DrawWireframe", 1},          {"KyDynamics/DrawAabb", 2},
                 {"KyDynamics/DrawFeaturesText", 4},       {"KyDynamics/DrawContactPoints", 8},
                 {"KyDynamics/NoDeactivation", 16},        {"KyDynamics/NoHelpText", 32},
                 {"KyDynamics/DrawText", 64},              {"KyDynamics/ProfileTimings", 128},
                 {"KyDynamics/EnableSatComparison", 256},  {"KyDynamics/DisableBulletLCP", 512},
                 {"KyDynamics/EnableCCD", 1024},           {"KyDynamics/DrawConstraints", 2048},
                 {"KyDynamics/DrawConstraintLimits", 4096}, {"KyDynamics/FastWireframe", 8192}} {}

void KyDynamicsDebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3& color) {
    if (m_drawing && m_sink) m_sink->drawLine(debugDrawerPoint(from), debugDrawerPoint(to), debugDrawerColor(color));
}

void KyDynamicsDebugDrawer::drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB, btScalar distance,
                                             int lifeTime, const btVector3& color) {
    if (!m_drawing || !(m_debugMode & DBG_DrawContactPoints)) return;
    drawLine(pointOnB, pointOnB + normalOnB * distance, color);
    char text[16];
    std::snprintf(text, sizeof(text), " %d", lifeTime);
    draw3dText(pointOnB, text);
}

void KyDynamicsDebugDrawer::updateDebugMode() {
    int mode = 0;
    for (const KySwitch& s : m_switches)
        if (s.enabled) mode |= s.bit;
    // Built up from 0, so a disabled item loses its bit: wireframe (1) with contact points (8)
    // gives 9, and 8 once wireframe is off.
    setDebugMode(mode);
}

bool KyDynamicsDebugDrawer::setSwitch(const char* name, bool enabled) {
    for (KySwitch& s : m_switches)
        if (std::strcmp(s.name, name) == 0) {
            s.enabled = enabled;
            return true;
        }
    return false;
}

void KyDynamicsDebugDrawer::drawWorld(btCollisionWorld& world, void (*waitForStep)(void*), void* context) {
    // Comes before the mode check so that the sink can drop its old lines even when nothing is
    // drawn any more.
    if (m_sink) m_sink->beginLines();
    if (m_debugMode == 0) return;
    if (waitForStep) waitForStep(context);
    btIDebugDraw* previous = world.getDebugDrawer();
    world.setDebugDrawer(this);
    // Opens the gate that drawLine checks; lines sent outside this pass are dropped.
    m_drawing = true;
    world.debugDrawWorld();
    m_drawing = false;
    world.setDebugDrawer(previous);
}
