// The news client against a loopback HTTP server: the query, the download
// and what is stored in the shared data, the answers that store nothing, and
// the check of downloaded news blobs.
#include "KyAssetFactory.h"
#include "KyCloudManager.h"
#include "KyCurlHttpClient.h"
#include "KyEventMap.h"
#include "KyFrameManagers.h"
#include "KyJsonReader.h"
#include "KyLoopbackHttpServer.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyStorageManager.h"
#include "KyZlib.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {
// Runs a real KyCloudManager and HTTP client against a server in the same process, with blobs
// built by newsDeflate and newsText. runNews ticks the manager's state machine until it is idle
// and returns the states seen, which the tests compare together with the requests the server
// received. Accepted news ends up in the storage manager's shared data under "Cloud" and "News",
// which outlives the manager, so a second run acts like the next program start. The save counter
// and the event counter show whether a run stored anything.
std::string newsDeflate(const std::string& text) {
    uint32_t size = KyZlib::compressBound(uint32_t(text.size()));
    std::string out(size, '\0');
    EXPECT_TRUE(KyZlib::compress(out.data(), size, text.data(), uint32_t(text.size())));
    out.resize(size);
    return out;
}

// A news project's JSON text of exactly `size` bytes.
std::string newsText(size_t size) {
    // The fixed parts take 67 characters, so size must be at least that or the subtraction wraps
    // around. For a size of 100 the padding is 33 letters.
    const std::string head = R"({"RootEntity": {"type": "KyUIScreenEntity", "data": {}}, "Pad": ")";
    const std::string tail = "\"}";
    return head + std::string(size - head.size() - tail.size(), 'n') + tail;
}

// Only a view of the string's bytes, valid as long as the string lives and is not changed.
const uint8_t* newsBytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Reports every save as successful and counts local and cloud saves apart, so a test can demand
// one without the other.
class CountingBackEnd final : public KyStorageManager::KyGameInterface {
public:
    bool save(const KyArray<uint8_t>&, const KyArray<uint8_t>&) override {
        ++saves;
        return true;
    }
    void cloudSave(const KyArray<uint8_t>&) override { ++cloudSaves; }
    int saves = 0, cloudSaves = 0;
};

// The factory's init takes a registration callback; these tests load no assets, so it registers
// nothing.
void noAssetTypes() {}

class CloudManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a literal.
        char pattern[] = "/tmp/kynewsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = std::string(pattern) + "/";
        std::filesystem::create_directories(root + "Data/AssetLists");
        // The smallest project the managers can start on: GameInfo.json names the asset list, and
        // the list is an empty object. Both are written before the file manager and the factory
        // are initialized.
        std::ofstream(root + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
        std::ofstream(root + "Data/AssetLists/Assets.json") << "{}";
        file.create()->init(root, "");
        factory.create();
        // The "Full" given here is what the news query later sends as its "Sku".
        ASSERT_TRUE(factory->init(&noAssetTypes, "Full"));
        storage.create();
        storage->setGameInterface(&backEnd);
        storage->setSavingEnabled(true);
        http.create();
        ASSERT_TRUE(http->init());
        events.registerHandler("OnNewsReceived", [this](const KyParams&) { ++received; });
    }
    // The managers go in the reverse order of their creation, and the directory is removed last,
    // once the file manager rooted in it is gone.
    void TearDown() override {
        events.unregisterAll();
        http.reset();
        storage.reset();
        factory.reset();
        file.reset();
        std::filesystem::remove_all(root);
    }

    KyJsonContainer& news() { return storage->getSharedData()["Cloud"]["News"]; }

    // One run's news check against `host`, to its end; the states it went
    // through.
    std::vector<std::string> runNews(const std::string& host) {
        // Each run has a manager of its own that ends with the call, so only the shared data
        // carries over from one run to the next.
        KyScopedComponent<KyCloudManager> cloud;
        cloud.create();
        cloud->setNewsHost(host);
        cloud->setGameName("Ostrel");
        // Host and game name are set first because postInit already puts the state machine into
        // its first state, which is recorded right below.
        cloud->postInit();
        std::vector<std::string> states{cloud->getStateMachine().getCurrentState()->name};
        // A time limit keeps a stuck request from hanging the test: the loop ends, the list lacks
        // "Idle", and the caller's comparison fails.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!cloud->getStateMachine().isInState("Idle") && std::chrono::steady_clock::now() < until) {
            frames.tm->tick();
            const std::string& now = cloud->getStateMachine().getCurrentState()->name;
            // Only changes are recorded, however many ticks a state lasts. The state is sampled
            // once after each tick, so the list holds what was current at those moments.
            if (now != states.back()) states.push_back(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return states;
    }
    // Every value differs from what the test's answers carry, "c0" against "c2" and false against
    // true, so even a partly stored answer shows up.
    void storeOldNews() {
        news()["Data"].putValue("old", 3);
        news()["Campaign"].putValue("c0");
        news()["Interstitial"].putValue(false);
        news()["Unread"].putValue(false);
    }

    KyFrameManagers frames;
    std::string root;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyCurlHttpClient> http;
    CountingBackEnd backEnd;
    KyEventMap events;
    int received = 0;
};

// "NewsData" in the list means that the download step was entered, not that a request went out: an
// answer without a usable URL passes through it too.
const std::vector<std::string> kNewsDownloaded{"News", "NewsData", "Idle"};
const std::vector<std::string> kNewsNoDownload{"News", "Idle"};
}  // namespace

TEST_F(CloudManagerTest, AFirstRunStoresTheNewsAndASecondWithTheSameCampaignDownloadsNothing) {
    // Targets without a route answer 404, so a request to a wrong path cannot pass for a good one.
    KyLoopbackHttpServer server(404, "");
    const std::string blob = newsDeflate(newsText(4000));
    // The URL is built from the running server's own address. The additional "Other" member checks
    // that unknown members do not spoil the answer.
    server.setRoute("/news", 200,
                    R"({"Campaign": "c1", "Url": ")" + server.url("/files/c1.news") + R"(", "Interstitial": true, "Other": 5})");
    server.setRoute("/files/c1.news", 200, blob);

    EXPECT_EQ(runNews(server.url("/")), kNewsDownloaded);  // a host with a slash still asks "/news"
    const auto got = server.received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].target, "/news");
    KyJsonContainer query;
    KyJsonReader reader;
    ASSERT_TRUE(reader.loadFromString(query, got[0].body)) << got[0].body;
    EXPECT_EQ(query.numMembers(), 3);
    EXPECT_EQ(query["Game"].asString(), "Ostrel");
    EXPECT_EQ(query["Platform"].asString(), "Steam");
    EXPECT_EQ(query["Sku"].asString(), "Full");
    // None of the three values contains a space or a line break, so one found here would come from
    // the formatting of the JSON.
    EXPECT_EQ(got[0].body.find_first_of(" \n"), std::string::npos) << "compact: " << got[0].body;
    EXPECT_NE(got[0].headers.find("Content-Type: application/json\r\n"), std::string::npos) << got[0].headers;
    EXPECT_NE(got[0].headers.find("Content-Length: " + std::to_string(got[0].body.size()) + "\r\n"), std::string::npos);
    EXPECT_EQ(got[1].method, "GET");
    EXPECT_EQ(got[1].target, "/files/c1.news");

    const uint8_t* data = nullptr;
    int size = 0;
    // Compressed data may contain zero bytes, so it is compared by pointer and length, never as a
    // C string.
    ASSERT_TRUE(news()["Data"].getValue(data, size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size_t(size)), blob) << "stored as downloaded";
    EXPECT_EQ(news()["Campaign"].asString(), "c1");
    EXPECT_EQ(news()["Interstitial"].getType(), uint32_t(KyJsonContainer::kBool));
    EXPECT_TRUE(news()["Interstitial"].asBool());
    EXPECT_TRUE(news()["Unread"].asBool());
    // The four stored values cost a single save and raise a single event, and nothing goes to the
    // cloud save.
    EXPECT_EQ(backEnd.saves, 1);
    EXPECT_EQ(backEnd.cloudSaves, 0);
    EXPECT_EQ(received, 1);

    // This manager never runs postInit: what it reports comes from the shared data alone, without
    // a request.
    KyScopedComponent<KyCloudManager> reader2(std::in_place);
    EXPECT_TRUE(reader2->hasNewsData());
    EXPECT_TRUE(reader2->isInterstitial());
    KyArray<uint8_t> out;
    reader2->readNewsData(out);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), size_t(out.size())), blob);
    // Reading the news has cleared the unread mark, although the data itself stays stored.
    EXPECT_FALSE(reader2->isNewsUnread());
    // Released here because runNews creates a manager of its own.
    reader2.reset();

    // The stored campaign is now "c1", the same as in the answer, so the run ends after the query:
    // two earlier requests plus this one make three.
    EXPECT_EQ(runNews(server.url("")), kNewsNoDownload);
    EXPECT_EQ(server.received().size(), 3u) << "only the query";
    EXPECT_FALSE(news()["Unread"].asBool()) << "keeps its stored value";
    EXPECT_EQ(backEnd.saves, 1);
    EXPECT_EQ(received, 1);
}

TEST_F(CloudManagerTest, AnswersAndDownloadsThatAreNotNewsLeaveTheStoredNewsAlone) {
    uint16_t closedPort;
    {
        // The server picks a port and is destroyed at the end of this block, which leaves a port
        // number on which nothing answers.
        KyLoopbackHttpServer gone;
        closedPort = gone.port();
    }
    KyLoopbackHttpServer server(404, "");
    server.setRoute("/data/garbage", 200, "not a zlib stream");
    // One byte above the response limit. The next route stays small while compressed and breaks
    // the limit on the inflated text instead, also by one byte.
    server.setRoute("/data/huge", 200, std::string(KyCloudManager::kMaxResponseBytes + 1, 'x'));
    server.setRoute("/data/long", 200, newsDeflate(newsText(KyCloudManager::kMaxNewsTextBytes + 1)));
    server.setRoute("/data/text", 200, newsDeflate("plain text, no JSON"));
    server.setRoute("/data/missing", 404, newsDeflate(newsText(100)).substr(0, 10));
    // The campaign "c2" never matches the stored "c0", so a usable URL always leads to a download
    // attempt.
    const auto answer = [&](const std::string& url) {
        return R"({"Campaign": "c2", "Interstitial": true, "Url": ")" + url + "\"}";
    };
    struct Case {
        const char* name;
        std::string host;
        int status;
        std::string answer;
        std::vector<std::string> states;
        size_t requests;  // what the server saw: the query, and a download when one was asked
    };
    const std::string host = server.url("");
    const std::string closed = "http://127.0.0.1:" + std::to_string(closedPort);
    // The ftp and file URLs enter the download step but cost no second request; the ftp one points
    // at this very server, which would count a connection that sent a request. In the cases with
    // two requests the download took place and its content was turned down.
    const Case cases[] = {
        {"no url", host, 200, R"({"Campaign": "c2", "Interstitial": true})", kNewsDownloaded, 1},
        {"no answer", closed, 200, "", kNewsNoDownload, 0},
        {"not json", host, 200, "<html>news</html>", kNewsNoDownload, 1},
        {"error page", host, 500, "{\"Campaign\": \"c2\"", kNewsNoDownload, 1},
        {"ftp url", host, 200, answer("ftp://127.0.0.1:" + std::to_string(server.port()) + "/data/text"),
         kNewsDownloaded, 1},
        {"file url", host, 200, answer("file:///etc/passwd"), kNewsDownloaded, 1},
        {"not zlib", host, 200, answer(server.url("/data/garbage")), kNewsDownloaded, 2},
        {"beyond the size cap", host, 200, answer(server.url("/data/huge")), kNewsDownloaded, 2},
        {"inflates too long", host, 200, answer(server.url("/data/long")), kNewsDownloaded, 2},
        {"inflates to no json", host, 200, answer(server.url("/data/text")), kNewsDownloaded, 2},
        {"cut short", host, 200, answer(server.url("/data/missing")), kNewsDownloaded, 2},
    };
    // The server's list grows over the whole loop, so each case is judged by the difference: after
    // "no url" the total is 1, and "no answer" leaves it there.
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restored for every case, so one failing case cannot influence the checks of the next.
        storeOldNews();
        server.setRoute("/news", c.status, c.answer);
        EXPECT_EQ(runNews(c.host), c.states);
        const size_t now = server.received().size();
        EXPECT_EQ(now - seen, c.requests);
        seen = now;
        const uint8_t* data = nullptr;
        int size = 0;
        ASSERT_TRUE(news()["Data"].getValue(data, size));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size_t(size)), "old");
        EXPECT_EQ(news()["Campaign"].asString(), "c0");
        // Still false although the answers say true: the flags are stored only together with
        // accepted data.
        EXPECT_FALSE(news()["Interstitial"].asBool());
        EXPECT_FALSE(news()["Unread"].asBool());
    }
    EXPECT_EQ(backEnd.saves, 0);
    EXPECT_EQ(received, 0);
}

TEST_F(CloudManagerTest, WithoutANewsHostNothingIsAsked) {
    // Even without a host the machine starts in "News"; it then goes idle without a download and
    // without a save.
    EXPECT_EQ(runNews(""), kNewsNoDownload);
    EXPECT_EQ(backEnd.saves, 0);
}

TEST_F(CloudManagerTest, ReadingTheNewsMarksItReadEvenWithoutData) {
    news()["Unread"].putValue(true);
    // A stored value of the wrong type counts as false and is not converted.
    news()["Interstitial"].putValue("yes");
    KyScopedComponent<KyCloudManager> cloud(std::in_place);
    EXPECT_TRUE(cloud->isNewsUnread());
    EXPECT_FALSE(cloud->hasNewsData());
    EXPECT_FALSE(cloud->isInterstitial()) << "not a bool";
    KyArray<uint8_t> out;
    // Given a size first, so that the 0 below proves the array is emptied when there is no data.
    out.resize(4);
    cloud->readNewsData(out);
    EXPECT_EQ(out.size(), 0);
    EXPECT_FALSE(cloud->isNewsUnread());
    EXPECT_EQ(backEnd.saves, 0) << "reading does not save";
}

TEST(CloudNewsData, ABlobMustInflateWithinTheScratchBlockToJson) {
    struct Case {
        const char* name;
        std::string blob;
        bool valid;
    };
    // The limit applies to the inflated text, not to the much smaller blob.
    const std::string exact = newsText(KyCloudManager::kMaxNewsTextBytes);
    // A byte-order mark is accepted, and its 3 bytes are part of the inflated size: in "mark and
    // limit" 3 plus the limit less 3 comes to exactly the limit.
    const Case cases[] = {
        {"exactly the limit", newsDeflate(exact), true},
        {"one byte more", newsDeflate(newsText(KyCloudManager::kMaxNewsTextBytes + 1)), false},
        {"byte-order mark", newsDeflate("\xEF\xBB\xBF" + newsText(200)), true},
        {"mark and limit", newsDeflate("\xEF\xBB\xBF" + newsText(KyCloudManager::kMaxNewsTextBytes - 3)), true},
        {"not json", newsDeflate("{\"RootEntity\": "), false},
        {"cut short", newsDeflate(newsText(5000)).substr(0, 40), false},
        {"not zlib", "{\"RootEntity\": {}}", false},
        {"empty", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KyCloudManager::isValidNewsData(newsBytes(c.blob), c.blob.size()), c.valid) << c.name;
    const std::string marked = newsDeflate("\xEF\xBB\xBF{\"A\": 1}");
    const char* text = KyCloudManager::inflateNewsText(newsBytes(marked), marked.size());
    ASSERT_NE(text, nullptr);
    // The returned pointer is already past the byte-order mark, so the text can go straight to a
    // JSON reader.
    EXPECT_STREQ(text, "{\"A\": 1}");
    const std::string full = newsDeflate(exact);
    text = KyCloudManager::inflateNewsText(newsBytes(full), full.size());
    ASSERT_NE(text, nullptr);
    // Building a string from the pointer stops at the first zero, so equality here shows that even
    // a text of the full size is terminated right after its last byte.
    EXPECT_EQ(std::string(text), exact);
}
