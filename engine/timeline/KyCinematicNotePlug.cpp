/*
 * Fires a script plug by name on an entity that the subclass supplies, and lists the plugs that
 * can be chosen for it. Firing and listing each ask getTargetEntity afresh, so both follow a
 * change of binding.
 */
#include "KyCinematicNotePlug.h"

#include "KyEntity.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyCinematicNotePlug::kTypeRecord{"KyCinematicNotePlug", &KyTimelineNoteKey::kTypeRecord};

KyCinematicNotePlug::KyCinematicNotePlug() {
    m_properties.add(new KyPlugNameProperty("Plug Name", plugName, this));
}

// The pointer refers to plugName's own buffer and goes stale when that string changes.
const char* KyCinematicNotePlug::getDisplayName() const { return plugName.empty() ? "???" : plugName.c_str(); }

void KyCinematicNotePlug::fire() {
    KyEntity* target = getTargetEntity();
    if (!target) return;
    KyScriptComponent* script = target->getComponent<KyScriptComponent>();
    if (!script) return;
    if (KyScriptPlug* plug = script->findPlug(plugName)) plug->execute(KyParams());
}

void KyCinematicNotePlug::listPlugChoices(std::vector<std::string>& names) const {
    // Cleared before the early return, so no target or script means an empty list.
    names.clear();
    const KyEntity* target = getTargetEntity();
    const KyScriptComponent* script = target ? target->getComponent<KyScriptComponent>() : nullptr;
    if (!script) return;
    for (const KyScriptPlug* plug : script->getPlugs())
        if (plug->isInput() && plug->getParamDecl().count == 0) names.push_back(plug->getName());
}

int32_t KyCinematicNotePlug::KyPlugNameProperty::getChoiceCount() const {
    std::vector<std::string> names;
    m_key->listPlugChoices(names);
    return int32_t(names.size());
}

std::string KyCinematicNotePlug::KyPlugNameProperty::getChoice(int32_t index) const {
    std::vector<std::string> names;
    m_key->listPlugChoices(names);
    // An index out of range gives an empty string: with two names, -1 and 2 both do.
    return index >= 0 && size_t(index) < names.size() ? names[size_t(index)] : std::string();
}
