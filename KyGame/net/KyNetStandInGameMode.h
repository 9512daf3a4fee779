#pragma once
// "Network", a stand-in until the online race mode exists: it logs the
// match's peers and sends each a test message, repeated every 0.25 s until
// that peer has answered that it heard it, logs the first message of each
// peer, and then leaves: the player with the lowest actor number first, the
// others once every peer has gone (or after kGiveUpSeconds in the mode).
// Returns "FrontEnd" once the manager has left Play.
#include "KyGameMode.h"
#include "KyNetGameManager.h"

#include <set>
#include <string>

class KyNetStandInGameMode final : public KyGameMode, public KyNetGameManager::KyListener {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr uint8_t kTestMessageCode = 99;
    static constexpr float kResendSeconds = 0.25f;
    static constexpr float kGiveUpSeconds = 30.0f;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    ~KyNetStandInGameMode() override;
    bool enter() override;
    void exit() override;
    std::string tick(float dt) override;

    void onPeerJoined(KyNetGameManager::Peer* peer) override;
    void onPeerLeft(KyNetGameManager::Peer* peer) override;
    void onMessage(KyNetGameManager::Peer* peer, uint8_t code, const void* data, int32_t size) override;

private:
    void sendTestMessages();
    bool everyPeerDone() const;
    bool isLowestActor() const;

    KyNetGameManager* m_net = nullptr;
    // Peer ids heard from, and those that said they heard us.
    std::set<std::string> m_heard, m_heardUs;
    float m_time = 0.0f;
    float m_sinceSend = 0.0f;
    bool m_sawPeers = false;
    bool m_leaving = false;
};
