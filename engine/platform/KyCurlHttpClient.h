#pragma once
// The HTTP client on libcurl: one multi handle driven by a worker thread of
// the client, one easy handle per request. send runs on the main thread: it
// splits the URL, builds the transfer and hands it to the worker, which runs
// every transfer and publishes each result through the request's status.
//
// What a transfer keeps of the platform's client: no user agent, accept
// "*/*", the caller's header lines (a caller's "Content-Length" gives way to
// the length of the body actually sent), TLS certificate and host
// verification on, no retries, no redirects followed. A transfer fails when
// it makes no progress (resolving, connecting, sending or receiving) for the
// request's time-out.
#include "KyHttpClient.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class KyCurlHttpClient final : public KySystemComponentT<KyCurlHttpClient, KyHttpClient> {
public:
    static constexpr const char* kComponentName = "KyCurlHttpClient";

    // The parts of a request URL that decide the connection and the request
    // line: secure exactly when the scheme is "https"; port 0 means the
    // scheme's default; the object runs from the start of the path to the end
    // of the URL ("/" when there is no path).
    struct Target {
        bool secure = false;
        std::string host;
        // The host was written in brackets (an IPv6 literal).
        bool bracketed = false;
        uint16_t port = 0;
        std::string object;
        // The URL handed to libcurl, rebuilt from the parts above.
        std::string transferUrl() const;
    };
    // False when the URL does not parse (no scheme, no host, a port above
    // 65535, characters a URL cannot hold).
    static bool splitUrl(const std::string& url, Target& out);

    KyCurlHttpClient();
    ~KyCurlHttpClient() override;

    // Starts the worker; false when libcurl cannot be set up.
    bool init() override;
    // Stops the worker: transfers still running end as failed.
    void release() override;
    void resetInstance() override;

    KyHttpRequest* createRequest() override;
    void releaseRequest(KyHttpRequest* request) override;
    void setHeader(KyHttpRequest* request, const char* name, const char* value) override;
    void setTimeout(KyHttpRequest* request, int32_t milliseconds) override;
    KyHttpRequest::Status getStatus(const KyHttpRequest* request) const override;
    const std::string& getResponse(const KyHttpRequest* request) const override;
    void send(KyHttpRequest* request, KyHttpRequest::Method method, const char* url, const void* body,
              int32_t length) override;

private:
    struct Transfer;
    void run();
    // Ends a transfer the worker has taken in: publishes the status and drops
    // the transfer's reference. Worker thread only.
    void finish(Transfer* transfer, KyHttpRequest::Status status, const char* reason);

    void* m_multi = nullptr;  // CURLM*
    std::thread m_worker;
    std::mutex m_mutex;
    // Handed over by send, taken in by the worker; guarded by m_mutex.
    std::vector<Transfer*> m_incoming;
    bool m_quit = false;  // guarded by m_mutex
    // Transfers in the multi handle; worker thread only.
    std::vector<Transfer*> m_active;
};
