#pragma once
// The place a level releases a police boat from. It owns one police boat,
// made from an "Opponents" row at a stat level when the level first enters
// play and kept out of play until script logic fires "Spawn" (optionally
// with the racer to chase). "GiveUp", a crash or a ragdoll make the boat
// retire; a retired boat is removed once "Despawn Delay" has passed and no
// camera sees it closer than "Despawn Distance", and a recovery request
// removes it at the next tick. The boat can be spawned again.
// Main thread only; the spawner ticks in "Decision" while its boat plays.
#include "KyEntity.h"

#include <string>

class Ky3dLayoutComponent;
class KyBoatEntity;
class KyNuisanceBoatEntity;
class KyScriptComponent;

class KyNuisanceSpawnerEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyNuisanceSpawnerEntity();
    ~KyNuisanceSpawnerEntity() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // The first entry into play makes the boat (a project opened for baking
    // never enters play, so it makes none).
    void onPostLoad() override;
    void onPreRelease() override;

    // Makes the boat now when there is none: named "%08x_Nuisance" with the
    // spawner's long-name hash, built from "Opponent" at "Stat Level" with
    // the driver type "Nuisance". False when no boat could be made.
    bool createBoat();
    // Nothing under the no-police flag, for a finished racer or while the
    // boat plays; else the boat enters play here at "Initial Speed" along
    // the spawner's forward axis, chasing `target` when one is given.
    void spawn(KyBoatEntity* target);
    // Retires the boat; `boat` (when given) must be the spawner's boat.
    void giveUp(KyEntity* boat);
    void tick(float dt);
    // The boat's recovery: removed at the next tick.
    void requestRemove() { m_removeRequested = true; }

    KyNuisanceBoatEntity* getBoat() const { return m_boat; }
    KyScriptComponent* getScript() const { return m_script; }
    bool isRemoveRequested() const { return m_removeRequested; }
    bool isRetiring() const { return m_retiring; }
    float getRetireTimer() const { return m_retireTimer; }

    std::string opponent = "Police";
    float statLevel = 14.0f;
    float initialSpeed = 0.0f;  // mph
    float despawnDelay = 5.0f;
    float despawnDistance = 200.0f;

private:
    void takeOutOfPlay();

    Ky3dLayoutComponent* m_layout;
    KyScriptComponent* m_script;
    KyNuisanceBoatEntity* m_boat = nullptr;  // one reference
    bool m_removeRequested = false;
    bool m_retiring = false;
    float m_retireTimer = 0.0f;
    bool m_ticking = false;
};
