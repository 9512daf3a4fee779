/*
 * Runs two paths over one map of entries: the frame tick adds time to each entry and calls back
 * those that have come due, and an incoming message is checked and then routed by its id. init
 * joins the net-game manager and the tick handlers, and release leaves both. Neither touches the
 * entries, which change only through addReplicator and removeReplicator.
 */
#include "KyReplicationManager.h"

#include "KyNetGameMsg.h"
#include "KyRand.h"
#include "KyTickManager.h"

#include <cmath>
#include <vector>

KyReplicationManager::~KyReplicationManager() {
    if (s_instance == this) s_instance = nullptr;
}

bool KyReplicationManager::init() {
    m_net = KyNetGameManager::instance();
    if (m_net) m_net->addListener(this);
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, [this](float dt) { tick(dt); }, "Network");
    return true;
}

void KyReplicationManager::release() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    if (m_net) m_net->removeListener(this);
    m_net = nullptr;
}

void KyReplicationManager::addReplicator(uint32_t id, KyListener* listener, float rate) {
    Entry& e = m_entries[id];
    e.id = id;
    e.listener = listener;
    // A rate of 10 gives an interval of 0.1 s. The random phase keeps entries added together from
    // all coming due in the same frame.
    if (rate > FLT_EPSILON) {
        e.interval = 1.0f / rate;
        e.time = KyRand::global().range(0.0f, e.interval);
    }
}

void KyReplicationManager::removeReplicator(uint32_t id) { m_entries.erase(id); }

const KyReplicationManager::Entry* KyReplicationManager::findReplicator(uint32_t id) const {
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : &it->second;
}

void KyReplicationManager::tick(float dt) {
    // A listener may add or remove entries while it is called: walk by id
    // and look each up again.
    std::vector<uint32_t> ids;
    ids.reserve(m_entries.size());
    for (const auto& [id, e] : m_entries) ids.push_back(id);
    for (uint32_t id : ids) {
        const auto it = m_entries.find(id);
        if (it == m_entries.end()) continue;
        Entry& e = it->second;
        e.time += dt;
        if (!(e.time > e.interval)) continue;
        // Drops every whole interval at once: 0.35 s at an interval of 0.1 s leaves 0.05 s and
        // makes one call, not three.
        e.time -= std::floor(e.time / e.interval) * e.interval;
        // The call comes last because the listener may remove its own entry, after which e no
        // longer refers to anything.
        if (e.listener) e.listener->onReplicationTick();
    }
}

void KyReplicationManager::onMessage(KyNetGameManager::Peer* peer, uint8_t code, const void* data, int32_t size) {
    if (code < KyNetGameMsg::kFirstReplicationCode || code > KyNetGameMsg::kLastReplicationCode) return;
    if (size < KyNetGameMsg::kReplicationIdSize || !data) return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const int32_t body = size - KyNetGameMsg::kReplicationIdSize;
    const int32_t need = KyNetGameMsg::replicationBodySize(code);
    // A longer body is accepted; only a short one is dropped, so the listener can read the full
    // body without a size.
    if (body < need) return;
    const auto it = m_entries.find(KyNetGameMsg::getU32(bytes));
    if (it == m_entries.end() || !it->second.listener) return;
    it->second.listener->onReplicationMessage(peer, code, need > 0 ? bytes + KyNetGameMsg::kReplicationIdSize : nullptr);
}
