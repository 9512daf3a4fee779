// Title storage against the loopback web service: files round-trip by
// owner and name, the answers' exact texts, immediate failures while signed
// out, and loads in flight each answered with their own user value.
#include "KyGenericTitleStorageManager.h"
#include "KyScopedComponent.h"
#include "KyTestGameServices.h"
#include "KyTestWebService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Each answer is recorded with the user value of its request, since several loads run at once and
// the tests match them by that number. A transfer starts with save or load, is waited for, and is
// answered on the manager's next tick; signed out, the answer comes during the call itself. The
// fixture runs a loopback web service under the real manager, so requests go out and come back as
// HTTP. The exact answer texts are also checked on their own, without a server.
struct Heard : KyTitleStorageManager::LoadCallback, KyTitleStorageManager::SaveCallback {
    struct Load {
        int32_t result;
        std::vector<uint8_t> data;
        int32_t userValue;
    };
    std::vector<Load> loads;
    std::vector<std::pair<bool, int32_t>> saves;
    void onLoaded(int32_t result, const KyArray<uint8_t>& data, int32_t userValue) override {
        // Copied into the record, so the tests do not depend on the array after the callback
        // returns.
        loads.push_back({result, std::vector<uint8_t>(data.data(), data.data() + data.size()), userValue});
    }
    void onSaved(bool error, int32_t userValue) override { saves.push_back({error, userValue}); }
};

KyArray<uint8_t> titleBytes(const std::string& text) {
    KyArray<uint8_t> out;
    // Goes by the string's length, so zero bytes inside the text are kept.
    for (char c : text) out.push_back(uint8_t(c));
    return out;
}

class TitleStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The services come first, as the manager needs them to know who is signed in.
        services.create();
        titles.create()->init();
    }
    void settle() {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(KyTestWebService::waitFor([&] { return !titles->isTransferPending(); }));
        // Finished transfers reach their callbacks here, so without this tick the lists would stay
        // empty.
        titles->tick(0.0f);
    }

    // Declared first and so destroyed last, after the manager that sends requests to it.
    KyTestWebService web;
    KyScopedComponent<KyTestGameServices> services;
    KyScopedComponent<KyGenericTitleStorageManager> titles;
    Heard heard;
};
}  // namespace

TEST(TitleStorageAnswers, OnlyTheExactTextsCount) {
    KyArray<uint8_t> data;
    const struct {
        const char* text;
        int32_t result;
        size_t bytes;
    } loads[] = {
        {"NotFound", KyTitleStorageManager::kNotFound, 0},
        // Another letter case is no not-found answer: it is read as Base64.
        {"notfound", KyTitleStorageManager::kSuccess, 6},
        {"NotFound ", KyTitleStorageManager::kFailure, 0},
        {"not found", KyTitleStorageManager::kFailure, 0},
        {"AAEC", KyTitleStorageManager::kSuccess, 3},
        {"", KyTitleStorageManager::kSuccess, 0},
    };
    // Eight Base64 letters decode to 8 x 3 / 4 = 6 bytes, which is why "notfound" succeeds. The
    // array is shared by all cases, so the zero sizes after it also show that a failure clears old
    // data.
    for (const auto& c : loads) {
        EXPECT_EQ(KyGenericTitleStorageManager::readLoadAnswer(c.text, data), c.result) << c.text;
        EXPECT_EQ(size_t(data.size()), c.bytes) << c.text;
    }
    EXPECT_TRUE(KyGenericTitleStorageManager::readSaveAnswer("true"));
    // The last text is true within quotation marks, which is refused too.
    for (const char* text : {"true ", "True", "", "1", "\"true\""})
        EXPECT_FALSE(KyGenericTitleStorageManager::readSaveAnswer(text)) << text;
}

TEST_F(TitleStorageTest, AFileSavedUnderAnIdLoadsForAnyoneAndAnUnsavedOneIsNotFound) {
    services->setSignedIn("00000000000000a0", "Ana");
    // The length of 8 is given because the string would otherwise end at the zero byte. That byte
    // proves the contents travel as binary data.
    titles->save("00000000000000a0", "ghost/Bay", titleBytes(std::string("run\0data", 8)), &heard, 7);
    settle();
    ASSERT_EQ(heard.saves.size(), 1u);
    // The flag means an error, so false is a success.
    EXPECT_FALSE(heard.saves[0].first);
    EXPECT_EQ(heard.saves[0].second, 7);

    titles->load("00000000000000a0", "ghost/Bay", &heard, 1);
    titles->load("00000000000000a0", "ghost/Harbour", &heard, 2);
    // The same name under another owner is a different file.
    titles->load("00000000000000b0", "ghost/Bay", &heard, 3);
    settle();
    ASSERT_EQ(heard.loads.size(), 3u);
    // Looks at the user value instead of the position, so the answers may arrive in any order.
    for (const Heard::Load& l : heard.loads) {
        if (l.userValue == 1) {
            EXPECT_EQ(l.result, KyTitleStorageManager::kSuccess);
            EXPECT_EQ(std::string(l.data.begin(), l.data.end()), std::string("run\0data", 8));
        } else {
            EXPECT_EQ(l.result, KyTitleStorageManager::kNotFound) << l.userValue;
            EXPECT_TRUE(l.data.empty());
        }
    }
    EXPECT_EQ(titles->getPendingCount(), 0u);
}

TEST_F(TitleStorageTest, SignedOutEveryCallFailsAtOnceAndNothingIsSent) {
    titles->load("00000000000000a0", "ghost/Bay", &heard, 4);
    titles->save("00000000000000a0", "ghost/Bay", titleBytes("x"), &heard, 5);
    // Without a callback the failure has nobody to tell, and the call must simply return.
    titles->load("00000000000000a0", "ghost/Bay", nullptr, 6);
    // Checked without settling, because the answers have to arrive before load and save return.
    ASSERT_EQ(heard.loads.size(), 1u);
    EXPECT_EQ(heard.loads[0].result, KyTitleStorageManager::kFailure);
    EXPECT_EQ(heard.loads[0].userValue, 4);
    ASSERT_EQ(heard.saves.size(), 1u);
    EXPECT_TRUE(heard.saves[0].first);
    EXPECT_EQ(heard.saves[0].second, 5);
    EXPECT_EQ(titles->getPendingCount(), 0u);
    EXPECT_TRUE(web.server.received().empty());
}

TEST_F(TitleStorageTest, AFailedTransferAndACancelledCallbackAreHandled) {
    services->setSignedIn("00000000000000a0", "Ana");
    // The transfer itself succeeds with status 200, so only the text of the answer can make the
    // save fail.
    web.server.setHandler("/title_storage/save", [](const KyLoopbackHttpServer::Received&) {
        return KyLoopbackHttpServer::Answer{200, "true "};
    });
    titles->save("00000000000000a0", "ghost/Bay", titleBytes("x"), &heard, 1);
    Heard gone;
    titles->load("00000000000000a0", "ghost/Bay", &gone, 2);
    // Cancelled while the load is still under way. The transfer may finish, but its answer must no
    // longer reach this object, which could be gone by then.
    titles->cancel(&gone);
    settle();
    ASSERT_EQ(heard.saves.size(), 1u);
    EXPECT_TRUE(heard.saves[0].first) << "\"true \" is not \"true\"";
    EXPECT_TRUE(gone.loads.empty());
    EXPECT_EQ(titles->getPendingCount(), 0u);

    // A service that is not there: the transfer fails, the load hears 1.
    KyWebService::current().configure("http://127.0.0.1:1", KyLoopbackWebService::kTestKey,
                                      KyLoopbackWebService::kTestIv);
    // Nothing is expected to answer at the new address, so this covers a failed connection, unlike
    // the refused text above.
    titles->load("00000000000000a0", "ghost/Bay", &heard, 3);
    settle();
    ASSERT_EQ(heard.loads.size(), 1u);
    EXPECT_EQ(heard.loads[0].result, KyTitleStorageManager::kFailure);
    // The user value comes back on failure too, so a caller can tell which load was lost.
    EXPECT_EQ(heard.loads[0].userValue, 3);
}
