/*
 * Turns a client's commands into ordered messages and the server's messages into numbered commands
 * packed in datagrams. receive only changes state: acknowledgements remove entries from mInFlight,
 * data waits in its channel's maps until its turn, and answers are queued. Nothing leaves until
 * flush, which writes mAcks, resends overdue commands and moves commands from mQueue to mInFlight
 * as the window allows, so the caller runs it after receive or send and again when nextWaitMs
 * says. mState gates all this: data passes only while connected, and ending drops queued commands
 * but keeps acknowledgements. The times passed in must come from one clock.
 */
#include "KyNetServerSession.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kKyNetSessionMaxWaitingUnreliable = 1024;
constexpr int64_t kKyNetSessionMaxSample = 60000;

// a - b on the wrapping millisecond clock.
int32_t kyNetSessionElapsed(uint32_t a, uint32_t b) { return int32_t(a - b); }

// Fragments of one message share these three values; their number, offset and payload differ.
bool kyNetSessionSameMessage(const KyNetServerCommand& a, const KyNetServerCommand& b) {
    return a.fragmentStart == b.fragmentStart && a.fragmentCount == b.fragmentCount && a.fragmentTotal == b.fragmentTotal;
}

// A fragment that may be kept: its number inside the count, its reliable
// number its start plus its number, its piece inside the total, and a total
// that count full pieces could carry and the server is willing to hold.
bool kyNetSessionSoundFragment(const KyNetServerCommand& f) {
    // Widened to 64 bits so that the products and sums below cannot wrap. With start 10 and count
    // 3, fragment 2 must carry reliable number 12, and the total may be at most 3 * 1151 = 3453.
    const uint64_t count = f.fragmentCount;
    return count > 0 && f.fragmentNumber < count && f.fragmentStart > 0 &&
           uint64_t(f.fragmentStart) + f.fragmentNumber == f.reliableNumber &&
           f.fragmentTotal <= KyNetServerSession::kMaxMessage && f.fragmentTotal <= count * KyNetServerSession::kMaxPiece &&
           f.payload.size() <= KyNetServerSession::kMaxPiece &&
           uint64_t(f.fragmentOffset) + f.payload.size() <= f.fragmentTotal;
}

}  // namespace

// The channel count stops at 254 so that data channels (0 to 253 at most) and the control channel
// just above them stay clear of 255. A sealed session never uses the CRC form, whatever the client
// asked for.
KyNetServerSession::KyNetServerSession(uint16_t peerId, const KyNetServerDatagram::Header& header,
                                       const KyNetServerCommand& connect, bool crc, const Settings& settings, uint32_t now)
    : mPeerId(peerId),
      mChallenge(header.challenge),
      mCrc(crc && !settings.sealed),
      mPiece(settings.sealed ? kMaxSealedPiece : kMaxPiece),
      mChannelCount(std::min<uint32_t>(connect.connectChannelCount, 254)),
      mSettings(settings),
      mLastHeard(now) {
    mIncoming.resize(mChannelCount);
    // The extra slot numbers the server's own control commands. It has to exist before
    // queueReliable runs below.
    mOutgoing.resize(size_t(mChannelCount) + 1);
    acknowledge(connect, header.sentTime);
    KyNetServerCommand verify;
    verify.type = KyNetServerCommand::TYPE_VERIFY_CONNECT;
    verify.channel = KyNetServerCommand::kControlChannel;
    verify.peerId = peerId;
    queueReliable(verify);
}

// The client's sent time is returned untouched, so it is compared only with the clock it came
// from. The acknowledgement has no reliable flag and is not itself acknowledged or resent.
void KyNetServerSession::acknowledge(const KyNetServerCommand& command, uint32_t datagramSentTime) {
    KyNetServerCommand ack;
    ack.type = KyNetServerCommand::TYPE_ACK;
    ack.channel = command.channel;
    ack.flags = 0;
    ack.ackedNumber = command.reliableNumber;
    ack.ackedSentTime = datagramSentTime;
    mAcks.push_back(ack);
}

void KyNetServerSession::receive(const KyNetServerDatagram::Header& header, const std::vector<KyNetServerCommand>& commands,
                                 uint32_t now, std::vector<Message>& delivered) {
    mLastHeard = now;
    // The state is looked at again for each command, because an earlier one in the same datagram
    // may have ended the session.
    for (const KyNetServerCommand& c : commands) {
        if (mState == STATE_SILENT) return;
        if (mState == STATE_ENDED) {
            // A client whose disconnect's acknowledgement was lost asks again.
            if (c.type == KyNetServerCommand::TYPE_DISCONNECT && c.isReliable()) acknowledge(c, header.sentTime);
            continue;
        }
        switch (c.type) {
        case KyNetServerCommand::TYPE_ACK: onAck(c, now); break;
        case KyNetServerCommand::TYPE_DISCONNECT:
            // end leaves mAcks alone, so this acknowledgement still goes out with the next flush.
            if (c.isReliable()) acknowledge(c, header.sentTime);
            end(now);
            break;
        case KyNetServerCommand::TYPE_RELIABLE:
        case KyNetServerCommand::TYPE_FRAGMENT:
            if (!c.isReliable()) break;
            // Data that arrives while the server's disconnect is pending is dropped without an
            // acknowledgement, as it will not be handed on.
            if (c.channel < mChannelCount && mState == STATE_CONNECTED) keepReliable(c, header.sentTime, now, delivered);
            else if (c.channel >= mChannelCount) acknowledge(c, header.sentTime);
            break;
        case KyNetServerCommand::TYPE_UNRELIABLE:
            if (c.channel < mChannelCount && mState == STATE_CONNECTED) keepUnreliable(c, delivered);
            break;
        default:
            // Connect (again), ping and server-time requests: acknowledged only.
            if (c.isReliable()) acknowledge(c, header.sentTime);
            break;
        }
    }
}

void KyNetServerSession::onAck(const KyNetServerCommand& ack, uint32_t now) {
    // Numbers are per channel, so both must match. A second acknowledgement of a resent command
    // finds nothing and changes nothing.
    for (size_t i = 0; i < mInFlight.size(); ++i) {
        const KyNetServerCommand& sent = mInFlight[i].command;
        if (sent.channel != ack.channel || sent.reliableNumber != ack.ackedNumber) continue;
        // The acknowledgement names the sent time of the datagram that got
        // through, so a resend gives a true sample too.
        const int64_t sample = kyNetSessionElapsed(now, ack.ackedSentTime);
        if (sample >= 0 && sample <= kKyNetSessionMaxSample) {
            // The variance is updated first because it needs the old average. A first sample of 80
            // gives 80 and 40; a next one of 120 gives variance (120 + 40) / 4 = 40 and round trip
            // (560 + 120) / 8 = 85.
            if (mRoundTrip < 0) {
                mRoundTrip = sample;
                mRoundTripVariance = sample / 2;
            } else {
                mRoundTripVariance = (3 * mRoundTripVariance + std::llabs(sample - mRoundTrip)) / 4;
                mRoundTrip = (7 * mRoundTrip + sample) / 8;
            }
        }
        // Read before the erase, since sent refers to the element being removed.
        const bool disconnect = sent.type == KyNetServerCommand::TYPE_DISCONNECT;
        mInFlight.erase(mInFlight.begin() + std::ptrdiff_t(i));
        if (disconnect && mState == STATE_CLOSING) end(now);
        return;
    }
}

void KyNetServerSession::keepReliable(const KyNetServerCommand& command, uint32_t datagramSentTime, uint32_t now,
                                      std::vector<Message>& delivered) {
    Incoming& in = mIncoming[command.channel];
    const uint32_t n = command.reliableNumber;
    // Signed 64-bit arithmetic keeps the difference true over the whole number range: with 10
    // handed on last, 11 is 1 ahead and 10 is 0 ahead, a duplicate.
    const int64_t ahead = int64_t(n) - int64_t(in.lastReliable);
    if (ahead > int64_t(kReceiveWindow)) return;  // not kept, so not acknowledged: it comes again
    // A duplicate is acknowledged again, since the first acknowledgement may have been lost and
    // the client would go on resending.
    if (ahead <= 0 || in.reliable.count(n)) {
        ++mDuplicates;
        acknowledge(command, datagramSentTime);
        return;
    }
    if (command.type == KyNetServerCommand::TYPE_FRAGMENT) {
        bool sound = kyNetSessionSoundFragment(command);
        // Kept fragments with the same start must agree on count and total, or they could not form
        // one message.
        for (const auto& kept : in.reliable)
            if (sound && kept.second.type == KyNetServerCommand::TYPE_FRAGMENT &&
                kept.second.fragmentStart == command.fragmentStart && !kyNetSessionSameMessage(kept.second, command))
                sound = false;
        if (!sound) {
            // A message that can never be put back together would hold the
            // channel for good: the client is told to go.
            disconnect(kReasonServerLogic, now);
            return;
        }
    }
    // Acknowledged once kept, not once handed on, so a gap before this command does not make the
    // client resend it.
    acknowledge(command, datagramSentTime);
    in.reliable.emplace(n, command);
    handOn(command.channel, now, delivered);
}

void KyNetServerSession::keepUnreliable(const KyNetServerCommand& command, std::vector<Message>& delivered) {
    Incoming& in = mIncoming[command.channel];
    // Stale if its own number was reached already, or if it belongs before a reliable command
    // already passed.
    if (command.unreliableNumber <= in.lastUnreliable || command.reliableNumber < in.lastReliable) {
        ++mDuplicates;
        return;
    }
    if (command.reliableNumber == in.lastReliable) {
        in.lastUnreliable = command.unreliableNumber;
        delivered.push_back({command.channel, false, command.payload});
        return;
    }
    if (int64_t(command.reliableNumber) - int64_t(in.lastReliable) > int64_t(kReceiveWindow)) return;
    // A repeated pair is ignored by emplace. Past the limit the lowest pair is dropped, which may
    // be the one just added.
    in.unreliableWaiting.emplace(std::make_pair(command.reliableNumber, command.unreliableNumber), command);
    if (in.unreliableWaiting.size() > kKyNetSessionMaxWaitingUnreliable) in.unreliableWaiting.erase(in.unreliableWaiting.begin());
}

void KyNetServerSession::handOnUnreliable(Incoming& in, uint8_t channel, std::vector<Message>& delivered) {
    while (!in.unreliableWaiting.empty()) {
        auto it = in.unreliableWaiting.begin();
        // Entries for a later reliable command stay. Those for an earlier one are erased unsent:
        // when a fragmented message moves lastReliable from 4 to 7, commands that followed 5 or 6
        // are dropped.
        if (it->first.first > in.lastReliable) break;
        if (it->first.first == in.lastReliable && it->first.second > in.lastUnreliable) {
            in.lastUnreliable = it->first.second;
            delivered.push_back({channel, false, it->second.payload});
        }
        in.unreliableWaiting.erase(it);
    }
}

// Hands on the unbroken run after lastReliable and stops at the first gap, so one late command can
// release many kept ones.
void KyNetServerSession::handOn(uint8_t channel, uint32_t now, std::vector<Message>& delivered) {
    Incoming& in = mIncoming[channel];
    while (!in.reliable.empty()) {
        auto head = in.reliable.begin();
        // The sum is made in 64 bits so that the highest number is not followed by 0.
        if (uint64_t(head->first) != uint64_t(in.lastReliable) + 1) break;
        if (head->second.type == KyNetServerCommand::TYPE_FRAGMENT) {
            const int r = handOnFragments(in, channel, delivered);
            if (r == 0) break;
            if (r < 0) {
                disconnect(kReasonServerLogic, now);
                return;
            }
        } else {
            delivered.push_back({channel, true, head->second.payload});
            in.lastReliable = head->first;
            in.reliable.erase(head);
        }
        // Done after each step, so that unreliable messages come out before the next reliable one.
        handOnUnreliable(in, channel, delivered);
    }
}

int KyNetServerSession::handOnFragments(Incoming& in, uint8_t channel, std::vector<Message>& delivered) {
    const auto head = in.reliable.begin();
    const KyNetServerCommand& first = head->second;
    // Everything before the head is already handed on, so a message whose first fragment is not
    // here can never be completed.
    if (first.fragmentNumber != 0) return -1;
    const uint32_t start = first.reliableNumber;
    const uint32_t count = first.fragmentCount;
    // A cheap early test: the map may also hold other commands, so the loop below still checks
    // each number. A gap means wait, while a wrong command in the place of a fragment is final.
    if (in.reliable.size() < count) return 0;
    auto it = head;
    for (uint32_t i = 0; i < count; ++i, ++it) {
        if (it == in.reliable.end() || uint64_t(it->first) != uint64_t(start) + i) return 0;
        const KyNetServerCommand& f = it->second;
        if (f.type != KyNetServerCommand::TYPE_FRAGMENT || !kyNetSessionSameMessage(f, first) || f.fragmentNumber != i)
            return -1;
    }
    Message message;
    message.channel = channel;
    message.bytes.assign(first.fragmentTotal, 0);
    it = head;
    // The offsets were held within the total by kyNetSessionSoundFragment before the fragments
    // were kept, so the copies stay inside the buffer.
    for (uint32_t i = 0; i < count; ++i, ++it)
        if (!it->second.payload.empty())
            std::memcpy(message.bytes.data() + it->second.fragmentOffset, it->second.payload.data(), it->second.payload.size());
    // it stands one past the last fragment. first dangles after this, which is why start and count
    // were copied; start 5 with count 3 makes lastReliable 7.
    in.reliable.erase(head, it);
    in.lastReliable = start + count - 1;
    delivered.push_back(std::move(message));
    return 1;
}

void KyNetServerSession::queueReliable(KyNetServerCommand command) {
    command.flags = KyNetServerCommand::kFlagReliable;
    const size_t index = command.channel == KyNetServerCommand::kControlChannel ? mChannelCount : command.channel;
    // Numbers are given when queued, not when sent, so they rise in queue order within a channel.
    // They begin at 1, as 0 means nothing yet.
    command.reliableNumber = ++mOutgoing[index].reliable;
    mQueue.push_back(std::move(command));
}

bool KyNetServerSession::send(uint8_t channel, bool reliable, const uint8_t* bytes, size_t size) {
    if (mState != STATE_CONNECTED || channel >= mChannelCount || size > kMaxMessage) return false;
    if (size > mPiece) {
        // Rounds up: 2500 bytes with pieces of 1151 make 3 fragments, of 1151, 1151 and 198 bytes.
        const uint32_t count = uint32_t((size + mPiece - 1) / mPiece);
        // queueReliable will give fragment i the number start + i, provided nothing else is queued
        // on this channel during the loop.
        const uint32_t start = mOutgoing[channel].reliable + 1;
        for (uint32_t i = 0; i < count; ++i) {
            KyNetServerCommand f;
            f.type = KyNetServerCommand::TYPE_FRAGMENT;
            f.channel = channel;
            f.fragmentStart = start;
            f.fragmentCount = count;
            f.fragmentNumber = i;
            f.fragmentTotal = uint32_t(size);
            f.fragmentOffset = i * mPiece;
            const size_t piece = std::min<size_t>(mPiece, size - f.fragmentOffset);
            f.payload.assign(bytes + f.fragmentOffset, bytes + f.fragmentOffset + piece);
            queueReliable(std::move(f));
        }
        return true;
    }
    KyNetServerCommand c;
    c.channel = channel;
    if (size > 0) c.payload.assign(bytes, bytes + size);
    if (reliable) {
        c.type = KyNetServerCommand::TYPE_RELIABLE;
        queueReliable(std::move(c));
        return true;
    }
    c.type = KyNetServerCommand::TYPE_UNRELIABLE;
    c.flags = 0;
    // Carries the last reliable number given out without using up a new one, which tells the
    // receiver what it must follow.
    c.reliableNumber = mOutgoing[channel].reliable;
    c.unreliableNumber = ++mOutgoing[channel].unreliable;
    mQueue.push_back(std::move(c));
    return true;
}

void KyNetServerSession::disconnect(uint8_t reason, uint32_t now) {
    // A second call does nothing, so the first reason stands.
    if (mState != STATE_CONNECTED) return;
    mQueue.clear();
    mInFlight.clear();
    KyNetServerCommand c;
    c.type = KyNetServerCommand::TYPE_DISCONNECT;
    c.channel = KyNetServerCommand::kControlChannel;
    c.reserved = reason;
    queueReliable(c);
    mState = STATE_CLOSING;
    mClosingSince = now;
}

void KyNetServerSession::silence() {
    mState = STATE_SILENT;
    mAcks.clear();
    mQueue.clear();
    mInFlight.clear();
}

// Unlike silence, this keeps mAcks, so pending acknowledgements can still be sent.
void KyNetServerSession::end(uint32_t now) {
    mState = STATE_ENDED;
    mEndedAt = now;
    mQueue.clear();
    mInFlight.clear();
}

uint32_t KyNetServerSession::waitFor() const {
    if (mRoundTrip < 0) return mSettings.initialWaitMs;
    // A round trip of 80 with variance 40 waits 240 ms; 2 with variance 1 gives 6, raised to the
    // default minimum of 10.
    const int64_t wait = mRoundTrip + 4 * mRoundTripVariance;
    return uint32_t(std::clamp<int64_t>(wait, mSettings.minWaitMs, mSettings.maxWaitMs));
}

void KyNetServerSession::flush(uint32_t now, std::vector<std::vector<uint8_t>>& datagrams) {
    if (mState == STATE_SILENT) return;
    std::vector<const KyNetServerCommand*> out;
    for (const KyNetServerCommand& a : mAcks) out.push_back(&a);
    // Declared at function level because out keeps a pointer to it until the datagrams are
    // written.
    KyNetServerCommand goodbye;
    if (mState == STATE_CLOSING && kyNetSessionElapsed(now, mClosingSince) > int32_t(mSettings.closingMs)) end(now);
    // A client gone quiet (its pings stopped) is gone, as one that stopped
    // acknowledging is.
    const bool idle = mSettings.idleMs && mState == STATE_CONNECTED &&
                      kyNetSessionElapsed(now, mLastHeard) > int32_t(mSettings.idleMs);
    for (const InFlight& f : mInFlight)
        if (kyNetSessionElapsed(now, f.firstSent) > int32_t(mSettings.giveUpMs)) {
            // The client stopped answering: it is told so, once, in case it
            // still listens.
            goodbye.type = KyNetServerCommand::TYPE_DISCONNECT;
            goodbye.channel = KyNetServerCommand::kControlChannel;
            // Sent without the reliable flag, as the session ends now and would not wait for an
            // answer.
            goodbye.flags = 0;
            goodbye.reserved = kReasonTimeout;
            out.push_back(&goodbye);
            end(now);
            // end has cleared mInFlight, the container being walked, so the loop must stop here.
            break;
        }
    if (idle && mState != STATE_ENDED) {
        goodbye.type = KyNetServerCommand::TYPE_DISCONNECT;
        goodbye.channel = KyNetServerCommand::kControlChannel;
        goodbye.flags = 0;
        goodbye.reserved = kReasonTimeout;
        out.push_back(&goodbye);
        end(now);
    }
    // New commands, reliable ones while the window has room. The pointers
    // into mInFlight stay valid: it is reserved before any is taken.
    size_t room = mInFlight.size() < mSettings.window ? mSettings.window - mInFlight.size() : 0;
    size_t take = 0;
    // Stops at the first reliable command that finds no room; unreliable ones behind it wait too,
    // which keeps the sending order.
    for (const KyNetServerCommand& c : mQueue) {
        if (c.isReliable()) {
            if (room == 0) break;
            --room;
        }
        ++take;
    }
    mInFlight.reserve(mInFlight.size() + take);
    for (InFlight& f : mInFlight) {
        if (kyNetSessionElapsed(now, f.lastSent) < int32_t(f.wait)) continue;
        f.lastSent = now;
        // A lost datagram on a quick link is no sign of a full one: the
        // first resends keep the measured wait.
        if (++f.resends > mSettings.steadyResends) f.wait = std::min(f.wait * 2, mSettings.maxWaitMs);
        ++mResends;
        out.push_back(&f.command);
    }
    // Holds the unreliable commands after they leave mQueue. It is reserved in full so that the
    // pointers in out survive each push_back.
    std::vector<KyNetServerCommand> unreliable;
    unreliable.reserve(take);
    for (size_t i = 0; i < take; ++i) {
        KyNetServerCommand& c = mQueue[i];
        if (c.isReliable()) {
            mInFlight.push_back({std::move(c), now, now, waitFor(), 0});
            out.push_back(&mInFlight.back().command);
        } else {
            unreliable.push_back(std::move(c));
            out.push_back(&unreliable.back());
        }
    }
    mQueue.erase(mQueue.begin(), mQueue.begin() + std::ptrdiff_t(take));

    KyNetServerDatagram::Header header;
    header.peerId = mPeerId;
    header.sentTime = now;
    header.challenge = mChallenge;
    std::vector<uint8_t> bytes;
    int count = 0;
    auto finish = [&] {
        // Makes the last call harmless when there is nothing left to write.
        if (count == 0) return;
        header.commandCount = uint8_t(count);
        datagrams.push_back(KyNetServerDatagram::write(header, mCrc, bytes));
        bytes.clear();
        count = 0;
    };
    for (const KyNetServerCommand* c : out) {
        // Checked before writing, so the command that would not fit opens the next datagram. 255
        // is the most the one-byte count can name.
        if (count == 255 || datagramSize(bytes.size() + c->wireSize()) > KyNetServerDatagram::kMaxSize)
            finish();
        c->write(bytes);
        ++count;
    }
    finish();
    // Cleared only now because out pointed into it. Acknowledgements are sent once; if one is
    // lost, the client's resend brings another.
    mAcks.clear();
}

size_t KyNetServerSession::datagramSize(size_t commandBytes) const {
    return mSettings.sealed ? KyNetServerDatagram::sealedSize(commandBytes) : KyNetServerDatagram::sizeWith(mCrc, commandBytes);
}

int KyNetServerSession::nextWaitMs(uint32_t now) const {
    if (mState == STATE_SILENT) return -1;
    if (!mAcks.empty()) return 0;
    int64_t wait = -1;
    // Keeps the smallest wait; an overdue one counts as 0, leaving -1 to mean that nothing was
    // considered.
    auto consider = [&](int64_t ms) { wait = wait < 0 ? std::max<int64_t>(ms, 0) : std::min(wait, std::max<int64_t>(ms, 0)); };
    // Only the front matters, because flush takes nothing past a front command that is held back.
    for (const KyNetServerCommand& c : mQueue) {
        if (!c.isReliable() || mInFlight.size() < mSettings.window) consider(0);
        break;
    }
    for (const InFlight& f : mInFlight) {
        consider(int64_t(f.wait) - kyNetSessionElapsed(now, f.lastSent));
        // One more than the limit, because flush gives up only once the elapsed time exceeds it; a
        // resend is already due at equality.
        consider(int64_t(mSettings.giveUpMs) + 1 - kyNetSessionElapsed(now, f.firstSent));
    }
    if (mState == STATE_CLOSING) consider(int64_t(mSettings.closingMs) + 1 - kyNetSessionElapsed(now, mClosingSince));
    if (mSettings.idleMs && mState == STATE_CONNECTED)
        consider(int64_t(mSettings.idleMs) + 1 - kyNetSessionElapsed(now, mLastHeard));
    return int(std::min<int64_t>(wait, 1 << 30));
}
