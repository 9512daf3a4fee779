#pragma once
// Stand-ins for the script-node tests: a storage back end that counts the
// saves it is handed, and a boat driver whose kind, held stunt and stunt
// contact a test sets.
#include "KyBoatDriver.h"
#include "KyStorageManager.h"

struct KyStunt;

class KyNodeSaveCounter final : public KyStorageManager::KyGameInterface {
public:
    bool save(const KyArray<uint8_t>&, const KyArray<uint8_t>&) override {
        ++saves;
        return true;
    }
    void cloudSave(const KyArray<uint8_t>&) override {}
    int saves = 0;
};

class KyNodeTestDriver final : public KyBoatDriver {
public:
    KyNodeTestDriver(KyBoatEntity& boat, bool human) : KyBoatDriver(boat), human(human) {}
    void tick(float) override {}
    bool isHuman() const override { return human; }
    bool isLocal() const override { return human; }
    bool isAi() const override { return !human; }
    const KyStunt* getCurrentStunt() const override { return stunt; }
    bool hasStuntContact() const override { return contact; }
    bool human;
    const KyStunt* stunt = nullptr;
    bool contact = false;
};
