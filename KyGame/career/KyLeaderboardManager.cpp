/*
 * Submits race times to web leaderboards and fetches the standings of the signed-in user and their
 * friends as shared, reference-counted queries. createQuery only queues a query or hands out a
 * recent one; the network tick ages the queue, drops stale entries and runs one retrieval at a
 * time through startRetrieval and finishRetrieval. The active query and its request are set
 * together and cleared together. Submitting a time or signing out ages queries to the limit, which
 * makes the next createQuery start afresh.
 */
#include "KyLeaderboardManager.h"

#include "KyHttpClient.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyTickManager.h"
#include "KyWebService.h"

#include <cmath>

namespace {
// Floating-point values do not count, so a row whose rank or value arrives as one is left out.
bool leaderboardIsNumber(const KyJsonContainer& value) {
    const uint32_t type = value.getType();
    return type == KyJsonContainer::kInt || type == KyJsonContainer::kInt64;
}
}  // namespace

bool KyLeaderboardManager::init() {
    if (KyGameServicesManager* services = KyGameServicesManager::instance()) {
        services->addListener(this);
        m_listening = true;
    }
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyLeaderboardManager::onNetworkTick, KyTickPhase::Network);
    return true;
}

void KyLeaderboardManager::release() {
    // The listener is removed only if init managed to add it, which needs the services to have
    // existed then.
    if (KyGameServicesManager* services = KyGameServicesManager::instance(); services && m_listening)
        services->removeListener(this);
    m_listening = false;
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    if (m_request) {
        if (KyHttpClient* http = KyHttpClient::instance()) http->releaseRequest(m_request);
        m_request = nullptr;
    }
    // The active query carries a reference of its own besides the queue's, so both are given back.
    // A query that a caller still holds outlives this with the status it last had.
    if (m_active) m_active->removeRef();
    m_active = nullptr;
    for (KyQuery* q : m_queue) q->removeRef();
    m_queue.clear();
}

bool KyLeaderboardManager::encodeTime(float seconds, int64_t& out) {
    // The time becomes negated whole milliseconds, so a shorter time is the larger number: 83.456
    // s gives -83456, which is above the -90000 of 90 s. The limit lies just below the int64
    // maximum, about 9.22e18, and keeps the rounding from overflowing; NaN and infinity are
    // refused too.
    const double ms = double(seconds) * 1000.0;
    if (!std::isfinite(ms) || std::fabs(ms) >= 9.2e18) return false;
    out = -int64_t(std::llround(ms));
    return true;
}

void KyLeaderboardManager::submitScore(const std::string& leaderboard, float seconds) {
    const KyGameServicesManager* services = KyGameServicesManager::instance();
    if (leaderboard.empty() || !services || !services->isSignedIn()) return;
    int64_t value = 0;
    std::string authId;
    const KyWebService& web = KyWebService::current();
    if (encodeTime(seconds, value) && web.encipherAuthId(services->getUserId(), authId)) {
        KyJsonContainer body;
        body["AuthType"].putValue(services->getAuthenticationType());
        body["AuthID"].putValue(authId);
        body["Leaderboard"].putValue(leaderboard);
        body["Value"].putValue(value);
        web.postAndForget(kSubmitPath, body);
    }
    // Rows fetched earlier may lack the new time. This also happens when the time could not be
    // encoded or sent.
    for (KyQuery* q : m_queue)
        if (q->m_leaderboard == leaderboard) q->m_age = kMaxAge;
}

KyLeaderboardManager::KyQuery* KyLeaderboardManager::createQuery(const std::string& leaderboard) {
    // A pending query is shared as well, so several callers can wait on one request, while a
    // failed one is never handed out again. Either way the caller receives a reference that it
    // must give back with removeRef.
    for (KyQuery* q : m_queue)
        if (q->m_leaderboard == leaderboard && q->m_status != KyQuery::kFailed && q->m_age < kMaxAge) {
            q->addRef();
            return q;
        }
    KyQuery* q = new KyQuery(leaderboard);
    q->addRef();  // the caller's; the first is the queue's
    m_queue.push_back(q);
    return q;
}

bool KyLeaderboardManager::isTransferPending() const {
    const KyHttpClient* http = KyHttpClient::instance();
    return http && m_request && http->getStatus(m_request) == KyHttpRequest::kPending;
}

void KyLeaderboardManager::onSignOut() {
    // The rows were built from the signed-in user and their friends, so they must not be reused
    // for the next account. Callers that hold a query keep it.
    for (KyQuery* q : m_queue) q->m_age = kMaxAge;
}

void KyLeaderboardManager::onNetworkTick(float dt) {
    // Queries age in real time, also while the game is paused.
    const KyTickManager* ticks = KyTickManager::instance();
    tick(ticks ? ticks->getRealStep() : dt);
}

void KyLeaderboardManager::tick(float realSeconds) {
    for (KyQuery* q : m_queue) q->m_age += realSeconds;
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        KyQuery* q = *it;
        // A count of 1 means that only the queue still holds the query. One being retrieved has a
        // second reference and cannot be dropped here.
        if (q->refCount == 1 && q->m_age >= kMaxAge) {
            m_queue.erase(it);
            q->removeRef();
            // The erase invalidates the iterator, so the loop ends and at most one query goes per
            // tick; others wait for later ticks.
            break;
        }
    }
    if (m_active) {
        KyHttpClient* http = KyHttpClient::instance();
        if (http && m_request && http->getStatus(m_request) == KyHttpRequest::kPending) return;
        // Reached for a finished or failed request and also when the HTTP client is gone, so a
        // query cannot stay active for ever. The next retrieval can then start in the same tick.
        finishRetrieval();
    }
    startRetrieval();
}

void KyLeaderboardManager::finishRetrieval() {
    KyHttpClient* http = KyHttpClient::instance();
    const KyGameServicesManager* services = KyGameServicesManager::instance();
    m_active->m_rows.clear();
    // Failure is assumed first, and only a finished request with a readable answer turns it into
    // kDone. The response has to be read before the request is released below.
    m_active->m_status = KyQuery::kFailed;
    if (http && m_request && services && http->getStatus(m_request) == KyHttpRequest::kDone &&
        readRetrieveAnswer(http->getResponse(m_request), *services, m_active->m_rows))
        m_active->m_status = KyQuery::kDone;
    if (m_active->m_status != KyQuery::kDone) m_active->m_rows.clear();
    if (http && m_request) http->releaseRequest(m_request);
    m_request = nullptr;
    m_active->removeRef();
    m_active = nullptr;
}

void KyLeaderboardManager::startRetrieval() {
    if (m_active) return;
    KyQuery* next = nullptr;
    for (KyQuery* q : m_queue)
        if (q->m_status == KyQuery::kPending) {
            next = q;
            break;
        }
    if (!next) return;
    const KyGameServicesManager* services = KyGameServicesManager::instance();
    const KyWebService& web = KyWebService::current();
    if (!services || !services->isSignedIn() || !web.hasAddress()) {
        // Marking it failed takes it out of the search above, so the next pending query gets its
        // turn on the following tick instead of being blocked.
        next->m_status = KyQuery::kFailed;
        return;
    }
    KyJsonContainer body;
    body["Leaderboard"].putValue(next->m_leaderboard);
    body["AuthType"].putValue(services->getAuthenticationType());
    KyJsonContainer& ids = body["AuthIDs"];
    ids.makeArray();
    std::string authId;
    if (!web.encipherAuthId(services->getUserId(), authId)) {
        next->m_status = KyQuery::kFailed;
        return;
    }
    ids.append().putValue(authId);
    // A friend whose id cannot be enciphered is merely skipped, whereas the user's own id failing
    // above fails the whole query.
    for (const KyGameServicesManager::UserInfo& f : services->getFriends())
        if (web.encipherAuthId(f.id, authId)) ids.append().putValue(authId);
    m_request = web.post(kRetrievePath, body);
    if (!m_request) {
        next->m_status = KyQuery::kFailed;
        return;
    }
    m_active = next;
    // Keeps the query alive until finishRetrieval, even if its caller lets go of it meanwhile.
    m_active->addRef();
}

bool KyLeaderboardManager::readRetrieveAnswer(const std::string& text, const KyGameServicesManager& services,
                                              std::vector<Row>& rows) {
    rows.clear();
    KyJsonContainer doc;
    KyJsonReader reader;
    // Only a text that is not a JSON array fails as a whole. Unusable elements are skipped one by
    // one, so an empty array succeeds with no rows.
    if (!reader.loadFromString(doc, text) || doc.getType() != KyJsonContainer::kArray) return false;
    const KyWebService& web = KyWebService::current();
    for (int i = 0; i < doc.size(); ++i) {
        const KyJsonContainer& element = doc[i];
        const KyJsonContainer& authId = element["AuthID"];
        std::string id;
        if (authId.getType() != KyJsonContainer::kString || !web.decipherAuthId(authId.asString(), id)) continue;
        std::string tag;
        // Names come from the local services, not from the answer; an id that is neither the user
        // nor a current friend gets no row.
        if (id == services.getUserId()) tag = services.getGamerTag();
        else if (const KyGameServicesManager::UserInfo* f = services.findFriend(id)) tag = f->name;
        else continue;
        if (!leaderboardIsNumber(element["Rank"]) || !leaderboardIsNumber(element["Value"])) continue;
        Row row;
        row.rank = element["Rank"].asInt();
        row.value = decodeValue(element["Value"].asInt64());
        row.gamerTag = std::move(tag);
        row.gamerId = std::move(id);
        rows.push_back(std::move(row));
    }
    return true;
}
