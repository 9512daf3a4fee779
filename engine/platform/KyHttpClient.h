#pragma once
// The asynchronous HTTP client component. Game code creates a request, adds
// headers, sends it as GET or POST, polls its status once a frame (tick phase
// "Network"), reads the response body once it is done and releases it. There
// are no retries: a request completes, fails or times out (30000 ms unless
// set). The HTTP status code does not decide the outcome: any response whose
// body arrives completely is "done", and the caller interprets the body.
// Requests are created, sent, polled and released on the main thread.
#include "KyHttpRequest.h"
#include "KySystemComponent.h"

#include <cstdint>
#include <string>

class KyHttpClient : public KySystemComponent {
public:
    static KyHttpClient* instance() { return s_instance; }

    // Opens the client's session; the base succeeds.
    virtual bool init() { return true; }

    // A new idle request with one reference, owned by the caller.
    virtual KyHttpRequest* createRequest() = 0;
    // Drops the caller's reference; a pending transfer keeps the request
    // alive until it ends. Null is ignored.
    virtual void releaseRequest(KyHttpRequest* request) = 0;
    // setHeader with the integer printed in decimal.
    void setHeaderInt(KyHttpRequest* request, const char* name, int32_t value);
    // Appends "name: value\n" to the request's header lines.
    virtual void setHeader(KyHttpRequest* request, const char* name, const char* value) = 0;
    virtual void setTimeout(KyHttpRequest* request, int32_t milliseconds) = 0;
    virtual KyHttpRequest::Status getStatus(const KyHttpRequest* request) const = 0;
    // The response body; complete once the status is done.
    virtual const std::string& getResponse(const KyHttpRequest* request) const = 0;
    // Starts the transfer: the status becomes pending, or failed at once when
    // the URL does not parse or the transfer cannot start. Only an idle
    // request can be sent.
    virtual void send(KyHttpRequest* request, KyHttpRequest::Method method, const char* url, const void* body,
                      int32_t length) = 0;

    void sendGet(KyHttpRequest* request, const char* url) { send(request, KyHttpRequest::kGet, url, nullptr, 0); }
    void sendPost(KyHttpRequest* request, const char* url, const std::string& body) {
        send(request, KyHttpRequest::kPost, url, body.data(), int32_t(body.size()));
    }

protected:
    KyHttpClient() { s_instance = this; }
    ~KyHttpClient() override { clearInstance(); }
    // The concrete client shares the instance pointer of this base.
    void clearInstance() {
        if (s_instance == this) s_instance = nullptr;
    }

private:
    inline static KyHttpClient* s_instance = nullptr;
};
