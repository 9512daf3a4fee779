#pragma once
// Ticks two lists of self-ending service objects: one in the phase "Services",
// one (particle services) in "PostBuild". The lists own their services.
#include "KySystemComponent.h"

#include <cstdint>

class KyService {
public:
    virtual ~KyService() = default;
    // Returns false when finished; the service is then unlinked and deleted.
    virtual bool tick(float step) = 0;

private:
    friend class KyServiceManager;
    KyService* m_next = nullptr;
    KyService* m_prev = nullptr;
};

class KyServiceManager final : public KySystemComponentT<KyServiceManager> {
public:
    static constexpr const char* kComponentName = "KyServiceManager";

    struct List {
        KyService* head = nullptr;
        KyService* tail = nullptr;
        int32_t count = 0;
    };

    bool init();
    void release() override;

    void addService(KyService* service) { append(m_services, service); }
    void addParticleService(KyService* service) { append(m_particleServices, service); }
    int32_t getServiceCount() const { return m_services.count; }
    int32_t getParticleServiceCount() const { return m_particleServices.count; }

    void tickServices(float step) { tickList(m_services, step); }
    void tickParticleServices(float step) { tickList(m_particleServices, step); }

private:
    static void append(List& list, KyService* service);
    static void unlink(List& list, KyService* service);
    static void tickList(List& list, float step);
    static void deleteAll(List& list);

    List m_services;
    List m_particleServices;
};
