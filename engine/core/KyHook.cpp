/*
 * Keeps the process-wide registry behind the hooks: construction adds a hook, destruction removes
 * it, and both hold the registry's mutex. Listing copies the pointers under that mutex, then sorts
 * and reads them without it.
 */
#include "KyHook.h"

#include "KyLog.h"

#include <algorithm>
#include <mutex>

namespace {
struct KyHookList {
    std::mutex mutex;
    std::vector<const KyHookBase*> hooks;
    unsigned long nextSerial = 0;
};

// Never destroyed, so hooks with static storage may leave it in any order.
KyHookList& hookList() {
    static KyHookList* list = new KyHookList;
    return *list;
}
}  // namespace

KyHookBase::KyHookBase(const char* name) : m_name(name) {
    KyHookList& l = hookList();
    std::lock_guard<std::mutex> lock(l.mutex);
    m_serial = l.nextSerial++;
    l.hooks.push_back(this);
}

KyHookBase::~KyHookBase() {
    KyHookList& l = hookList();
    std::lock_guard<std::mutex> lock(l.mutex);
    std::erase(l.hooks, this);
}

std::vector<KyHookBase::Entry> KyHookBase::list() {
    KyHookList& l = hookList();
    std::vector<const KyHookBase*> hooks;
    {
        std::lock_guard<std::mutex> lock(l.mutex);
        hooks = l.hooks;
    }
    std::sort(hooks.begin(), hooks.end(), [](const KyHookBase* a, const KyHookBase* b) {
        // Views compare the characters; comparing the const char* values would order by address.
        // The serial breaks ties because std::sort does not keep equal elements in order.
        const std::string_view an(a->m_name), bn(b->m_name);
        return an != bn ? an < bn : a->m_serial < b->m_serial;
    });
    std::vector<Entry> entries;
    entries.reserve(hooks.size());
    for (const KyHookBase* h : hooks) entries.push_back({h->m_name, h->isInstalled()});
    return entries;
}

void KyHookBase::reportEmpty() const {
    // The exchange lets exactly one of several racing callers see false and log.
    if (m_reported.exchange(true, std::memory_order_relaxed)) return;
    kyLog("hook %s called before it was installed\n", m_name);
}
