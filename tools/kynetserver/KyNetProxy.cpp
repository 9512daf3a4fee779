/*
 * Relays datagrams between clients and one server without threads or locks: open comes first, then
 * serviceOnce again and again. A datagram that is read goes to take, which draws its fate and
 * queues the surviving copies in mPending by due time; deliverDue sends them on. mUpstreams ties a
 * client's address text to its own socket, and both directions find the client through that text.
 */
#include "KyNetProxy.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

namespace {

uint64_t kyNetProxyNowMs() {
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace

KyNetProxy::KyNetProxy(const Options& options) : mOptions(options) {
    // Seed 0 would take the clock; the two ways draw apart.
    const int32_t down = int32_t(uint32_t(options.seed) ^ 0x5BD1E995u);
    // With seed 0 the ways get 1 and 0x5BD1E995; down is 0 only when the seed equals that
    // constant, and then 2 stands in.
    mRand[0].reseed(options.seed == 0 ? 1 : options.seed);
    mRand[1].reseed(down == 0 ? 2 : down);
}

bool KyNetProxy::open(const KyNetAddress& listen, const KyNetAddress& server, std::string& error) {
    mServer = server;
    return mListen.bind(listen, error);
}

// Returns null at the client limit or when no socket can be bound, and the caller then ignores the
// datagram. Map entries do not move, so the pointer stays good while other clients are added.
KyNetProxy::Upstream* KyNetProxy::upstreamFor(const KyNetAddress& client) {
    const std::string key = client.text();
    auto it = mUpstreams.find(key);
    if (it != mUpstreams.end()) return &it->second;
    if (mUpstreams.size() >= kMaxClients) return nullptr;
    KyNetAddress any;
    if (!KyNetAddress::parse(mServer.family() == AF_INET6 ? "[::1]:0" : "127.0.0.1:0", any)) return nullptr;
    Upstream u;
    u.client = client;
    u.socket = std::make_unique<KyNetUdpSocket>();
    std::string error;
    if (!u.socket->bind(any, error)) return nullptr;
    return &mUpstreams.emplace(key, std::move(u)).first->second;
}

void KyNetProxy::schedule(uint32_t delayMs, Pending pending) {
    // The arrival number keeps keys unique and sends datagrams due in the same millisecond in the
    // order they were queued.
    mPending.emplace(std::make_pair(kyNetProxyNowMs() + delayMs, mArrivals++), std::move(pending));
}

void KyNetProxy::take(int way, const std::string& client, const uint8_t* bytes, size_t size) {
    const Impairment& im = way == 0 ? mOptions.up : mOptions.down;
    KyRand& rand = mRand[way];
    ++mCounters.received[way];
    // The same draws for every datagram, whatever the outcome, so that one
    // choice does not shift the others.
    const bool drop = rand.rand() < im.drop;
    const bool duplicate = rand.rand() < im.duplicate;
    const bool reorder = rand.rand() < im.reorder;
    // A maximum below the minimum counts as no spread, so the delay is then fixed at delayMinMs.
    // With 10 to 20 the spread is 10 and the draw is range(0, 11) on top of 10.
    const int spread = std::max(im.delayMaxMs - im.delayMinMs, 0);
    const int delay = im.delayMinMs + (spread ? rand.range(0, spread + 1) : 0);
    const int delay2 = im.delayMinMs + (spread ? rand.range(0, spread + 1) : 0);
    if (drop) {
        ++mCounters.dropped[way];
        return;
    }
    if (reorder) ++mCounters.reordered[way];
    Pending p{way, client, std::vector<uint8_t>(bytes, bytes + size)};
    if (duplicate) {
        ++mCounters.duplicated[way];
        // The copy does not get reorderMs, so of a reordered pair the duplicate can arrive first.
        // It must be queued before p is moved away below.
        schedule(uint32_t(delay2), p);
    }
    schedule(uint32_t(delay + (reorder ? im.reorderMs : 0)), std::move(p));
}

void KyNetProxy::deliverDue() {
    const uint64_t t = kyNetProxyNowMs();
    // The map is sorted by due time, so the first entry that is not due ends the loop.
    while (!mPending.empty() && mPending.begin()->first.first <= t) {
        const Pending& p = mPending.begin()->second;
        const auto it = mUpstreams.find(p.client);
        if (it != mUpstreams.end()) {
            if (p.way == 0) it->second.socket->sendTo(mServer, p.bytes.data(), p.bytes.size());
            else mListen.sendTo(it->second.client, p.bytes.data(), p.bytes.size());
        }
        mPending.erase(mPending.begin());
    }
}

void KyNetProxy::serviceOnce(int maxWaitMs) {
    int wait = maxWaitMs;
    if (!mPending.empty()) {
        const uint64_t t = kyNetProxyNowMs();
        const uint64_t due = mPending.begin()->first.first;
        // With a datagram due in 30 ms and maxWaitMs 100, poll waits 30 ms at most.
        wait = due <= t ? 0 : int(std::min<uint64_t>(due - t, uint64_t(maxWaitMs)));
    }
    std::vector<pollfd> fds;
    fds.push_back({mListen.descriptor(), POLLIN, 0});
    // order[k] belongs to fds[k + 1], as the listening socket has slot 0. Clients added further
    // down are polled from the next call on.
    std::vector<Upstream*> order;
    for (auto& entry : mUpstreams) {
        fds.push_back({entry.second.socket->descriptor(), POLLIN, 0});
        order.push_back(&entry.second);
    }
    ::poll(fds.data(), nfds_t(fds.size()), wait);
    uint8_t buffer[65536];
    KyNetAddress from;
    if (fds[0].revents & POLLIN)
        for (int i = 0; i < 256; ++i) {
            const int n = mListen.receiveFrom(buffer, sizeof buffer, from);
            if (n < 0) break;
            // The upstream must exist before take, since deliverDue discards datagrams whose
            // client it cannot find. The limit of 256 reads keeps one busy socket from holding up
            // the others.
            if (upstreamFor(from)) take(0, from.text(), buffer, size_t(n));
        }
    for (size_t k = 0; k < order.size(); ++k) {
        if (!(fds[k + 1].revents & POLLIN)) continue;
        for (int i = 0; i < 256; ++i) {
            const int n = order[k]->socket->receiveFrom(buffer, sizeof buffer, from);
            if (n < 0) break;
            // Datagrams from any other sender are ignored and not counted.
            if (from.text() == mServer.text()) take(1, order[k]->client.text(), buffer, size_t(n));
        }
    }
    // Runs after the reads, so a datagram with no delay leaves in the same call.
    deliverDue();
}
