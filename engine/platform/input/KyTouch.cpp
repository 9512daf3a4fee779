/*
 * Turns platform touch ids into slot numbers and passes begin, move and end on to listeners.
 * touchBegin claims a slot; touchMove and touchEnd look it up through findActive. All three end in
 * notify, which maps the position and calls the callbacks at m_topPriority, then the observers.
 * Changes to the callback list recompute that priority. Both lists hold plain pointers, so a
 * listener has to unregister before it is destroyed.
 */
#include "KyTouch.h"

#include "KySys.h"

#include <algorithm>

KyTouch::~KyTouch() {
    // Another component may have become the instance meanwhile, so only the current holder clears
    // the pointer.
    if (s_instance == this) s_instance = nullptr;
}

bool KyTouch::init() {
    s_instance = this;
    return true;
}

void KyTouch::release() {
    if (s_instance == this) s_instance = nullptr;
}

void KyTouch::addCallback(Callback* callback, uint32_t priority) {
    m_callbacks.push_back({callback, priority});
    recomputeTopPriority();
}

void KyTouch::removeCallback(Callback* callback) {
    auto it = std::find_if(m_callbacks.begin(), m_callbacks.end(),
                           [callback](const Entry& e) { return e.callback == callback; });
    if (it != m_callbacks.end()) m_callbacks.erase(it);
    recomputeTopPriority();
}

void KyTouch::setCallbackPriority(Callback* callback, uint32_t priority) {
    for (Entry& e : m_callbacks)
        if (e.callback == callback) e.priority = priority;
    recomputeTopPriority();
}

// False for a callback that was never added, as well as for one outranked by another.
bool KyTouch::isTopPriority(const Callback* callback) const {
    return std::any_of(m_callbacks.begin(), m_callbacks.end(), [&](const Entry& e) {
        return e.callback == callback && e.priority == m_topPriority;
    });
}

void KyTouch::addObserver(Callback* observer) { m_observers.push_back(observer); }

void KyTouch::removeObserver(Callback* observer) {
    auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it != m_observers.end()) m_observers.erase(it);
}

void KyTouch::recomputeTopPriority() {
    m_topPriority = 0;
    for (const Entry& e : m_callbacks) m_topPriority = std::max(m_topPriority, e.priority);
}

float KyTouch::safeZone() {
    if (s_safeZone) return s_safeZone();
    static bool said = false;
    if (!said) {
        said = true;
        if (KySys* sys = KySys::instance()) sys->printf("KyTouch: no safe-zone source installed; using 1\n");
    }
    return 1.0f;
}

KyVector2 KyTouch::mapToSafeZone(const KyVector2& p, float s) {
    // Written as a negated test so that NaN, like zero and negative factors, returns p instead of
    // entering the division. With s = 0.9, x = 0.05 becomes -0.45 / 0.9 + 0.5 = 0.
    if (!(s > 0.0f)) return p;  // no safe rectangle to map into
    return KyVector2((p.x - 0.5f) / s + 0.5f, (p.y - 0.5f) / s + 0.5f);
}

int32_t KyTouch::findActive(uintptr_t touchId) const {
    for (size_t i = 0; i < m_touches.size(); ++i)
        if (m_touches[i].active && m_touches[i].touchId == touchId) return int32_t(i);
    return -1;
}

void KyTouch::notify(Kind kind, int32_t touch, const KyVector2& position) {
    const KyVector2 p = mapToSafeZone(position, safeZone());
    auto call = [&](Callback* c) {
        switch (kind) {
        case Kind::Begin: c->onTouchBegin(touch, p); break;
        case Kind::Move: c->onTouchMove(touch, p); break;
        case Kind::End: c->onTouchEnd(touch, p); break;
        }
    };
    // Listeners may change the lists while they are told, so they are told
    // from a copy; the outermost delivery reuses one buffer.
    std::vector<Callback*> nested;
    // A listener that starts another touch event re-enters here; clearing the shared buffer then
    // would break the outer loop, so inner deliveries use a local list. A listener removed during
    // delivery can still be called from the copy and must outlive it.
    std::vector<Callback*>& targets = m_notifyDepth == 0 ? m_notifyBuffer : nested;
    targets.clear();
    for (const Entry& e : m_callbacks)
        if (e.priority == m_topPriority) targets.push_back(e.callback);
    targets.insert(targets.end(), m_observers.begin(), m_observers.end());
    ++m_notifyDepth;
    for (Callback* c : targets) call(c);
    --m_notifyDepth;
}

void KyTouch::touchBegin(uintptr_t touchId, const KyVector2& position) {
    // Stops at the first slot that is free or carries this id, which keeps slot numbers small:
    // with ids 7 and 8 in slots 0 and 1, ending 7 lets a new id 9 take slot 0.
    size_t slot = 0;
    while (slot < m_touches.size() && m_touches[slot].active && m_touches[slot].touchId != touchId) ++slot;
    if (slot == m_touches.size()) m_touches.push_back({false, 0});
    m_touches[slot] = {true, touchId};
    notify(Kind::Begin, int32_t(slot), position);
}

void KyTouch::touchMove(uintptr_t touchId, const KyVector2& position) {
    const int32_t slot = findActive(touchId);
    if (slot >= 0) notify(Kind::Move, slot, position);
}

void KyTouch::touchEnd(uintptr_t touchId, const KyVector2& position) {
    const int32_t slot = findActive(touchId);
    if (slot < 0) return;
    notify(Kind::End, slot, position);
    // Freed only after the listeners return, so a different touch begun inside onTouchEnd cannot
    // take this slot. It is indexed afresh because such a begin may grow the vector.
    m_touches[size_t(slot)].active = false;
}
