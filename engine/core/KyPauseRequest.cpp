#include "KyPauseRequest.h"

#include "KyTickManager.h"

KyPauseRequest::KyPauseRequest() : m_manager(KyTickManager::instance()) {
    if (m_manager) {
        KY_ASSERT_OWNER_THREAD(m_manager->m_threadCheck, "KyPauseRequest");
        m_serial = m_manager->m_serial;
        ++m_manager->m_pauseRequestCount;
    }
}

KyPauseRequest& KyPauseRequest::operator=(KyPauseRequest&& other) noexcept {
    if (this != &other) {
        release();
        m_manager = other.m_manager;
        m_serial = other.m_serial;
        other.m_manager = nullptr;
    }
    return *this;
}

void KyPauseRequest::release() {
    if (!m_manager) return;
    // The manager may have been deleted and replaced meanwhile (perhaps at
    // the same address); the count this request raised is gone with it.
    KyTickManager* current = KyTickManager::instance();
    if (current && current->m_serial == m_serial) {
        KY_ASSERT_OWNER_THREAD(current->m_threadCheck, "KyPauseRequest");
        --current->m_pauseRequestCount;
    }
    m_manager = nullptr;
}
