#pragma once
// The development views of the physics world: --physics-debug= turns drawer
// switches on (their names without the "KyDynamics/" prefix), F9 turns the
// wireframe on and off, and the world's debug lines are drawn into every
// normal view of the frame composer; --collision-view shows the collision
// view in place of the scene. Main thread only.
#include "KyDynamicsDebugLines.h"
#include "KyKeyboard.h"

#include <cstdint>
#include <string>
#include <vector>

struct KyGfxDrawParams;

class KyAppPhysicsViews final : public KyKeyboard::Callback {
public:
    static constexpr int32_t kWireframeKey = 77;  // F9

    static KyAppPhysicsViews& current();

    // "DrawWireframe,DrawAabb" into full switch names; false, with the first
    // name that is no switch in `bad`, otherwise. Empty names are skipped.
    static bool parseSwitches(const std::string& list, std::vector<std::string>& names, std::string& bad);

    // Connects the lines to the dynamics service's drawer and the F9 key,
    // and turns on the switches and the collision view asked for.
    void install(const std::vector<std::string>& switches, bool collisionView);
    void uninstall();
    // The composer's per-view hook.
    void drawView(const KyGfxDrawParams& params) const { m_lines.drawView(params); }
    const KyDynamicsDebugLines& getLines() const { return m_lines; }

    void onKeyPressed(int32_t key) override;
    void onKeyReleased(int32_t) override {}

private:
    KyDynamicsDebugLines m_lines;
    bool m_installed = false;
};
