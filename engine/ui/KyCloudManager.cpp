/*
 * Runs a small state machine that fetches news at most once per run. "News" posts the query and
 * compares campaigns, "NewsData" downloads and stores, and "Idle" has no way out. Enter handlers
 * start a request, tick handlers poll it and set the condition that moves the machine on, and the
 * exit handler gives the request back. The parsed answer stays in m_answer, because the second
 * state needs it after the first request is gone. An enter handler that starts no request needs no
 * error path: the tick then sees an idle status and finishes.
 */
#include "KyCloudManager.h"

#include "KyAssetFactory.h"
#include "KyEventManager.h"
#include "KyHttpClient.h"
#include "KyHttpRequest.h"
#include "KyJsonReader.h"
#include "KyJsonWriter.h"
#include "KyLog.h"
#include "KyScratchPad.h"
#include "KyStorageManager.h"
#include "KyTickManager.h"
#include "KyZlib.h"

#include <cstring>
#include <utility>

namespace {
// A member read as a string; "" when missing or not a string.
const std::string& cloudString(const KyJsonContainer& value) {
    // Static, so that the returned reference outlives the call.
    static const std::string empty;
    return value.getType() == KyJsonContainer::kString ? value.asString() : empty;
}
}  // namespace

KyCloudManager::KyCloudManager() = default;

KyCloudManager::~KyCloudManager() { release(); }

void KyCloudManager::postInit() {
    KyFSM::KyState* s = m_fsm.addState("News");
    s->onEnter = [this] { enterNews(); };
    s->onTick = [this](float) { tickNews(); };
    s->onExit = [this] { exitRequest(); };
    s = m_fsm.addState("NewsData");
    s->onEnter = [this] { enterNewsData(); };
    s->onTick = [this](float) { tickNewsData(); };
    s->onExit = [this] { exitRequest(); };
    m_fsm.addState("Idle");
    m_fsm.addTransition("News", "NewsData", "NewsReceived");
    m_fsm.addTransition("News", "Idle", "NewsFinished");
    m_fsm.addTransition("NewsData", "Idle", "NewsFinished");
    m_fsm.begin();
    // Remembered so that release ends the machine only if it was begun, and only once.
    m_begun = true;
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->registerHandler(this, &KyCloudManager::tick, "Final");
}

void KyCloudManager::release() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    if (m_begun) m_fsm.end();
    m_begun = false;
    // Harmless after the exit handlers have run, since exitRequest clears the pointer. The
    // destructor calls release again and relies on the same guard.
    exitRequest();
}

void KyCloudManager::tick(float step) {
    // Transitions are evaluated before the states tick, so a condition set in a state's tick is
    // acted on at the next call, not in this one.
    m_fsm.evaluate();
    m_fsm.tick(step);
}

KyJsonContainer& KyCloudManager::newsRecord() {
    static KyJsonContainer detached;
    KyStorageManager* storage = KyStorageManager::instance();
    // Without storage the caller gets an emptied placeholder, so whatever an earlier caller wrote
    // there is not seen again.
    if (!storage) return detached = KyJsonContainer();
    return storage->getSharedData()["Cloud"]["News"];
}

const KyJsonContainer& KyCloudManager::storedNews() const {
    const KyStorageManager* storage = KyStorageManager::instance();
    if (!storage) return KyJsonContainer::null;
    // Held as const so that the lookups below go through the const operator and the record is only
    // read.
    const KyJsonContainer& shared = const_cast<KyStorageManager*>(storage)->getSharedData();
    return shared["Cloud"]["News"];
}

void KyCloudManager::readNewsData(KyArray<uint8_t>& out) {
    KyJsonContainer& news = newsRecord();
    const uint8_t* data = nullptr;
    int size = 0;
    // Data of another kind leaves size at 0, so the output becomes empty and the copy from the
    // null pointer is skipped.
    if (news["Data"].getType() == KyJsonContainer::kBinary) news["Data"].getValue(data, size);
    out.resize(size);
    if (size > 0) std::memcpy(out.data(), data, size_t(size));
    news["Unread"].putValue(false);
}

bool KyCloudManager::hasNewsData() const { return storedNews()["Data"].getType() == KyJsonContainer::kBinary; }

bool KyCloudManager::isInterstitial() const { return storedNews()["Interstitial"].asBool(); }

bool KyCloudManager::isNewsUnread() const { return storedNews()["Unread"].asBool(); }

std::string KyCloudManager::buildNewsQuery() const {
    KyJsonContainer query;
    query["Game"].putValue(m_gameName);
    query["Platform"].putValue("Steam");
    const KyAssetFactory* factory = KyAssetFactory::instance();
    query["Sku"].putValue(factory ? factory->getSku() : std::string());
    KyJsonWriter writer;
    writer.configCompact(true);
    std::string body;
    writer.saveToString(query, body);
    return body;
}

const char* KyCloudManager::inflateNewsText(const uint8_t* data, size_t size) {
    // The inflater takes a 32-bit length, so a larger size is refused before the cast below could
    // cut it short.
    if (!data || size == 0 || size > UINT32_MAX) return nullptr;
    char* text = static_cast<char*>(getScratchPad(kScratchPadSlotMain));
    // Goes in as the capacity and comes back as the inflated length. At the limit of 0x3ffff bytes
    // the terminator lands at index 0x3ffff, the last byte of a 0x40000-byte block.
    uint32_t length = kMaxNewsTextBytes;
    if (!KyZlib::uncompress(text, length, data, uint32_t(size))) return nullptr;
    text[length] = '\0';
    if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) text += 3;
    return text;
}

bool KyCloudManager::isValidNewsData(const uint8_t* data, size_t size) {
    const char* text = inflateNewsText(data, size);
    if (!text) return false;
    KyJsonContainer parsed;
    KyJsonReader reader;
    // The parsed tree is dropped, since only the verdict counts; what gets stored is the
    // compressed download.
    return reader.loadFromString(parsed, text);
}

bool KyCloudManager::isRequestableUrl(const std::string& url) {
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

KyHttpRequest* KyCloudManager::createRequest() {
    KyHttpClient* http = KyHttpClient::instance();
    if (!http) return nullptr;
    KyHttpRequest* request = http->createRequest();
    if (request) request->maxResponseBytes = kMaxResponseBytes;
    return request;
}

void KyCloudManager::exitRequest() {
    // The null check lets this run as the exit handler of a state that never had a request.
    if (!m_request) return;
    if (KyHttpClient* http = KyHttpClient::instance()) http->releaseRequest(m_request);
    m_request = nullptr;
}

void KyCloudManager::enterNews() {
    if (m_newsHost.empty()) {
        kyLog("news: no news host is set\n");
        return;
    }
    std::string url = m_newsHost.find("://") == std::string::npos ? "https://" + m_newsHost : m_newsHost;
    while (!url.empty() && url.back() == '/') url.pop_back();
    url += kPath;
    if (!isRequestableUrl(url)) {
        kyLog("news: the news host is not an http or https address\n");
        return;
    }
    m_request = createRequest();
    if (!m_request) return;
    // Not null here, because createRequest returns a request only when there is a client.
    KyHttpClient* http = KyHttpClient::instance();
    const std::string body = buildNewsQuery();
    http->setHeader(m_request, "Content-Type", "application/json");
    http->setHeaderInt(m_request, "Content-Length", int32_t(body.size()));
    http->sendPost(m_request, url.c_str(), body);
}

KyHttpRequest::Status KyCloudManager::requestStatus() const {
    return m_request ? KyHttpClient::instance()->getStatus(m_request) : KyHttpRequest::kIdle;
}

void KyCloudManager::tickNews() {
    const KyHttpRequest::Status status = requestStatus();
    // While the transfer runs, no condition is set and the machine stays in this state.
    if (status == KyHttpRequest::kPending) return;
    if (status == KyHttpRequest::kDone) {
        KyJsonReader reader;
        m_answer.clear();
        const std::string& response = KyHttpClient::instance()->getResponse(m_request);
        if (response.size() <= kMaxResponseBytes && reader.loadFromString(m_answer, response)) {
            const std::string& campaign = cloudString(std::as_const(m_answer)["Campaign"]);
            // A missing campaign reads as an empty string on both sides. If neither the answer nor
            // the storage names one, they compare equal and nothing is downloaded.
            if (campaign != cloudString(storedNews()["Campaign"])) {
                kyLog("news: new campaign \"%s\"\n", campaign.c_str());
                m_fsm.setCondition("NewsReceived", true);
                // Returns early so that "NewsFinished" is not set as well, which would also allow
                // the move to "Idle".
                return;
            }
            kyLog("news: campaign \"%s\" is current\n", campaign.c_str());
        } else {
            kyLog("news: the answer is not JSON\n");
        }
    } else if (m_request) {
        kyLog("news: no answer\n");
    }
    m_fsm.setCondition("NewsFinished", true);
}

void KyCloudManager::enterNewsData() {
    const std::string& url = cloudString(std::as_const(m_answer)["Url"]);
    if (url.empty()) {
        m_fsm.setCondition("NewsFinished", true);
        return;
    }
    if (!isRequestableUrl(url)) {
        kyLog("news: the download is not at an http or https address\n");
        m_fsm.setCondition("NewsFinished", true);
        return;
    }
    // If no request comes back, the next tick finds the idle status and ends the check without a
    // log line.
    m_request = createRequest();
    if (m_request) KyHttpClient::instance()->sendGet(m_request, url.c_str());
}

void KyCloudManager::tickNewsData() {
    const KyHttpRequest::Status status = requestStatus();
    if (status == KyHttpRequest::kPending) return;
    if (status == KyHttpRequest::kDone) {
        const std::string& response = KyHttpClient::instance()->getResponse(m_request);
        const auto* bytes = reinterpret_cast<const uint8_t*>(response.data());
        // Every check comes before the record is touched, so a bad download leaves the stored news
        // and its campaign alone. The campaign then still differs from the host's, and a later run
        // tries the download again.
        if (!response.empty() && response.size() <= kMaxResponseBytes && isValidNewsData(bytes, response.size())) {
            const KyJsonContainer& answer = m_answer;
            KyJsonContainer& news = newsRecord();
            news["Data"].putValue(bytes, int(response.size()));
            news["Campaign"] = answer["Campaign"];
            news["Interstitial"] = answer["Interstitial"];
            news["Unread"].putValue(true);
            KyStorageManager* storage = KyStorageManager::instance();
            const bool saved = storage && storage->save(false);
            kyLog("news: campaign \"%s\" stored (%zu bytes)%s\n", cloudString(answer["Campaign"]).c_str(),
                  response.size(), saved ? ", saved" : "");
            // Sent after the record is filled and the save attempted, so handlers find the new
            // data in place. It goes out even when the save failed.
            if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnNewsReceived", KyParams());
        } else {
            kyLog("news: the download is not news\n");
        }
    } else if (m_request) {
        kyLog("news: the download failed\n");
    }
    // Success and failure both end here, so one download is tried per run.
    m_fsm.setCondition("NewsFinished", true);
}
