#pragma once
// The tick (initialised), draw and event managers of one test, created on
// construction and reset and deleted, last created first, on destruction.
#include "KyDrawManager.h"
#include "KyEventManager.h"
#include "KyTickManager.h"

struct KyFrameManagers {
    KyFrameManagers() {
        tm = KyTickManager::create();
        tm->init();
        dm = KyDrawManager::create();
        em = KyEventManager::create();
    }
    ~KyFrameManagers() {
        em->resetInstance();
        delete em;
        dm->resetInstance();
        delete dm;
        tm->resetInstance();
        delete tm;
    }
    KyFrameManagers(const KyFrameManagers&) = delete;
    KyFrameManagers& operator=(const KyFrameManagers&) = delete;

    KyTickManager* tm;
    KyDrawManager* dm;
    KyEventManager* em;
};
