/*
 * Turns incoming datagrams into sessions, messages and answers, and sends what the sessions have
 * queued. receive opens and parses a datagram, finds or makes the session by address text, and
 * passes the delivered messages to handle, which queues the answers in the session. Nothing but a
 * region ping's answer goes out until service flushes the sessions, so the caller must run service
 * after receive and again when nextWaitMs has passed. Room messages reach other clients through
 * mailboxes that point at their sessions.
 */
#include "KyNetServer.h"

#include <algorithm>

KyNetServer::KyNetServer(SendFunction send) : KyNetServer(std::move(send), Options()) {}

KyNetServer::KyNetServer(SendFunction send, const Options& options, LogFunction log)
    : mSend(std::move(send)), mOptions(options), mLog(std::move(log)) {
    // The keys alone decide this, whatever the caller's settings say; receive and service both go
    // by this flag.
    mOptions.session.sealed = mOptions.datagramKeys.valid();
}

KyNetServer::~KyNetServer() {
    // The rooms may outlive this server: its sessions leave them first.
    for (auto& entry : mSessions) detach(entry.second);
}

void KyNetServer::log(const std::string& line) const {
    if (mLog) mLog(line);
}

// The pointer is good only until the session is forgotten or replaced by a new connection from the
// same address.
const KyNetServerSession* KyNetServer::session(const std::string& address) const {
    const auto it = mSessions.find(address);
    return it == mSessions.end() ? nullptr : it->second.session.get();
}

void KyNetServer::receive(const KyNetAddress& from, const uint8_t* bytes, size_t length, uint32_t now) {
    ++mCounters.datagrams;
    // A region ping is answered with its own bytes, outside any session.
    if (length == sizeof kRegionPing && std::equal(bytes, bytes + length, kRegionPing)) {
        ++mCounters.regionPings;
        mSend(from, std::vector<uint8_t>(bytes, bytes + length));
        return;
    }
    KyNetServerDatagram::Header header;
    std::vector<KyNetServerCommand> commands;
    const std::string key = from.text();
    std::vector<uint8_t> opened;
    KyNetServerDatagram::Result result = KyNetServerDatagram::READ_OK;
    // The length is checked before the flags byte at index 2 is read. Without keys an encrypted
    // datagram goes to read as it is.
    if (length >= 3 && bytes[2] == KyNetServerDatagram::kFlagsEncrypted && mOptions.session.sealed) {
        result = KyNetServerDatagram::open(bytes, length, mOptions.datagramKeys, opened);
        bytes = opened.data();
        length = opened.size();
    }
    // Skipped when opening failed, so the bytes of a failed open are not parsed.
    if (result == KyNetServerDatagram::READ_OK) result = KyNetServerDatagram::read(bytes, length, header, commands);
    if (result != KyNetServerDatagram::READ_OK) {
        ++mCounters.refused;
        log("refused a datagram from " + key + " (" + std::to_string(int(result)) + ")");
        return;
    }
    // Points into commands, which must therefore stay unchanged until the new session has taken
    // the connect. If there are several, the last reliable one counts.
    const KyNetServerCommand* connect = nullptr;
    for (const KyNetServerCommand& c : commands)
        if (c.type == KyNetServerCommand::TYPE_CONNECT && c.isReliable()) connect = &c;
    auto it = mSessions.find(key);
    // A connect with the same challenge is a repeat and goes to the existing session. With another
    // challenge it replaces the session, and without a connect the datagram is refused and the
    // session stays as it was.
    if (it != mSessions.end() && it->second.session->challenge() != header.challenge) {
        if (!connect) {
            ++mCounters.refused;
            return;
        }
        detach(it->second);
        mSessions.erase(it);
        it = mSessions.end();
    }
    if (it == mSessions.end()) {
        if (!connect) {
            ++mCounters.refused;
            return;
        }
        // Ended sessions still lingering count towards the limit too.
        if (mSessions.size() >= mOptions.maxSessions) {
            ++mCounters.refused;
            log("no room for " + key);
            return;
        }
        Client client;
        client.address = from;
        client.session = std::make_unique<KyNetServerSession>(mNextPeerId, header, *connect,
                                                              header.flags == KyNetServerDatagram::kFlagsCrc,
                                                              mOptions.session, now);
        log("session " + std::to_string(mNextPeerId) + " for " + key);
        // 0xFFFD is followed by 0xFFFE, and 0xFFFE % 0xFFFE + 1 gives 1 again. The log line above
        // needs the number before it moves on.
        mNextPeerId = uint16_t(mNextPeerId % 0xFFFE + 1);  // never the unassigned 0xFFFF, never 0
        ++mCounters.sessions;
        it = mSessions.emplace(key, std::move(client)).first;
        if (mOptions.roles) {
            KyNetServerSession* session = it->second.session.get();
            // The mailbox holds a bare pointer to the session. It stays valid when the map
            // changes, because the session is on the heap, but detach has to come before the
            // session is destroyed.
            mOptions.roles->attach(it->second.operations.member,
                                   [session](uint8_t channel, bool reliable, const std::vector<uint8_t>& m) {
                                       session->send(channel, reliable, m.data(), m.size());
                                   });
        }
        // The CT_CONNECT itself was taken by the new session.
        std::vector<KyNetServerCommand> rest;
        // Compared by address, so only the very command that made the session is left out;
        // whatever else came in the datagram is handled below.
        for (const KyNetServerCommand& c : commands)
            if (&c != connect) rest.push_back(c);
        commands.swap(rest);
    }
    std::vector<KyNetServerSession::Message> delivered;
    it->second.session->receive(header, commands, now, delivered);
    // it stays valid through this loop, since handle ends sessions but does not erase them.
    for (const KyNetServerSession::Message& m : delivered) handle(it->second, m, now);
}

void KyNetServer::handle(Client& client, const KyNetServerSession::Message& message, uint32_t now) {
    ++mCounters.messages;
    const KyNetServerOperations::Outcome o = KyNetServerOperations::handle(
        message.bytes, client.operations, mLog, mOptions.roles.get(), message.channel, message.reliable);
    KyNetServerSession& session = *client.session;
    switch (o.action) {
    case KyNetServerOperations::ACTION_REPLY:
        // The answer goes back on the channel and with the reliability of the request, while the
        // member's own events follow on channel 0, reliably.
        session.send(message.channel, message.reliable, o.reply.data(), o.reply.size());
        for (const std::vector<uint8_t>& e : o.events) session.send(0, true, e.data(), e.size());
        break;
    case KyNetServerOperations::ACTION_DISCONNECT: session.disconnect(o.reason, now); break;
    case KyNetServerOperations::ACTION_SILENCE: session.silence(); break;
    case KyNetServerOperations::ACTION_NONE: break;
    }
    // What the request made for other clients goes after its own answer.
    if (mOptions.roles) mOptions.roles->deliver();
}

// Delivering at once lets the remaining players' sessions have the news of the leave without
// waiting for another request. A client that was not attached to a role has id 0 and is passed
// over.
void KyNetServer::detach(Client& client) {
    if (mOptions.roles && client.operations.member.id) {
        mOptions.roles->detach(client.operations.member);
        mOptions.roles->deliver();
    }
}

void KyNetServer::service(uint32_t now) {
    std::vector<std::vector<uint8_t>> datagrams;
    for (auto it = mSessions.begin(); it != mSessions.end();) {
        KyNetServerSession& s = *it->second.session;
        datagrams.clear();
        s.flush(now, datagrams);
        for (const std::vector<uint8_t>& d : datagrams) {
            if (!mOptions.session.sealed) {
                mSend(it->second.address, d);
                continue;
            }
            std::vector<uint8_t> sealed;
            // A datagram that cannot be sealed is logged and dropped, not sent in plain form.
            if (KyNetServerDatagram::seal(d, mOptions.datagramKeys, sealed)) mSend(it->second.address, sealed);
            else log("a datagram could not be encrypted");
        }
        // A session that ended leaves its room at once, not when forgotten.
        if (s.state() == KyNetServerSession::STATE_ENDED) detach(it->second);
        // The unsigned difference read as signed keeps working when the clock wraps. With lingerMs
        // 5000, a session that ended at 1000 is kept at 6000 and forgotten at 6001.
        if (s.state() == KyNetServerSession::STATE_ENDED && int32_t(now - s.endedAt()) > int32_t(mOptions.lingerMs)) {
            log("session " + std::to_string(s.peerId()) + " forgotten");
            it = mSessions.erase(it);
        } else {
            ++it;
        }
    }
}

int KyNetServer::nextWaitMs(uint32_t now) const {
    int wait = -1;
    for (const auto& entry : mSessions) {
        const KyNetServerSession& s = *entry.second.session;
        int w = s.nextWaitMs(now);
        if (s.state() == KyNetServerSession::STATE_ENDED) {
            // The 1 matches the strict comparison in service: for an end at 1000 and now 4000 this
            // gives 2001, which wakes the caller at 6001.
            const int32_t left = int32_t(mOptions.lingerMs) + 1 - int32_t(now - s.endedAt());
            // A negative w means the session itself has nothing waiting, so the linger time alone
            // counts; otherwise the sooner of the two does.
            w = w < 0 ? std::max(left, 0) : std::min(w, std::max(left, 0));
        }
        if (w >= 0 && (wait < 0 || w < wait)) wait = w;
    }
    return wait;
}
