// The web service's settings, user-id cipher and request form, and the two
// analytics posts, against the loopback service with the tests' key.
#include "KyAnalyticsManager.h"
#include "KyHash.h"
#include "KyHttpClient.h"
#include "KyJsonContainer.h"
#include "KyScopedComponent.h"
#include "KyTestGameServices.h"
#include "KyTestWebService.h"
#include "KyWebService.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
// Every name appears in the text in the given order.
::testing::AssertionResult membersInOrder(const std::string& text, const std::vector<std::string>& names) {
    size_t at = 0;
    for (const std::string& name : names) {
        // The quotes and the colon make the match a whole member name, so "Boost" is not found
        // inside a value. The text must be compact: a space before the colon would hide the name.
        const size_t found = text.find("\"" + name + "\":", at);
        if (found == std::string::npos) return ::testing::AssertionFailure() << name << " missing or out of order in " << text;
        // The next search starts at this match and not behind it. That is enough for different
        // names, but a name listed twice would match the same place twice.
        at = found;
    }
    return ::testing::AssertionSuccess();
}
// The JSON writer's order: names sorted byte-wise.
::testing::AssertionResult membersInWriterOrder(const std::string& text, std::vector<std::string> names) {
    // The list is a copy, so callers may give the names in any order and it is sorted here.
    std::sort(names.begin(), names.end());
    return membersInOrder(text, names);
}

class WebServiceCipherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These tests only encipher and decipher and send nothing, so the address merely has to be
        // one that configure accepts.
        ASSERT_TRUE(web.configure("http://127.0.0.1:9", KyLoopbackWebService::kTestKey, KyLoopbackWebService::kTestIv));
    }
    // KyWebService::current() is shared by the whole program, so the key and address are removed
    // before another test uses it.
    void TearDown() override { web.clear(); }
    KyWebService& web = KyWebService::current();
};
}  // namespace

TEST_F(WebServiceCipherTest, TheTestVectorEnciphersAndDeciphersBack) {
    std::string text, id;
    ASSERT_TRUE(web.encipherAuthId("0110000100000001", text));
    // The expected text is written out, not computed, so it fixes the wire format. Its 24 Base64
    // characters with two padding signs hold 24 / 4 * 3 - 2 = 16 bytes: one block, with no extra
    // block for a full one.
    EXPECT_EQ(text, "ubPdGlfx0OZAE2EQwGrSvg==");
    // The cipher starts afresh on every call.
    std::string again;
    ASSERT_TRUE(web.encipherAuthId("0110000100000001", again));
    EXPECT_EQ(again, text);
    // Sixteen characters fill the block: no terminator, the id ends at the
    // decoded end.
    ASSERT_TRUE(web.decipherAuthId(text, id));
    EXPECT_EQ(id, "0110000100000001");
    // A shorter id ends at its first zero byte; the service's own cipher agrees.
    KyLoopbackWebService service;
    ASSERT_TRUE(web.encipherAuthId("abc", text));
    EXPECT_EQ(text, service.encipher("abc"));
    ASSERT_TRUE(web.decipherAuthId(text, id));
    EXPECT_EQ(id, "abc");
}

TEST_F(WebServiceCipherTest, ReceivedIdsOutsideTheFormatAreRejected) {
    KyLoopbackWebService service;
    // 255 characters do not fill whole blocks, so they are filled up to 16 blocks of 16 bytes, one
    // block more than the longest text accepted below.
    const std::string longest = service.encipher(std::string(255, 'x'));  // 256 bytes
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"AAECAwQFBgcICQoLDA0ODxAREhM=", "20 decoded bytes"},
        {"", "no bytes"},
        {"ubPdGlfx0OZAE2EQwGrSvg=", "not Base64"},
        {"ubPdGlfx0OZAE2EQwGrSv*==", "a character outside the alphabet"},
        {longest, "256 decoded bytes"},
    };
    for (const auto& c : cases) {
        // The preset text shows whether a rejected id clears the output. A caller that overlooks
        // the result must not find an old id there.
        std::string id = "kept?";
        EXPECT_FALSE(web.decipherAuthId(c.text, id)) << c.why;
        EXPECT_TRUE(id.empty()) << c.why;
    }
    std::string id;
    // 240 characters fill exactly 15 blocks, the largest whole number of blocks below 256 bytes,
    // and come back complete without a terminator.
    EXPECT_TRUE(web.decipherAuthId(service.encipher(std::string(240, 'y')), id));
    EXPECT_EQ(id, std::string(240, 'y'));
}

TEST(WebServiceSettings, OnlyHttpsOrLoopbackHttpWithAKeyIsTaken) {
    KyWebService& web = KyWebService::current();
    const uint8_t* key = KyLoopbackWebService::kTestKey;
    const uint8_t* iv = KyLoopbackWebService::kTestIv;
    const struct {
        const char* address;
        bool taken;
    } cases[] = {
        {"https://service.example:8443", true}, {"https://service.example/", true},
        {"http://127.0.0.1:8180", true},         {"http://localhost:8180", true},
        {"http://service.example", false},       {"ftp://service.example", false},
        {"https://service.example/api", false},  {"service.example", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(web.configure(c.address, key, iv), c.taken) << c.address;
        EXPECT_EQ(web.hasAddress(), c.taken) << c.address;
    }
    EXPECT_FALSE(web.configure("https://service.example", nullptr, iv));
    EXPECT_FALSE(web.hasAddress());

    char pattern[] = "/tmp/kywebsettingsXXXXXX";
    // mkdtemp writes the final name into pattern itself, so it has to be a writable array, and it
    // serves as the directory's path afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string file = std::string(pattern) + "/WebService.json";
    EXPECT_TRUE(web.loadSettings(file)) << "no file: no address, no complaint";
    EXPECT_FALSE(web.hasAddress());
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before loadSettings reads it. Key and IV are 32 hex digits each, for 16 bytes.
    std::ofstream(file) << R"({"Address": "https://service.example", "Key": "000102030405060708090a0b0c0d0e0f",
                               "IV": "101112131415161718191a1b1c1d1e1f"})";
    EXPECT_TRUE(web.loadSettings(file));
    EXPECT_EQ(web.getAddress(), "https://service.example");
    std::string text;
    ASSERT_TRUE(web.encipherAuthId("0110000100000001", text));
    EXPECT_EQ(text, "ubPdGlfx0OZAE2EQwGrSvg==");
    // The file is overwritten with a good address but a key and IV of only 2 bytes each. The whole
    // file is refused, and the settings loaded before do not survive it.
    std::ofstream(file) << R"({"Address": "https://service.example", "Key": "0001", "IV": "1011"})";
    EXPECT_FALSE(web.loadSettings(file));
    EXPECT_FALSE(web.hasAddress());
    EXPECT_FALSE(web.encipherAuthId("0110000100000001", text)) << "a refused file leaves no key";
    std::filesystem::remove_all(pattern);
    web.clear();
}

namespace {
// The counter is a global because the hook is a plain function pointer, which cannot carry any
// state of its own.
int g_signInRecords = 0;
void countSignInRecord() {
    ++g_signInRecords;
    KyAnalyticsManager::recordSignedIn();
}

class WebServicePostTest : public ::testing::Test {
protected:
    void SetUp() override { services.create(); }
    // The hook outlives the fixture, so it is reset here to keep later tests from sending records
    // at sign-in.
    void TearDown() override { KyGameServicesManager::hooks().recordSignedIn = nullptr; }

    KyTestWebService web;
    KyScopedComponent<KyTestGameServices> services;
};
}  // namespace

TEST_F(WebServicePostTest, ARequestIsCompactJsonWithItsTypeAndByteLength) {
    KyJsonContainer body;
    body["Name"].putValue("Bö");  // two bytes for one letter
    body["Value"].putValue(int64_t(-432));
    KyHttpRequest* request = KyWebService::current().post("/leaderboards/submit", body);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->url, web.server.url("/leaderboards/submit"));
    EXPECT_TRUE(membersInWriterOrder(request->body, {"Value", "Name"}));
    EXPECT_EQ(request->body.find('\n'), std::string::npos);
    EXPECT_EQ(request->body.find(' '), std::string::npos);
    EXPECT_NE(request->headers.find("Content-Type: application/json\n"), std::string::npos) << request->headers;
    // The length must count bytes. The two-byte letter in the name makes a count of letters one
    // too small, and a receiver would then cut off the closing brace.
    EXPECT_NE(request->headers.find("Content-Length: " + std::to_string(request->body.size()) + "\n"),
              std::string::npos)
        << request->headers;
    // The request is released only after it has left the pending state, and its fields are checked
    // before that, because it belongs to the client again once released.
    ASSERT_TRUE(KyTestWebService::waitFor([&] { return request->getStatus() != KyHttpRequest::kPending; }));
    KyHttpClient::instance()->releaseRequest(request);
    const auto received = web.server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_NE(received[0].headers.find("Content-Length: " + std::to_string(received[0].body.size())), std::string::npos);

    // Without an address nothing is sent.
    KyWebService::current().clear();
    // Without an address post gives null, so a caller must check the pointer before using or
    // releasing the request.
    EXPECT_EQ(KyWebService::current().post("/leaderboards/submit", body), nullptr);
    EXPECT_FALSE(KyWebService::current().postAndForget("/leaderboards/submit", body));
}

TEST_F(WebServicePostTest, TheSignInRecordGoesOutOnceAtTheFirstSignIn) {
    KyGameServicesManager::hooks().recordSignedIn = &countSignInRecord;
    g_signInRecords = 0;
    // This calls the manager directly and not through the counting hook, so the counter stays at 0
    // for the sign-ins below.
    EXPECT_FALSE(KyAnalyticsManager::recordSignedIn()) << "signed out: nothing";
    services->setSignedIn("0110000100000001", "Ana");
    services->setSignedOut();
    services->setSignedIn("0110000100000001", "Ana");
    EXPECT_EQ(g_signInRecords, 1);
    ASSERT_TRUE(KyTestWebService::waitFor([&] { return web.service.signIns("0110000100000001") == 1; }));
    const auto received = web.server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].target, "/analytics/record_signed_in");
    // Byte-wise and by 64-bit FNV-1a hash alike.
    ASSERT_LT(hashFnv64("AuthID"), hashFnv64("AuthType"));
    EXPECT_TRUE(membersInOrder(received[0].body, {"AuthID", "AuthType"}));
    EXPECT_NE(received[0].body.find("\"ubPdGlfx0OZAE2EQwGrSvg==\""), std::string::npos) << received[0].body;
}

TEST_F(WebServicePostTest, ACareerResultGoesOutOnlyForAHumanRacerOfANamedEvent) {
    services->setSignedIn("0110000100000001", "Ana");
    KyAnalyticsManager::CareerResult result;
    result.human = true;
    result.eventName = "E1";
    result.place = 2;
    result.boat = "BoatA";
    result.accel = 0.5f;
    result.experience = 250;
    result.level = 2;
    // Each copy differs from the good result in a single field, so a refusal can only come from
    // that field.
    KyAnalyticsManager::CareerResult ai = result;
    ai.human = false;
    KyAnalyticsManager::CareerResult noEvent = result;
    noEvent.eventName.clear();
    EXPECT_FALSE(KyAnalyticsManager::recordCareerResult(ai));
    EXPECT_FALSE(KyAnalyticsManager::recordCareerResult(noEvent));
    // The accepted result is sent last. Once it has arrived, the count of one request at the end
    // speaks for the two refused ones as well.
    EXPECT_TRUE(KyAnalyticsManager::recordCareerResult(result));
    ASSERT_TRUE(KyTestWebService::waitFor([&] { return web.service.careerResults().size() == 1; }));
    const std::string body = web.service.careerResults()[0];
    // Score, Misses, Speed and others were never set above, yet they must appear: members are
    // written with their default values and not left out.
    EXPECT_TRUE(membersInWriterOrder(body, {"UserID", "Version", "Event", "Place", "Score", "Misses", "Boat", "Accel",
                                          "Speed", "Handling", "Boost", "Experience", "Currency", "Level"}));
    // The gamer tag goes out as plain text here, unlike the enciphered id in the sign-in record.
    EXPECT_NE(body.find("\"UserID\":\"Ana\""), std::string::npos) << body;
    // The comma keeps 2 from matching the start of a longer number. It is there because Score
    // follows Place in the sorted order.
    EXPECT_NE(body.find("\"Place\":2,"), std::string::npos) << body;
    EXPECT_NE(body.find("\"Accel\":0.5"), std::string::npos) << body;
    EXPECT_EQ(web.server.received().size(), 1u) << "the AI racer and the unnamed event sent nothing";
}
