// libs: ky_ui
// Bytes as the news service's reply, up to the first NUL, and the rest as
// the download its "Url" names: the news client's state machine runs to its
// end over an HTTP client that answers at once. It must always end, request
// only http and https URLs, and store nothing but news that checks out,
// leaving the stored record as it was otherwise.
#include "KyCloudManager.h"
#include "KyEventManager.h"
#include "KyHttpClient.h"
#include "KyHttpRequest.h"
#include "KyStorageManager.h"
#include "KyTickManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Runs the cloud manager's news fetch against an HTTP component that completes each request inside
// send(), so the outcome is set before the caller can poll it. The entry point cuts the input into
// the reply for POST and the body for other methods, puts a known record into shared storage,
// ticks the manager towards "Idle" and compares storage with a copy taken before. The HTTP, event
// and storage components are created once per process, the cloud manager anew for each input.
class FuzzNewsRequest final : public KyHttpRequest {};

class FuzzNewsHttp final : public KySystemComponentT<FuzzNewsHttp, KyHttpClient> {
public:
    static constexpr const char* kComponentName = "FuzzNewsHttp";
    void resetInstance() override {
        KySystemComponentT<FuzzNewsHttp, KyHttpClient>::resetInstance();
        clearInstance();
    }
    KyHttpRequest* createRequest() override { return new FuzzNewsRequest(); }
    void releaseRequest(KyHttpRequest* request) override {
        if (request) request->release();
    }
    void setHeader(KyHttpRequest* request, const char* name, const char* value) override {
        request->headers.append(name).append(": ").append(value).append("\n");
    }
    void setTimeout(KyHttpRequest* request, int32_t ms) override { request->timeoutMs = ms; }
    KyHttpRequest::Status getStatus(const KyHttpRequest* request) const override { return request->getStatus(); }
    const std::string& getResponse(const KyHttpRequest* request) const override { return request->response; }
    void send(KyHttpRequest* request, KyHttpRequest::Method method, const char* url, const void*, int32_t) override {
        // A null URL becomes an empty string, which has neither prefix and so aborts like any
        // other scheme.
        const std::string target = url ? url : "";
        if (target.rfind("http://", 0) != 0 && target.rfind("https://", 0) != 0) std::abort();
        request->response = method == KyHttpRequest::kPost ? answer : download;
        // A limit of 0 means no limit here; a body exactly at the limit passes, one byte more
        // fails the request.
        if (request->maxResponseBytes != 0 && request->response.size() > request->maxResponseBytes) {
            request->setStatus(KyHttpRequest::kFailed);
            return;
        }
        request->setStatus(KyHttpRequest::kDone);
    }
    std::string answer, download;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzNewsHttp* http = [] {
        KyEventManager::create();
        KyStorageManager::create();
        return FuzzNewsHttp::create();
    }();
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t answerSize = nul ? size_t(nul - data) : size;
    http->answer.assign(reinterpret_cast<const char*>(data), answerSize);
    // The NUL belongs to neither part: with 10 bytes and a NUL at index 4, the answer is bytes 0
    // to 3 and the download bytes 5 to 9. Without a NUL the download is empty.
    http->download.assign(reinterpret_cast<const char*>(data) + answerSize + (nul ? 1 : 0),
                          size - answerSize - (nul ? 1 : 0));

    KyJsonContainer& shared = KyStorageManager::instance()->getSharedData();
    // Storage outlives the run, so whatever an earlier input stored is wiped before the known
    // record goes in.
    shared = KyJsonContainer();
    shared["Cloud"]["News"]["Campaign"].putValue("stored");
    shared["Cloud"]["News"]["Data"].putValue("old", 3);
    const KyJsonContainer before = shared;

    KyCloudManager* cloud = KyCloudManager::create();
    cloud->setNewsHost("https://news.invalid");
    cloud->postInit();
    // Eight ticks are the whole allowance; a state machine still busy after them is treated as one
    // that does not end.
    for (int i = 0; i < 8 && !cloud->getStateMachine().isInState("Idle"); ++i) cloud->tick(0.0f);
    if (!cloud->getStateMachine().isInState("Idle")) std::abort();
    const bool stored = shared != before;
    // Any difference in the shared data counts as a store, even one outside "News".
    if (stored) {
        const uint8_t* blob = nullptr;
        int blobSize = 0;
        if (!shared["Cloud"]["News"]["Data"].getValue(blob, blobSize)) std::abort();
        if (!KyCloudManager::isValidNewsData(blob, size_t(blobSize)) || !cloud->isNewsUnread()) std::abort();
    }
    cloud->release();
    cloud->resetInstance();
    delete cloud;
    return 0;
}
