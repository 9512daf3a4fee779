/*
 * Shows the physics world's debug lines: drawer switches chosen by name or by key make the
 * dynamics service's drawer fill one shared line collector, which the views then draw. Names go
 * through parseSwitches() first, install() takes the full names it yields, and uninstall() does
 * nothing unless install() has run.
 */
#include "KyAppPhysicsViews.h"

#include "KyDynamics.h"
#include "KyGameGfxComposer.h"
#include "KyLog.h"

#include <algorithm>

namespace {
constexpr const char* kSwitchPrefix = "KyDynamics/";

KyDynamicsDebugDrawer* physicsDebugDrawer() {
    KyDynamics* dynamics = KyDynamics::instance();
    return dynamics ? dynamics->getDebugDrawer() : nullptr;
}
}  // namespace

KyAppPhysicsViews& KyAppPhysicsViews::current() {
    static KyAppPhysicsViews views;
    return views;
}

// Checks against a drawer made on the spot, so names can be tested before the dynamics service
// exists. "DrawAabb,,Foo" stores "KyDynamics/DrawAabb", skips the empty piece and, if no switch is
// called Foo, returns false with "Foo" in `bad`. Names accepted before the bad one stay in
// `names`.
bool KyAppPhysicsViews::parseSwitches(const std::string& list, std::vector<std::string>& names, std::string& bad) {
    names.clear();
    const KyDynamicsDebugDrawer reference;
    const auto& switches = reference.getSwitches();
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string full = kSwitchPrefix + list.substr(start, comma - start);
        const bool empty = comma == start;
        start = comma + 1;
        if (empty) continue;
        if (std::none_of(switches.begin(), switches.end(), [&](const auto& s) { return full == s.name; })) {
            bad = full.substr(std::char_traits<char>::length(kSwitchPrefix));
            return false;
        }
        names.push_back(full);
    }
    return true;
}

void KyAppPhysicsViews::install(const std::vector<std::string>& switches, bool collisionView) {
    if (KyDynamicsDebugDrawer* drawer = physicsDebugDrawer()) {
        drawer->setLineSink(&m_lines);
        for (const std::string& name : switches) drawer->setSwitch(name.c_str(), true);
    }
    if (KyKeyboard* keyboard = KyKeyboard::instance()) keyboard->addCallback(this, true);
    if (collisionView)
        if (KyGameGfxComposer* composer = KyGameGfxComposer::instance()) composer->drawCollision = true;
    m_installed = true;
}

void KyAppPhysicsViews::uninstall() {
    if (!m_installed) return;
    m_installed = false;
    // Without this the drawer would go on feeding the collector that is emptied below.
    if (KyDynamicsDebugDrawer* drawer = physicsDebugDrawer()) drawer->setLineSink(nullptr);
    if (KyKeyboard* keyboard = KyKeyboard::instance()) keyboard->removeCallback(this);
    m_lines.clear();
}

void KyAppPhysicsViews::onKeyPressed(int32_t key) {
    KyDynamicsDebugDrawer* drawer = key == kWireframeKey ? physicsDebugDrawer() : nullptr;
    if (!drawer) return;
    bool on = true;
    // The state is read from the switch itself, so a wireframe that install() turned on goes off
    // at the first press.
    for (const auto& s : drawer->getSwitches())
        if (s.bit == btIDebugDraw::DBG_DrawWireframe) on = !s.enabled;
    drawer->setSwitch("KyDynamics/DrawWireframe", on);
    kyLog("physics views: wireframe %s\n", on ? "on" : "off");
}
