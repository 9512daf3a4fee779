/*
 * Turns load and save calls for a user's files into web requests and reports each outcome through
 * the caller's callback. Both calls build their request in post and, once it is under way, park it
 * with the callback and user value in m_loads or m_saves. The tick polls these lists, takes out
 * what is no longer pending, reads the answer, releases the request and then calls back. An
 * entry's request therefore has to stay unreleased for as long as the entry is listed.
 */
#include "KyGenericTitleStorageManager.h"

#include "KyBase64.h"
#include "KyGameServicesManager.h"
#include "KyHttpClient.h"
#include "KyJsonContainer.h"
#include "KyTickManager.h"
#include "KyWebService.h"

#include <cstddef>

bool KyGenericTitleStorageManager::init() {
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyGenericTitleStorageManager::tick, KyTickPhase::Network);
    return true;
}

void KyGenericTitleStorageManager::release() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    KyHttpClient* http = KyHttpClient::instance();
    for (const Load& l : m_loads)
        if (http) http->releaseRequest(l.request);
    for (const Save& s : m_saves)
        if (http) http->releaseRequest(s.request);
    m_loads.clear();
    m_saves.clear();
}

void KyGenericTitleStorageManager::resetInstance() {
    KySystemComponentT<KyGenericTitleStorageManager, KyTitleStorageManager>::resetInstance();
    clearInstance();
}

KyHttpRequest* KyGenericTitleStorageManager::post(const char* path, const std::string& userId,
                                                  const std::string& fileName, const KyArray<uint8_t>* data) {
    const KyGameServicesManager* services = KyGameServicesManager::instance();
    const KyWebService& web = KyWebService::current();
    std::string authId;
    // The last condition also fills authId, from the userId passed in and not from the signed-in
    // user's own id.
    if (!services || !services->isSignedIn() || !web.hasAddress() || !web.encipherAuthId(userId, authId))
        return nullptr;
    KyJsonContainer body;
    body["AuthType"].putValue(services->getAuthenticationType());
    body["AuthID"].putValue(authId);
    body["FileName"].putValue(fileName);
    // The pointer tells a save from a load, not the size, so saving an empty array still sends
    // "FileData".
    if (data) {
        std::string text;
        KyBase64::encodeArray(*data, text);
        body["FileData"].putValue(text);
    }
    return web.post(path, body);
}

void KyGenericTitleStorageManager::load(const std::string& userId, const std::string& fileName,
                                        LoadCallback* callback, int32_t userValue) {
    KyHttpRequest* request = post(kLoadPath, userId, fileName, nullptr);
    if (!request) {
        // The callback runs here, before load returns, so a caller must be ready for it when it
        // makes the call.
        if (callback) callback->onLoaded(kFailure, KyArray<uint8_t>(), userValue);
        return;
    }
    m_loads.push_back({callback, userValue, request});
}

void KyGenericTitleStorageManager::save(const std::string& userId, const std::string& fileName,
                                        const KyArray<uint8_t>& data, SaveCallback* callback, int32_t userValue) {
    KyHttpRequest* request = post(kSavePath, userId, fileName, &data);
    if (!request) {
        // True means the save failed; the tick passes !stored for the same reason.
        if (callback) callback->onSaved(true, userValue);
        return;
    }
    m_saves.push_back({callback, userValue, request});
}

void KyGenericTitleStorageManager::cancel(const void* callback) {
    // Only the callback is cleared: the request runs on and the tick still releases it. Raw
    // addresses are compared, so an object with several base classes must be passed as the same
    // callback pointer that load or save received.
    for (Load& l : m_loads)
        if (l.callback == callback) l.callback = nullptr;
    for (Save& s : m_saves)
        if (s.callback == callback) s.callback = nullptr;
}

bool KyGenericTitleStorageManager::isTransferPending() const {
    const KyHttpClient* http = KyHttpClient::instance();
    if (!http) return false;
    // An entry that has finished but awaits its callback does not count here, though
    // getPendingCount still includes it.
    for (const Load& l : m_loads)
        if (http->getStatus(l.request) == KyHttpRequest::kPending) return true;
    for (const Save& s : m_saves)
        if (http->getStatus(s.request) == KyHttpRequest::kPending) return true;
    return false;
}

int32_t KyGenericTitleStorageManager::readLoadAnswer(const std::string& text, KyArray<uint8_t>& data) {
    data.clear();
    // This test must come before decoding: "NotFound" is itself eight valid Base64 characters and
    // would decode to six bytes.
    if (text == "NotFound") return kNotFound;
    return KyBase64::decode(text, data) ? kSuccess : kFailure;
}

void KyGenericTitleStorageManager::tick(float) {
    KyHttpClient* http = KyHttpClient::instance();
    if (!http) return;
    // Entries are taken out before their callback runs, so that a callback
    // may start or cancel transfers of its own.
    for (size_t i = 0; i < m_loads.size();) {
        const KyHttpRequest::Status status = http->getStatus(m_loads[i].request);
        if (status == KyHttpRequest::kPending) {
            ++i;
            continue;
        }
        // Copied because the erase destroys the element. The index stays put afterwards, as the
        // next entry moves into this slot.
        const Load l = m_loads[i];
        m_loads.erase(m_loads.begin() + std::ptrdiff_t(i));
        KyArray<uint8_t> data;
        int32_t result = kFailure;
        if (status == KyHttpRequest::kDone) result = readLoadAnswer(http->getResponse(l.request), data);
        // A failed decode may leave bytes behind, and the callback must not get them.
        if (result != kSuccess) data.clear();
        http->releaseRequest(l.request);
        if (l.callback) l.callback->onLoaded(result, data, l.userValue);
    }
    for (size_t i = 0; i < m_saves.size();) {
        const KyHttpRequest::Status status = http->getStatus(m_saves[i].request);
        if (status == KyHttpRequest::kPending) {
            ++i;
            continue;
        }
        const Save s = m_saves[i];
        m_saves.erase(m_saves.begin() + std::ptrdiff_t(i));
        const bool stored = status == KyHttpRequest::kDone && readSaveAnswer(http->getResponse(s.request));
        http->releaseRequest(s.request);
        if (s.callback) s.callback->onSaved(!stored, s.userValue);
    }
}
