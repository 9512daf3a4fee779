/*
 * Keeps a two-level tally of creations behind one mutex, with a separate atomic flag that lets a
 * disabled count return before it touches the lock.
 */
#include "KyTypeCounts.h"

#include <atomic>
#include <mutex>

namespace {
std::atomic<bool> g_enabled{false};

struct Counts {
    std::mutex mutex;
    KyTypeCounts::Table table;
};

// A function-local static is built on first use, so a count made during another file's static
// initialisation still finds it ready.
Counts& counts() {
    static Counts c;
    return c;
}
}  // namespace

void KyTypeCounts::setEnabled(bool enabled) { g_enabled.store(enabled, std::memory_order_relaxed); }

bool KyTypeCounts::isEnabled() { return g_enabled.load(std::memory_order_relaxed); }

void KyTypeCounts::count(const char* kind, const char* name) {
    if (!isEnabled() || !kind || !name || !*name) return;
    Counts& c = counts();
    std::lock_guard<std::mutex> lock(c.mutex);
    ++c.table[kind][name];
}

KyTypeCounts::Table KyTypeCounts::snapshot() {
    Counts& c = counts();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.table;
}

void KyTypeCounts::clear() {
    Counts& c = counts();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.table.clear();
}
