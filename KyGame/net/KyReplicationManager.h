#pragma once
// Keeps objects of the players' machines in step during a match. Each
// object that sends or receives state registers under a 32-bit replication
// id that is the same on every machine; the manager calls each sender at
// its own rate so that it sends its replication message, and hands every
// received replication message (codes 16 to 23) to the object registered
// under the id the message carries (its first four bytes, little-endian).
//
// A component of the game list and a listener of the net-game manager.
// Entries come and go with their objects, independently of matches; a
// listener removes its registration before it is destroyed. Main thread
// only: the tick runs in "Network", and messages arrive from the net-game
// manager's tick in the same phase.
#include "KyNetGameManager.h"
#include "KySystemComponent.h"

#include <cfloat>
#include <cstdint>
#include <map>

class KyReplicationManager final : public KySystemComponentT<KyReplicationManager>,
                                   public KyNetGameManager::KyListener {
public:
    static constexpr const char* kComponentName = "KyReplicationManager";

    // An object replicated under an id. Both operations do nothing unless
    // overridden.
    class KyListener {
    public:
        virtual ~KyListener() = default;
        // A received message for this listener's id; `body` points just
        // after the id and holds at least the code's body size; null for the
        // signals 18, 19 and 21, which have none.
        virtual void onReplicationMessage(KyNetGameManager::Peer* peer, uint8_t code, const uint8_t* body) {
            (void)peer, (void)code, (void)body;
        }
        // Once per interval: the listener sends its message now.
        virtual void onReplicationTick() {}
    };

    struct Entry {
        uint32_t id = 0;
        KyListener* listener = nullptr;  // not owned
        float interval = FLT_MAX;        // s between two ticks; FLT_MAX never
        float time = 0.0f;               // s since the last tick
    };

    ~KyReplicationManager() override;
    // Listens to the net-game manager (when there is one) and ticks in
    // "Network". True.
    bool init();
    void release() override;

    // Takes the id's entry (a new one never ticks) and gives it `listener`.
    // A rate above the float epsilon (calls per second) sets the interval
    // to 1 / rate and starts the entry at a random phase of it, drawn from
    // the program-wide generator; a lower rate leaves both as they are.
    void addReplicator(uint32_t id, KyListener* listener, float rate);
    // Nothing when the id has no entry.
    void removeReplicator(uint32_t id);
    const Entry* findReplicator(uint32_t id) const;
    size_t getReplicatorCount() const { return m_entries.size(); }

    // Every entry: at most one onReplicationTick a frame, the remainder kept.
    void tick(float dt);

    // KyNetGameManager::KyListener: routes codes 16 to 23 with at least
    // the id and the code's body; everything else is left to the others.
    void onMessage(KyNetGameManager::Peer* peer, uint8_t code, const void* data, int32_t size) override;

private:
    // By id, so the tick order is the same on every run.
    std::map<uint32_t, Entry> m_entries;
    KyNetGameManager* m_net = nullptr;  // the manager listened to
};
