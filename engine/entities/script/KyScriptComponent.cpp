/*
 * Holds an entity's plugs and references and links them to those of other entities. The lists must
 * be filled before onLoad runs, because loading visits just the plugs and references already
 * declared. onCaptureDefaults then marks how many reference connections exist and where the
 * component sits, and onSave compares against those marks to write later changes. Firing goes by
 * name through getPlug to the plug's own execute. References of other components that target this
 * one are listed separately, and the destructor disconnects them.
 */
#include "KyScriptComponent.h"

#include "KyBasicProperty.h"
#include "KyDataUtil.h"
#include "KyEntity.h"
#include "KyFastContainer.h"
#include "KyJsonContainer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

const KyTypeRecord KyScriptComponent::kTypeRecord{"KyScriptComponent", &KyComponent::kTypeRecord};

KyScriptComponent::KyScriptComponent(KyEntity* owner, int32_t width, bool enabled)
    : KyComponent(owner), m_enabled(enabled), m_width(width) {
    m_properties.add(new KyBasicProperty<bool, KyProperty::kBool>("Enable", m_enabled));
    m_properties.add(new KyBasicProperty<bool, KyProperty::kBool>("Script Trace", m_scriptTrace));
    m_properties.add(new KyBasicProperty<int, KyProperty::kInt>("Width", m_width));
}

KyScriptComponent::~KyScriptComponent() {
    // The list is swapped out before anything is released, so a lookup made while plugs are being
    // destroyed finds an empty list instead of dangling pointers. The references below are handled
    // the same way.
    std::vector<KyScriptPlug*> plugs;
    plugs.swap(m_plugs);
    for (KyScriptPlug* plug : plugs) plug->removeRef();
    std::vector<KyScriptRef*> refs;
    refs.swap(m_refs);
    for (KyScriptRef* ref : refs) ref->removeRef();
    // The front is read afresh each round because disconnect may change this list.
    while (!m_refConnections.empty()) {
        KyScriptRef* ref = m_refConnections.front();
        ref->disconnect();
        // A reference that no longer names this component as its target
        // must not keep the loop going.
        if (!m_refConnections.empty() && m_refConnections.front() == ref) m_refConnections.erase(m_refConnections.begin());
    }
}

// Setting the owner gives the plug its way back to the entity, which its load and save need. Names
// are not checked for duplicates: getPlug returns the first match, so a later plug of the same
// name can't be reached by name.
KyScriptPlug* KyScriptComponent::addPlug(KyScriptPlug* plug) {
    if (!plug) return nullptr;
    plug->setOwner(this);
    m_plugs.push_back(plug);
    return plug;
}

void KyScriptComponent::removePlug(KyScriptPlug* plug) {
    auto it = std::find(m_plugs.begin(), m_plugs.end(), plug);
    if (it == m_plugs.end()) return;
    // Erased before the release, since removeRef may destroy the plug and the list must not keep
    // its pointer.
    m_plugs.erase(it);
    plug->removeRef();
}

KyScriptRef* KyScriptComponent::addRef(KyScriptRef* ref) {
    // Null is never stored, so the loops over m_refs can dereference without a check.
    if (ref) m_refs.push_back(ref);
    return ref;
}

KyScriptInputPlug* KyScriptComponent::addInputPlug(const char* name, const KyParamDecl& params,
                                                   KyScriptInputPlug::Handler handler, int32_t returnType) {
    KyScriptInputPlug* plug = new KyScriptInputPlug(name, returnType, params);
    plug->setHandler(std::move(handler));
    addPlug(plug);
    return plug;
}

KyScriptOutputPlug* KyScriptComponent::addOutputPlug(const char* name, const KyParamDecl& params,
                                                     int32_t returnType) {
    KyScriptOutputPlug* plug = new KyScriptOutputPlug(name, returnType, params);
    addPlug(plug);
    return plug;
}

KyScriptPlug* KyScriptComponent::getPlug(const char* name) const {
    if (!name) return nullptr;
    for (KyScriptPlug* plug : m_plugs)
        if (plug->getName() == name) return plug;
    return nullptr;
}

KyScriptRef* KyScriptComponent::getRef(const char* name) const {
    if (!name) return nullptr;
    for (KyScriptRef* ref : m_refs)
        if (std::strcmp(ref->getName(), name) == 0) return ref;
    return nullptr;
}

KyRetVal KyScriptComponent::fire(const char* name, const KyParams& params) const {
    KyScriptPlug* plug = getPlug(name);
    return plug ? plug->execute(params) : KyRetVal::none();
}

void KyScriptComponent::addRefConnection(KyScriptRef* ref) { m_refConnections.push_back(ref); }

// Erases the first match only; addRefConnection does not filter duplicates, so a reference added
// twice needs two removals.
void KyScriptComponent::removeRefConnection(KyScriptRef* ref) {
    auto it = std::find(m_refConnections.begin(), m_refConnections.end(), ref);
    if (it != m_refConnections.end()) m_refConnections.erase(it);
}

void KyScriptComponent::onLoad(const KyFastContainer& data) {
    // Read into a local so that m_width keeps its constructor value when the data has no usable
    // width.
    int width = 0;
    if (data["Width"].getValue(width)) m_width = width;
    data["Position"].getValue(m_position);

    const KyFastContainer plugs = data["Plugs"];
    for (size_t i = 0; i < m_plugs.size(); ++i) m_plugs[i]->load(plugs);

    const KyFastContainer refs = data["Refs"];
    for (size_t i = 0; i < m_refs.size(); ++i) m_refs[i]->load(refs);

    // These links are stored from the target's side: each element names the entity that holds the
    // reference and the reference itself. The connection is therefore made on the holder's
    // reference, with this component passed as the target. A component without an owner skips the
    // loop.
    const KyEntity* self = getOwner();
    const KyFastContainer refConnections = data["RefConnections"];
    const int count = refConnections.size();
    for (int i = 0; self && i < count; ++i) {
        const KyFastContainer element = refConnections[i];
        const KyEntity* holder = self->findEntity(element["EntityName"].asCString());
        if (!holder) continue;
        KyScriptComponent* holderScript = holder->getComponent<KyScriptComponent>();
        if (!holderScript) continue;
        KyScriptRef* ref = holderScript->getRef(element["RefName"].asCString());
        if (ref && ref->canConnectTo(self)) ref->connectTo(this);
    }
}

void KyScriptComponent::onCaptureDefaults() {
    for (KyScriptPlug* plug : m_plugs) plug->captureDefaults();
    for (KyScriptRef* ref : m_refs) ref->captureDefaults();
    // New connections are appended, so this count doubles as the index of the first one made
    // afterwards.
    m_capturedRefConnectionCount = int32_t(m_refConnections.size());
    m_capturedPosition = m_position;
}

void KyScriptComponent::onSave(KyJsonContainer& data) const {
    const float dx = m_position.x - m_capturedPosition.x;
    const float dy = m_position.y - m_capturedPosition.y;
    // The straight-line distance from the captured position decides: a move by (3, 4) gives 5 and
    // is written, an untouched position gives 0 and is left out.
    if (std::sqrt(dx * dx + dy * dy) > FLT_EPSILON) KyDataUtil::putValue(data["Position"], m_position);

    if (!m_plugs.empty()) {
        KyJsonContainer& plugs = data["Plugs"];
        for (const KyScriptPlug* plug : m_plugs) plug->save(plugs);
    }
    if (!m_refs.empty()) {
        KyJsonContainer& refs = data["Refs"];
        for (const KyScriptRef* ref : m_refs) ref->save(refs);
    }
    if (!m_refConnections.empty()) {
        KyJsonContainer& refConnections = data["RefConnections"];
        // With 2 connections captured and 3 present, only index 2 is written. The max keeps a
        // negative count from turning into a huge size_t.
        for (size_t i = size_t(std::max(m_capturedRefConnectionCount, 0)); i < m_refConnections.size(); ++i) {
            const KyScriptRef* ref = m_refConnections[i];
            // A reference without an owner is still written, with an empty entity name.
            const KyEntity* holder = ref->getOwner() ? ref->getOwner()->getOwner() : nullptr;
            KyJsonContainer& element = refConnections.append();
            element["EntityName"].putValue(holder ? holder->getLongName() : std::string());
            element["RefName"].putValue(ref->getName());
        }
    }
}
