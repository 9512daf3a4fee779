#include "KyRefObj.h"

KyRefObj::~KyRefObj() {
    // Each detach unlinks the head, so the loop ends with an empty list.
    while (m_firstWeak) m_firstWeak->detach();
}

void KyRefObj::KyRefListElement::link(KyRefObj* target) {
    m_target = target;
    m_prev = nullptr;
    m_next = target->m_firstWeak;
    if (m_next) m_next->m_prev = this;
    target->m_firstWeak = this;
}

void KyRefObj::KyRefListElement::detach() {
    if (!m_target) return;
    if (m_target->m_firstWeak == this) m_target->m_firstWeak = m_next;
    if (m_prev) m_prev->m_next = m_next;
    if (m_next) m_next->m_prev = m_prev;
    m_prev = m_next = nullptr;
    m_target = nullptr;
}
