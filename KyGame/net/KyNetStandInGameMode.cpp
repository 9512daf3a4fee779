/*
 * Keeps a match busy with a small handshake and then leaves it. Listener calls fill two sets of
 * peer ids, those heard and those that confirmed hearing us, while tick resends the greeting and
 * checks the sets to decide when to go. Leaving is only requested here; tick keeps returning an
 * empty string until the manager stops playing, and then names the front end.
 */
#include "KyNetStandInGameMode.h"

#include "KyLog.h"
#include "KyStringUtil.h"

#include <cstdlib>

const KyTypeRecord KyNetStandInGameMode::kTypeRecord = {"KyNetStandInGameMode", &KyGameMode::kTypeRecord};

KyNetStandInGameMode::~KyNetStandInGameMode() {
    // exit clears m_net, so this takes effect only when the mode is destroyed without exit having
    // run after enter.
    if (m_net) m_net->removeListener(this);
}

bool KyNetStandInGameMode::enter() {
    m_net = KyNetGameManager::instance();
    // Entering still succeeds without a manager; the first tick then returns to the front end.
    if (!m_net) return true;
    m_net->addListener(this);
    kyLog("net game: in the match as peer %s with %d peers\n", m_net->getLocalPeerId().c_str(),
          int(m_net->getPeerCount()));
    // Peers that joined before the listener was added are announced by hand, so they are logged
    // and set m_sawPeers too.
    for (int32_t i = 0; i < m_net->getPeerCount(); ++i) onPeerJoined(m_net->getPeer(i));
    return true;
}

void KyNetStandInGameMode::exit() {
    if (m_net) m_net->removeListener(this);
    m_net = nullptr;
}

void KyNetStandInGameMode::onPeerJoined(KyNetGameManager::Peer* peer) {
    m_sawPeers = true;
    kyLog("net game: peer %s \"%s\" platform \"%s\" gamer id \"%s\"\n", peer->id.c_str(), peer->name.c_str(),
          peer->platform.c_str(), peer->gamerId.c_str());
}

void KyNetStandInGameMode::onPeerLeft(KyNetGameManager::Peer* peer) {
    kyLog("net game: peer %s left\n", peer->id.c_str());
}

void KyNetStandInGameMode::onMessage(KyNetGameManager::Peer* peer, uint8_t code, const void* data, int32_t size) {
    // The body carries its length and no terminating null, so the string is built from the size.
    if (code != kTestMessageCode || !data || size <= 0 || size > 256) return;
    const std::string text(static_cast<const char*>(data), size_t(size));
    // "hello from <id>" with " (heard you)" once the sender has heard us.
    if (text.find(" (heard you)") != std::string::npos) m_heardUs.insert(peer->id);
    if (m_heard.insert(peer->id).second)
        kyLog("net game: message from peer %s: \"%s\"\n", peer->id.c_str(), text.c_str());
}

// True with no peers at all, which is why tick also asks m_sawPeers. Needs m_net, which tick has
// checked.
bool KyNetStandInGameMode::everyPeerDone() const {
    for (int32_t i = 0; i < m_net->getPeerCount(); ++i) {
        const std::string& id = m_net->getPeer(i)->id;
        if (!m_heard.count(id) || !m_heardUs.count(id)) return false;
    }
    return true;
}

// Peer ids are actor numbers in decimal. With actors 1, 2 and 3, player 1 leaves first; once it is
// gone, 2 is the lowest.
bool KyNetStandInGameMode::isLowestActor() const {
    const long mine = std::strtol(m_net->getLocalPeerId().c_str(), nullptr, 10);
    for (int32_t i = 0; i < m_net->getPeerCount(); ++i)
        if (m_net->getPeer(i)->actorNumber < mine) return false;
    return true;
}

void KyNetStandInGameMode::sendTestMessages() {
    // Each peer gets its own message because the "(heard you)" part depends on that peer. The
    // messages go out unreliably, and the repetition makes up for lost ones.
    for (int32_t i = 0; i < m_net->getPeerCount(); ++i) {
        KyNetGameManager::Peer* peer = m_net->getPeer(i);
        std::string text = "hello from " + m_net->getLocalPeerId();
        if (m_heard.count(peer->id)) text += " (heard you)";
        KyNetGameManager::Peer* one[1] = {peer};
        m_net->sendMessage(one, 1, kTestMessageCode, text.data(), int32_t(text.size()), false);
    }
}

std::string KyNetStandInGameMode::tick(float dt) {
    if (!m_net || !m_net->isPlaying()) {
        if (m_net) kyLog("net game: the match is over, back to the front end\n");
        return "FrontEnd";
    }
    m_time += dt;
    m_sinceSend += dt;
    if (m_sinceSend >= kResendSeconds) {
        m_sinceSend = 0.0f;
        sendTestMessages();
    }
    if (m_leaving) return std::string();
    const bool done = m_sawPeers && everyPeerDone();
    // The time limit applies even when the handshake was not completed, so a silent peer cannot
    // hold the player here.
    const bool leave = (done && (m_net->getPeerCount() == 0 || isLowestActor())) || m_time > kGiveUpSeconds;
    if (leave) {
        kyLog("net game: leaving the match\n");
        m_leaving = true;
        m_net->leaveMatch();
    }
    return std::string();
}
