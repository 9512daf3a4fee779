#pragma once
// The news client: once per run, at post-init, asks the news host (a service
// of its own, apart from the game's web service) for the current campaign
// with a POST to "/news"; when the answer names a campaign other than the
// stored one, downloads the answer's "Url" and keeps the download, exactly as
// it arrived (zlib-compressed JSON text of a screen project), in the shared
// data's "Cloud"/"News" with its campaign, the interstitial flag and
// "Unread" true, saves the shared data (no cloud copy) and broadcasts
// "OnNewsReceived". Everything that goes wrong ends the run's check quietly;
// the stored news stays as it was. Only http and https URLs are requested,
// and no answer longer than kMaxResponseBytes is taken.
//
// The state machine ("News", "NewsData", "Idle") is evaluated and ticked in
// phase "Final"; the transfers run on the HTTP client's threads and are only
// polled here. Main thread only.
#include "KyArray.h"
#include "KyFSM.h"
#include "KyHttpRequest.h"
#include "KyJsonContainer.h"
#include "KySystemComponent.h"

#include <cstddef>
#include <cstdint>
#include <string>


class KyCloudManager final : public KySystemComponentT<KyCloudManager> {
public:
    static constexpr const char* kComponentName = "KyCloudManager";
    // Inflated news text must fit the main thread's scratch block with its
    // terminating NUL.
    static constexpr uint32_t kMaxNewsTextBytes = 0x3ffff;
    // The largest answer or download taken from the network.
    static constexpr uint32_t kMaxResponseBytes = 0x100000;
    static constexpr const char* kPath = "/news";

    KyCloudManager();
    ~KyCloudManager() override;

    bool init() { return true; }
    // Builds and begins the state machine (the query goes out now) and
    // registers the tick.
    void postInit() override;
    // Unregisters the tick and ends the machine, releasing a request in flight.
    void release() override;

    // The news host: "https://host[:port]", or a bare host name, which is
    // reached over https. Empty: no query is sent.
    void setNewsHost(const std::string& host) { m_newsHost = host; }
    const std::string& getNewsHost() const { return m_newsHost; }
    // The game's code name sent in the query.
    void setGameName(const std::string& name) { m_gameName = name; }

    // Copies the stored download into `out` (empty when there is none) and
    // marks the news read. Does not save.
    void readNewsData(KyArray<uint8_t>& out);
    bool hasNewsData() const;
    bool isInterstitial() const;
    bool isNewsUnread() const;

    // The query's body: compact JSON {"Game", "Platform": "Steam", "Sku"}.
    std::string buildNewsQuery() const;
    // True for a download that inflates within kMaxNewsTextBytes and parses
    // as JSON.
    static bool isValidNewsData(const uint8_t* data, size_t size);
    // Inflates a download into the main thread's scratch block and returns
    // its text, NUL-terminated, past a UTF-8 byte-order mark; null when it
    // does not inflate within kMaxNewsTextBytes. Valid until the block's next
    // use.
    static const char* inflateNewsText(const uint8_t* data, size_t size);
    // http and https only (lower-case scheme).
    static bool isRequestableUrl(const std::string& url);

    void tick(float step);
    const KyFSM& getStateMachine() const { return m_fsm; }
    const KyJsonContainer& getAnswer() const { return m_answer; }

private:
    KyJsonContainer& newsRecord();
    const KyJsonContainer& storedNews() const;
    void exitRequest();
    void enterNews();
    void tickNews();
    void enterNewsData();
    void tickNewsData();
    // The request's status; idle without one.
    KyHttpRequest::Status requestStatus() const;
    // A new request with the response cap, or null without an HTTP client.
    KyHttpRequest* createRequest();

    KyFSM m_fsm;
    KyHttpRequest* m_request = nullptr;
    KyJsonContainer m_answer;
    std::string m_newsHost;
    std::string m_gameName;
    bool m_begun = false;
};
