/*
 * Ticks services held in intrusive doubly linked lists and owns them: a service whose tick returns
 * false is unlinked and deleted, and release deletes the rest.
 */
#include "KyServiceManager.h"

#include "KyTickManager.h"

bool KyServiceManager::init() {
    if (KyTickManager* tm = KyTickManager::instance()) {
        tm->registerHandler(this, &KyServiceManager::tickServices, KyTickPhase::Services);
        tm->registerHandler(this, &KyServiceManager::tickParticleServices, KyTickPhase::PostBuild);
    }
    return true;
}

void KyServiceManager::release() {
    deleteAll(m_services);
    deleteAll(m_particleServices);
    if (KyTickManager* tm = KyTickManager::instance()) tm->unregisterHandlers(this);
}

void KyServiceManager::append(List& list, KyService* service) {
    // Overwrites both links, so the service must not be in a list already.
    service->m_next = nullptr;
    service->m_prev = list.tail;
    if (list.tail)
        list.tail->m_next = service;
    else
        list.head = service;
    list.tail = service;
    ++list.count;
}

void KyServiceManager::unlink(List& list, KyService* service) {
    if (service->m_prev)
        service->m_prev->m_next = service->m_next;
    else
        list.head = service->m_next;
    if (service->m_next)
        service->m_next->m_prev = service->m_prev;
    else
        list.tail = service->m_prev;
    --list.count;
}

void KyServiceManager::tickList(List& list, float step) {
    for (KyService* service = list.head; service;) {
        // Read before the tick because the service may be deleted below. A service appended during
        // the last one's tick waits for the next call.
        KyService* next = service->m_next;
        if (!service->tick(step)) {
            unlink(list, service);
            delete service;
        }
        service = next;
    }
}

void KyServiceManager::deleteAll(List& list) {
    while (KyService* service = list.head) {
        list.head = service->m_next;
        delete service;
    }
    // A stale tail would make the next append write into a deleted service.
    list.tail = nullptr;
    list.count = 0;
}
