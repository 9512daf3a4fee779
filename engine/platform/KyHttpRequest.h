#pragma once
// One HTTP request of the HTTP client: created idle by createRequest, sent at
// most once, polled by the main thread until it is done or failed. Reference
// counted (1 at creation); a transfer in flight holds a reference of its own,
// so the caller may release a pending request at any time. The count and the
// status are atomic: the transfer thread writes the response and the HTTP
// status code first and the status last (release), and the main thread reads
// the response only after it has seen "done" (acquire).
#include <atomic>
#include <cstdint>
#include <string>

class KyHttpRequest {
public:
    enum Status : int32_t { kIdle = 0, kPending = 1, kDone = 2, kFailed = 3 };
    enum Method : int32_t { kGet = 0, kPost = 1 };
    static constexpr int32_t kDefaultTimeoutMs = 30000;

    KyHttpRequest() = default;
    KyHttpRequest(const KyHttpRequest&) = delete;
    KyHttpRequest& operator=(const KyHttpRequest&) = delete;

    void addRef() { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the request is destroyed when it was the last.
    void release();
    int32_t getRefCount() const { return m_refCount.load(std::memory_order_relaxed); }

    Status getStatus() const { return Status(m_status.load(std::memory_order_acquire)); }
    void setStatus(Status status) { m_status.store(status, std::memory_order_release); }

    // Counts requests alive in this process (for leak checks in tests).
    static int32_t getLiveCount() { return s_live.load(); }

    // The URL as given to send.
    std::string url;
    // One "Name: value\n" line per header, in the order they were set.
    std::string headers;
    // Request body, copied at send.
    std::string body;
    // Response body, appended by the transfer; read it once the status is done.
    std::string response;
    int32_t timeoutMs = kDefaultTimeoutMs;
    // The largest response body taken, in bytes; a longer one ends the
    // transfer as failed. 0: no limit.
    uint32_t maxResponseBytes = 0;
    // HTTP status code of the response; 0 until the headers arrived.
    uint32_t httpStatus = 0;

protected:
    virtual ~KyHttpRequest();

private:
    struct LiveCounter {
        LiveCounter() { s_live.fetch_add(1); }
        ~LiveCounter() { s_live.fetch_sub(1); }
    };
    inline static std::atomic<int32_t> s_live{0};
    LiveCounter m_liveCounter;
    std::atomic<int32_t> m_refCount{1};
    std::atomic<int32_t> m_status{kIdle};
};
