#pragma once
// Input plugs that several UI entities share, each writing a member of its
// owner: "Show" and "Hide" (visible), "SetAlpha" (one float) and "Enable"
// and "Disable" (enabled), "SetFocus" (the UI focus to the entity). None
// takes further parameters or returns a value.
class KyEntity;
class KyScriptComponent;

class KyUIPlugs {
public:
    static void addShowHideAlpha(KyScriptComponent& script, bool& visible, float& alpha);
    static void addEnableDisable(KyScriptComponent& script, bool& enabled);
    // "SetFocus", "Show" and "Hide", in that order.
    static void addFocusShowHide(KyScriptComponent& script, KyEntity& entity, bool& visible);
};
