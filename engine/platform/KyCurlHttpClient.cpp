/*
 * Runs HTTP transfers on one worker thread over a libcurl multi handle. send checks the URL, sets
 * up an easy handle and queues the transfer with a reference for the worker. run moves queued
 * transfers into the multi handle, drives them and ends them through finish, which publishes the
 * status and drops that reference. m_mutex guards the queue and the quit flag, and
 * curl_multi_wakeup breaks the worker's wait. init must have succeeded before send can start a
 * transfer.
 */
#include "KyCurlHttpClient.h"

#include "KySys.h"

#include <curl/curl.h>
#include <http_parser.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {
using Clock = std::chrono::steady_clock;

void logLine(const char* format, const char* a, const char* b) {
    if (KySys* sys = KySys::instance()) sys->printf(format, a, b);
    else std::fprintf(stderr, format, a, b);
}

bool initCurlOnce() {
    // The static keeps the first result for the whole process, so later clients neither repeat the
    // set-up nor retry a failed one.
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

// True for a header line naming `name` (case-insensitive, up to the colon).
bool isHeader(const std::string& line, const char* name) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    size_t end = colon;
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    // The length compare keeps a mere prefix such as "Content" from matching "Content-Length".
    return end == std::strlen(name) && strncasecmp(line.c_str(), name, end) == 0;
}
}  // namespace

// A request together with its libcurl transfer. The easy handle and the header
// list are touched by send (before the hand-over) and then by the worker only.
struct KyCurlHttpClient::Transfer final : KyHttpRequest {
    ~Transfer() override {
        // The easy handle goes first because it still refers to the header list.
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string transferUrl;
    std::string host;
    // Worker thread only: when bytes last moved, and the counts seen then.
    Clock::time_point lastActivity;
    curl_off_t lastUp = 0;
    curl_off_t lastDown = 0;

    // Each sign of progress moves the deadline, so the time-out limits silence and not total
    // duration: at 30000 ms, a download that receives something every 20 seconds does not expire.
    void touch() { lastActivity = Clock::now(); }
    Clock::time_point deadline() const { return lastActivity + std::chrono::milliseconds(timeoutMs); }

    // With a cap of 100 and 90 bytes held, 10 are left, so a piece of 20 returns 0 and libcurl
    // reports a write error. A cap of 0 means no limit.
    static size_t onWrite(char* data, size_t size, size_t count, void* user) {
        Transfer* t = static_cast<Transfer*>(user);
        // A body beyond the request's cap is never kept: returning short
        // ends the transfer as failed.
        if (t->maxResponseBytes != 0 && size * count > t->maxResponseBytes - t->response.size()) return 0;
        t->response.append(data, size * count);
        t->touch();
        return size * count;
    }
    static size_t onHeader(char*, size_t size, size_t count, void* user) {
        static_cast<Transfer*>(user)->touch();
        return size * count;
    }
    static int onProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
        Transfer* t = static_cast<Transfer*>(user);
        // libcurl also calls this while nothing moves, so only changed counts may refresh the
        // activity time; otherwise a stalled transfer would never time out.
        if (down != t->lastDown || up != t->lastUp) {
            t->lastDown = down;
            t->lastUp = up;
            t->touch();
        }
        return 0;
    }
};

std::string KyCurlHttpClient::Target::transferUrl() const {
    std::string out = secure ? "https://" : "http://";
    // host is stored without its brackets, and an IPv6 literal needs them to keep its colons apart
    // from the port.
    if (bracketed) out += "[" + host + "]";
    else out += host;
    if (port != 0) out += ":" + std::to_string(port);
    out += object;
    return out;
}

bool KyCurlHttpClient::splitUrl(const std::string& url, Target& out) {
    http_parser_url parts;
    http_parser_url_init(&parts);
    if (http_parser_parse_url(url.data(), url.size(), 0, &parts) != 0) return false;
    const auto has = [&](int field) { return (parts.field_set & (1u << field)) != 0; };
    const auto text = [&](int field) {
        return url.substr(parts.field_data[field].off, parts.field_data[field].len);
    };
    if (!has(UF_SCHEMA) || !has(UF_HOST) || parts.field_data[UF_HOST].len == 0) return false;
    out.secure = text(UF_SCHEMA) == "https";
    out.host = text(UF_HOST);
    const size_t hostAt = parts.field_data[UF_HOST].off;
    out.bracketed = hostAt > 0 && url[hostAt - 1] == '[';
    out.port = has(UF_PORT) ? parts.port : 0;
    out.object = has(UF_PATH) ? url.substr(parts.field_data[UF_PATH].off) : "/";
    return true;
}

KyCurlHttpClient::KyCurlHttpClient() = default;

KyCurlHttpClient::~KyCurlHttpClient() { release(); }

bool KyCurlHttpClient::init() {
    if (m_multi) return true;
    if (!initCurlOnce()) {
        logLine("KyCurlHttpClient: %s%s\n", "libcurl could not be initialised", "");
        return false;
    }
    m_multi = curl_multi_init();
    if (!m_multi) return false;
    // Clears the flag a previous release left set, or the new worker would quit at once. No lock
    // is needed as no worker exists yet.
    m_quit = false;
    m_worker = std::thread([this] { run(); });
    return true;
}

void KyCurlHttpClient::release() {
    if (!m_multi) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    // The worker may be asleep in its poll, so it is woken after the flag is set. It uses the
    // multi handle until it returns, which is why the join comes before the clean-up.
    curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    if (m_worker.joinable()) m_worker.join();
    curl_multi_cleanup(static_cast<CURLM*>(m_multi));
    m_multi = nullptr;
}

void KyCurlHttpClient::resetInstance() {
    KySystemComponentT<KyCurlHttpClient, KyHttpClient>::resetInstance();
    // KyHttpClient keeps an instance pointer of its own, which is cleared here as well.
    clearInstance();
}

KyHttpRequest* KyCurlHttpClient::createRequest() { return new Transfer(); }

void KyCurlHttpClient::releaseRequest(KyHttpRequest* request) {
    if (request) request->release();
}

void KyCurlHttpClient::setHeader(KyHttpRequest* request, const char* name, const char* value) {
    request->headers.append(name).append(": ").append(value).append("\n");
}

void KyCurlHttpClient::setTimeout(KyHttpRequest* request, int32_t milliseconds) {
    request->timeoutMs = milliseconds;
}

KyHttpRequest::Status KyCurlHttpClient::getStatus(const KyHttpRequest* request) const {
    return request->getStatus();
}

const std::string& KyCurlHttpClient::getResponse(const KyHttpRequest* request) const { return request->response; }

void KyCurlHttpClient::send(KyHttpRequest* request, KyHttpRequest::Method method, const char* url,
                            const void* body, int32_t length) {
    if (!request || request->getStatus() != KyHttpRequest::kIdle) return;
    // The cast holds because createRequest hands out Transfers.
    Transfer* t = static_cast<Transfer*>(request);
    t->url = url ? url : "";
    // The body is copied because the transfer outlives this call; a null body or a length of 0 or
    // less becomes empty.
    t->body.assign(static_cast<const char*>(body), body && length > 0 ? size_t(length) : 0);

    Target target;
    if (!splitUrl(t->url, target)) {
        t->setStatus(KyHttpRequest::kFailed);
        return;
    }
    t->transferUrl = target.transferUrl();
    t->host = target.host;
    t->easy = curl_easy_init();
    if (!t->easy || !m_multi) {
        t->setStatus(KyHttpRequest::kFailed);
        return;
    }

    // Splits the "name: value\n" lines into one list entry each, without the line break, as
    // libcurl expects them.
    size_t start = 0;
    while (start < t->headers.size()) {
        size_t end = t->headers.find('\n', start);
        if (end == std::string::npos) end = t->headers.size();
        const std::string line = t->headers.substr(start, end - start);
        start = end + 1;
        if (line.empty() || isHeader(line, "Content-Length")) continue;
        t->headerList = curl_slist_append(t->headerList, line.c_str());
    }
    // No "Expect: 100-continue" round trip before a body.
    t->headerList = curl_slist_append(t->headerList, "Expect:");
    t->headerList = curl_slist_append(t->headerList, "Accept: */*");

    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, t->transferUrl.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Sends "/./" and "/../" in a path as written; libcurl would otherwise resolve them first.
    curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L);
    // Keeps libcurl from using signals, which do not suit a process with several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);
    // libcurl reads 0 as its own default connect time-out, so at least 1 ms is passed.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(std::max(t->timeoutMs, 1)));
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 8192L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, t);
    // Progress calls are off by default; without this, onProgress would not run and uploading
    // would not count as activity.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    // run gets the Transfer back from the finished easy handle through this pointer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t);
    if (method == KyHttpRequest::kPost || !t->body.empty()) {
        // The explicit size lets a body contain zero bytes. libcurl does not copy POSTFIELDS, so
        // t->body must stay unchanged until the transfer ends.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t->body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
        // POSTFIELDS makes the request a POST, so a GET with a body gets its method name back.
        if (method != KyHttpRequest::kPost) curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "GET");
    }

    // Status and reference come before the queueing: from then on the worker may finish the
    // transfer at any moment. The extra reference lets the caller release a pending request.
    t->setStatus(KyHttpRequest::kPending);
    t->addRef();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_incoming.push_back(t);
    }
    curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

void KyCurlHttpClient::finish(Transfer* t, KyHttpRequest::Status status, const char* reason) {
    CURLM* multi = static_cast<CURLM*>(m_multi);
    // Must precede the release below, which may destroy the easy handle while the multi handle
    // still knows it.
    curl_multi_remove_handle(multi, t->easy);
    long code = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
    t->httpStatus = uint32_t(code);
    // The host only: query texts may carry ids the log must not hold.
    if (status == KyHttpRequest::kFailed) logLine("KyCurlHttpClient: request to %s failed (%s)\n", t->host.c_str(), reason);
    m_active.erase(std::remove(m_active.begin(), m_active.end(), t), m_active.end());
    // Published after httpStatus is stored, so a poller that sees the final status finds the
    // result complete. t may be gone after the release.
    t->setStatus(status);
    t->release();
}

void KyCurlHttpClient::run() {
    CURLM* multi = static_cast<CURLM*>(m_multi);
    std::vector<Transfer*> taken;
    for (;;) {
        bool quit;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            quit = m_quit;
            // taken is empty here, so the swap empties the queue and keeps the lock short.
            taken.swap(m_incoming);
        }
        for (Transfer* t : taken) {
            // The time-out starts when the worker takes the transfer in; waiting in the queue does
            // not count.
            t->touch();
            if (curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                t->setStatus(KyHttpRequest::kFailed);
                t->release();
                continue;
            }
            m_active.push_back(t);
        }
        taken.clear();
        // Checked after the intake so that transfers queued just before release are in m_active
        // and get failed and released below the loop.
        if (quit) break;

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            // Copied before finish, because removing the handle invalidates msg.
            const CURLcode result = msg->data.result;
            finish(t, result == CURLE_OK ? KyHttpRequest::kDone : KyHttpRequest::kFailed,
                   curl_easy_strerror(result));
        }

        const Clock::time_point now = Clock::now();
        Clock::time_point nearest = now + std::chrono::seconds(1);
        for (size_t i = 0; i < m_active.size();) {
            Transfer* t = m_active[i];
            if (t->deadline() <= now) {
                finish(t, KyHttpRequest::kFailed, "timed out");
                // finish erased entry i and the next one moved into its place, so i stays.
                continue;
            }
            nearest = std::min(nearest, t->deadline());
            ++i;
        }
        long curlWait = -1;
        curl_multi_timeout(multi, &curlWait);
        // The cast cuts fractions, so 1 ms is added to avoid waking just before the deadline. With
        // a deadline 250 ms away and libcurl asking for 40, the wait is min(251, 40) = 40; a
        // curlWait of -1 means libcurl has no timer.
        long wait = long(std::chrono::duration_cast<std::chrono::milliseconds>(nearest - now).count()) + 1;
        if (curlWait >= 0) wait = std::min(wait, curlWait);
        curl_multi_poll(multi, nullptr, 0, int(std::max(wait, 0L)), nullptr);
    }
    while (!m_active.empty()) finish(m_active.back(), KyHttpRequest::kFailed, "client released");
}
