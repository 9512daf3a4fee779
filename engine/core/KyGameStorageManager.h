#pragma once
// Base of the game's storage back end, a component of the game list: while it
// lives it is the storage manager's game interface. The storage manager must
// exist when it is constructed (it is an engine component, created earlier).
#include "KyStorageManager.h"

class KyGameStorageManager : public KySystemComponent, public KyStorageManager::KyGameInterface {
public:
    KyGameStorageManager() {
        if (KyStorageManager* sm = KyStorageManager::instance()) sm->setGameInterface(this);
    }
    ~KyGameStorageManager() override {
        KyStorageManager* sm = KyStorageManager::instance();
        if (sm && sm->getGameInterface() == this) sm->setGameInterface(nullptr);
    }
};
