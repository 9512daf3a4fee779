/*
 * Keeps the links between plugs, each recorded in the lists of both ends. connect asks canConnect
 * first and then appends to both lists; disconnect and the destructor clear both sides, so neither
 * end is left with a pointer to the other. load finds peers through their entity's script
 * component and goes through the same connect, while save writes the links added since
 * captureDefaults.
 */
#include "KyScriptPlug.h"

#include "KyEntity.h"
#include "KyFastContainer.h"
#include "KyJsonContainer.h"
#include "KyScriptComponent.h"

#include <algorithm>
#include <cstring>

KyScriptPlug::KyScriptPlug(const char* name, int32_t returnType, const KyParamDecl& params)
    : m_name(name ? name : ""), m_returnType(returnType), m_params(params) {
    // canConnect indexes the types array up to this count, so it is clamped to 0..kMaxParams.
    if (m_params.count < 0) m_params.count = 0;
    if (m_params.count > KyParamDecl::kMaxParams) m_params.count = KyParamDecl::kMaxParams;
}

// Each round removes this plug from the peer and the peer from this list, so the list shrinks
// until it is empty.
KyScriptPlug::~KyScriptPlug() {
    while (!m_connections.empty()) {
        KyScriptPlug* peer = m_connections.front();
        peer->removeConnection(this);
        removeConnection(peer);
    }
}

bool KyScriptPlug::isConnectedTo(const KyScriptPlug* other) const {
    return std::find(m_connections.begin(), m_connections.end(), other) != m_connections.end();
}

bool KyScriptPlug::removeConnection(const KyScriptPlug* other) {
    auto it = std::find(m_connections.begin(), m_connections.end(), other);
    if (it == m_connections.end()) return false;
    m_connections.erase(it);
    return true;
}

bool KyScriptPlug::canConnect(const KyScriptPlug* other) const {
    if (!other || other == this || isInput() == other->isInput()) return false;
    // Sorts the pair into output and input so that the rules below are written once, whichever
    // plug was asked.
    const KyScriptPlug* output = isInput() ? other : this;
    const KyScriptPlug* input = isInput() ? this : other;
    // A query has a single answer, so the types must match and the output must still be free. For
    // an output without a return type, the input's own return type is not looked at.
    if (output->m_returnType != kReturnNone) {
        if (input->m_returnType != output->m_returnType) return false;
        if (!output->m_connections.empty()) return false;
    }
    // The input may declare fewer parameters but not different ones: an output declaring (A, B)
    // accepts an input declaring (A), and refuses (B) because index 0 differs.
    if (input->m_params.count > output->m_params.count) return false;
    for (int32_t i = 0; i < input->m_params.count; ++i)
        if (input->m_params.types[i] != output->m_params.types[i]) return false;
    return !input->isConnectedTo(output) && !output->isConnectedTo(input);
}

void KyScriptPlug::connect(KyScriptPlug* other) {
    if (!canConnect(other)) return;
    m_connections.push_back(other);
    other->m_connections.push_back(this);
}

void KyScriptPlug::disconnect(KyScriptPlug* other) {
    if (!other) return;
    // Removes one entry per side each round and stops once either side has none left. For a normal
    // link the first round removes both entries and the second finds nothing.
    for (;;) {
        const bool a = removeConnection(other);
        const bool b = other->removeConnection(this);
        if (!a || !b) break;
    }
}

void KyScriptPlug::load(const KyFastContainer& plugs) {
    if (!m_owner || !m_owner->getOwner()) return;
    const KyEntity* self = m_owner->getOwner();
    const KyFastContainer connections = plugs[m_name.c_str()]["Connections"];
    const int count = connections.size();
    for (int i = 0; i < count; ++i) {
        const KyFastContainer element = connections[i];
        const KyEntity* peerEntity = self->findEntity(element["EntityName"].asCString());
        if (!peerEntity) continue;
        KyScriptComponent* peerScript = peerEntity->getComponent<KyScriptComponent>();
        if (!peerScript) continue;
        // A link listed in the data of both its plugs is made once: the second attempt is refused
        // by canConnect as already connected.
        if (KyScriptPlug* peer = peerScript->getPlug(element["PlugName"].asCString())) connect(peer);
    }
}

namespace {
struct SavedConnection {
    std::string entityName;
    std::string plugName;
};

// Byte-wise, as unsigned characters.
bool lessBytes(const std::string& a, const std::string& b) {
    // Compares the shared length first; on a tie the shorter string comes first, so "Door" sorts
    // before "Door2".
    const size_t n = std::min(a.size(), b.size());
    const int c = std::memcmp(a.data(), b.data(), n);
    return c != 0 ? c < 0 : a.size() < b.size();
}

bool connectionBefore(const SavedConnection& a, const SavedConnection& b) {
    if (a.entityName != b.entityName) return lessBytes(a.entityName, b.entityName);
    return lessBytes(a.plugName, b.plugName);
}
}  // namespace

void KyScriptPlug::save(KyJsonContainer& plugs) const {
    if (m_connections.empty()) return;
    KyJsonContainer& connections = plugs[m_name]["Connections"];
    std::vector<SavedConnection> saved;
    // Starts at the captured count, so links present at capture time are not written.
    for (size_t i = size_t(std::max(m_capturedConnectionCount, 0)); i < m_connections.size(); ++i) {
        const KyScriptPlug* peer = m_connections[i];
        const KyEntity* peerEntity = peer->m_owner ? peer->m_owner->getOwner() : nullptr;
        saved.push_back({peerEntity ? peerEntity->getLongName() : std::string(), peer->m_name});
    }
    // Sorts the copies, not m_connections, whose order decides the order in which an output fires
    // its inputs. The written order thus doesn't depend on when links were made.
    std::sort(saved.begin(), saved.end(), connectionBefore);
    for (const SavedConnection& c : saved) {
        KyJsonContainer& element = connections.append();
        element["EntityName"].putValue(c.entityName);
        element["PlugName"].putValue(c.plugName);
    }
}
