#pragma once
// Input plugs that several UI entities share, each writing a member of its
// owner: "Show" and "Hide" (visible), "SetAlpha" (one float) and "Enable"
// and "Disable" (enabled). None takes further parameters or returns a value.
class KyScriptComponent;

class KyUIPlugs {
public:
    static void addShowHideAlpha(KyScriptComponent& script, bool& visible, float& alpha);
    static void addEnableDisable(KyScriptComponent& script, bool& enabled);
};
