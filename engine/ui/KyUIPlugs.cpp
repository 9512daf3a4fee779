/*
 * Adds named input plugs whose handlers write straight into variables of the calling entity. The
 * on and off pairs all go through one helper, which binds a plug to a flag and the value it sets.
 */
#include "KyUIPlugs.h"

#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyUI.h"

namespace {
// "name" sets `flag` to `value`.
void kyUIPlugsAddSwitch(KyScriptComponent& script, const char* name, bool& flag, bool value) {
    // The flag is captured by reference and the value by copy, so the flag must live as long as
    // the plug can fire.
    script.addInputPlug(name, KyParamDecl(), [&flag, value](const KyParams&) {
        flag = value;
        return KyRetVal::none();
    });
}
}  // namespace

void KyUIPlugs::addShowHideAlpha(KyScriptComponent& script, bool& visible, float& alpha) {
    kyUIPlugsAddSwitch(script, "Show", visible, true);
    kyUIPlugsAddSwitch(script, "Hide", visible, false);
    script.addInputPlug("SetAlpha", KyParamDecl(1, KyParams::kFloat), [&alpha](const KyParams& params) {
        // Stored as given, with no clamping; whoever reads alpha has to cope with values outside 0
        // to 1.
        alpha = KyParams::KyAccessor(params).getFloat();
        return KyRetVal::none();
    });
}

void KyUIPlugs::addEnableDisable(KyScriptComponent& script, bool& enabled) {
    kyUIPlugsAddSwitch(script, "Enable", enabled, true);
    kyUIPlugsAddSwitch(script, "Disable", enabled, false);
}

void KyUIPlugs::addFocusShowHide(KyScriptComponent& script, KyEntity& entity, bool& visible) {
    script.addInputPlug("SetFocus", KyParamDecl(), [&entity](const KyParams&) {
        if (KyUI* ui = KyUI::instance()) ui->setFocus(&entity);
        return KyRetVal::none();
    });
    kyUIPlugsAddSwitch(script, "Show", visible, true);
    kyUIPlugsAddSwitch(script, "Hide", visible, false);
}
