/*
 * Resolves the property name to a live property and manages its binding over a playback. onStart
 * looks the property up and holds it through a weak reference, derived tracks write to it through
 * getBoundProperty, and onStop resets and releases it. The same choice between target entity and
 * layer decides both what can be bound and which names are offered.
 */
#include "KyTimelineBasePropertyTrack.h"

#include "KyEntity.h"
#include "KyHash.h"
#include "KyTimelineLayer.h"

const KyTypeRecord KyTimelineBasePropertyTrack::kTypeRecord{"KyTimelineBasePropertyTrack",
                                                            &KyTimelineTrack::kTypeRecord};

KyTimelineBasePropertyTrack::KyTimelineBasePropertyTrack(int32_t typeCode) : m_typeCode(typeCode) {
    m_properties.add(new KyPropertyNameProperty("Property Name", propertyName, this));
}

// The layer's own list is searched only when there is no target entity; a name missing on the
// entity does not fall back to the layer. A property of another type counts as not found, which
// lets derived tracks rely on the type code.
KyProperty* KyTimelineBasePropertyTrack::findProperty() const {
    KyProperty* found = nullptr;
    if (KyEntity* target = getTargetEntity()) found = target->findProperty(propertyName.c_str());
    else if (KyTimelineLayer* layer = getLayer())
        found = layer->getProperties().findByHash(hashFnv32(propertyName.c_str()));
    return found && found->getType() == m_typeCode ? found : nullptr;
}

void KyTimelineBasePropertyTrack::onStart() {
    m_bound.set(findProperty());
    // Playback begins from the loaded value, whatever was written to the property since.
    if (KyProperty* p = m_bound.get()) p->restoreLoadedValue();
}

// The value must be restored before the reference is cleared, as the binding is the only way back
// to the property.
void KyTimelineBasePropertyTrack::onStop() {
    if (KyProperty* p = m_bound.get()) p->restoreLoadedValue();
    m_bound.set(nullptr);
}

// Entity properties come first under plain names, then those of each component as
// "ShortName/Name", the form propertyName takes for them. Only properties with this track's type
// code are listed.
void KyTimelineBasePropertyTrack::listChoices(std::vector<std::string>& names) const {
    names.clear();
    auto addMatching = [&](const KyProperties& list, const char* prefix) {
        for (int32_t i = 0; i < list.size(); ++i) {
            if (list[i]->getType() != m_typeCode) continue;
            names.push_back(prefix ? std::string(prefix) + "/" + list[i]->getName() : std::string(list[i]->getName()));
        }
    };
    if (const KyEntity* target = getTargetEntity()) {
        addMatching(target->getProperties(), nullptr);
        for (const KyComponent* c : target->getComponents()) addMatching(c->getProperties(), c->getShortName());
    } else if (const KyTimelineLayer* layer = getLayer()) {
        addMatching(layer->getProperties(), nullptr);
    }
}

// The list is rebuilt on each call, so the count follows the present target and its components.
int32_t KyTimelineBasePropertyTrack::KyPropertyNameProperty::getChoiceCount() const {
    std::vector<std::string> names;
    m_track->listChoices(names);
    return int32_t(names.size());
}

// An index outside the fresh list gives an empty string, which covers a list that shrank since
// getChoiceCount.
std::string KyTimelineBasePropertyTrack::KyPropertyNameProperty::getChoice(int32_t index) const {
    std::vector<std::string> names;
    m_track->listChoices(names);
    return index >= 0 && size_t(index) < names.size() ? names[size_t(index)] : std::string();
}
