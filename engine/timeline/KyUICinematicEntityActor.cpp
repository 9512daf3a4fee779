/*
 * Binds a UI entity by name on start and copies the layer's position and scale onto it at each
 * advance. Start first reads the element's current placement, so a property that nothing animates
 * writes back the value it was given there. The bound pointer owns one reference, which stop, a
 * restart and destruction all release through unbind.
 */
#include "KyUICinematicEntityActor.h"

#include "KyEntity.h"

namespace {
// Appends a child before descending into it, the order findBelow searches in, so among equal names
// the one listed first is the one that gets bound.
void kyUICinematicListNames(const KyEntity* node, std::vector<std::string>& names) {
    for (const KyEntity* child : node->getChildren()) {
        names.push_back(child->getName());
        kyUICinematicListNames(child, names);
    }
}
}  // namespace

const KyTypeRecord KyUICinematicEntityActor::kTypeRecord{"KyUICinematicEntityActor", &KyUICinematicActor::kTypeRecord};

KyUICinematicEntityActor::KyUICinematicEntityActor() {
    getProperties().add(new KyEntityNameProperty("Entity Name", entityName, this));
}

KyUICinematicEntityActor::~KyUICinematicEntityActor() { unbind(); }

KyEntity* KyUICinematicEntityActor::findBelow(const KyEntity* root, const std::string& name) {
    if (!root) return nullptr;
    for (KyEntity* child : root->getChildren()) {
        if (child->getName() == name) return child;
        if (KyEntity* found = findBelow(child, name)) return found;
    }
    return nullptr;
}

void KyUICinematicEntityActor::onStart() {
    // Releases an element kept from an earlier start and leaves the actor unbound if the search
    // below fails.
    unbind();
    KyEntity* found = findBelow(getRootEntity(), entityName);
    if (!found) return;
    found->addRef();
    m_bound = found;
    const KyTransformComponent* t = found->getTransform();
    const KyVector3 p = t->getLocalPosition();
    const KyVector3& s = t->getLocalScale();
    position = KyVector2(p.x, p.y);
    scale = KyVector2(s.x, s.y);
}

void KyUICinematicEntityActor::onAdvance(float) {
    if (!m_bound) return;
    KyTransformComponent* t = m_bound->getTransform();
    const KyVector3 p = t->getLocalPosition();
    const KyVector3 s = t->getLocalScale();
    t->setLocalPositionScale(KyVector3(position.x, position.y, p.z), KyVector3(scale.x, scale.y, s.z), true);
}

void KyUICinematicEntityActor::onStop() { unbind(); }

// Clearing the pointer makes repeated calls harmless: a stop followed by destruction removes the
// reference once.
void KyUICinematicEntityActor::unbind() {
    if (m_bound) m_bound->removeRef();
    m_bound = nullptr;
}

void KyUICinematicEntityActor::listChoices(std::vector<std::string>& names) const {
    names.clear();
    if (const KyEntity* root = getRootEntity()) kyUICinematicListNames(root, names);
}

int32_t KyUICinematicEntityActor::KyEntityNameProperty::getChoiceCount() const {
    std::vector<std::string> names;
    m_actor->listChoices(names);
    return int32_t(names.size());
}

// The list is rebuilt on each call, so an index is meaningful only while the entity tree stays
// unchanged; one out of range gives an empty string.
std::string KyUICinematicEntityActor::KyEntityNameProperty::getChoice(int32_t index) const {
    std::vector<std::string> names;
    m_actor->listChoices(names);
    return index >= 0 && size_t(index) < names.size() ? names[size_t(index)] : std::string();
}
