/*
 * Tests saving from the blob format up to the timing of cloud sends. The SaveBlob tests pass
 * documents through writeBlob and readBlob and damage the bytes to see which step rejects them.
 * The StorageTest fixture runs a storage manager with real tick and event managers on a fake
 * clock; a back end that records the blobs it is given and a log of broadcasts show what each call
 * did. A save broadcasts, stamps the date and hands both blobs to the back end, and a cloud send
 * may follow at once, later or not at all.
 */
#include "KyCoreTestData.h"
#include "KyEventManager.h"
#include "KyEventMap.h"
#include "KyFakeSys.h"
#include "KyGameStorageManager.h"
#include "KyHash.h"
#include "KyJsonBinaryWriter.h"
#include "KyScopedComponent.h"
#include "KyStorageManager.h"
#include "KyTickManager.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {
std::vector<uint8_t> bytesOf(const KyArray<uint8_t>& a) { return std::vector<uint8_t>(a.begin(), a.end()); }

class RecordingBackEnd final : public KyStorageManager::KyGameInterface {
public:
    // The blobs are recorded before the result is returned, so a save made to fail with writeOk
    // still counts in saves.
    bool save(const KyArray<uint8_t>& shared, const KyArray<uint8_t>& user) override {
        saves.push_back({bytesOf(shared), bytesOf(user)});
        return writeOk;
    }
    void cloudSave(const KyArray<uint8_t>& user) override { clouds.push_back(bytesOf(user)); }

    struct Save {
        std::vector<uint8_t> shared, user;
    };
    std::vector<Save> saves;
    std::vector<std::vector<uint8_t>> clouds;
    bool writeOk = true;
};

// Its save and cloudSave do nothing, because only its creation and removal matter to the test that
// uses it.
struct TestBackEnd final : KySystemComponentT<TestBackEnd, KyGameStorageManager> {
    static constexpr const char* kComponentName = "TestBackEnd";
    bool save(const KyArray<uint8_t>&, const KyArray<uint8_t>&) override { return true; }
    void cloudSave(const KyArray<uint8_t>&) override {}
};

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        tm.create();
        tm->init();
        // This is the same length as the frames that run() makes.
        tm->setMaxStep(1.0f / 15.0f);
        em.create();
        em->init();
        sm.create();
        ASSERT_TRUE(sm->init());
        events.registerHandler("OnStorageManagerSave", [this](const KyParams&) { log.push_back("save"); });
        events.registerHandler("OnStorageManagerSharedDataChanged",
                               [this](const KyParams&) { log.push_back("shared"); });
        events.registerHandler("OnStorageManagerUserDataChanged", [this](const KyParams&) { log.push_back("user"); });
    }
    // The handlers capture this fixture, so they go first, while the event manager still exists.
    // The managers are then dropped in the reverse order of their creation, and the storage
    // manager is gone before backEnd, which it points to, is destroyed.
    void TearDown() override {
        events.unregisterAll();
        sm.reset();
        em.reset();
        tm.reset();
    }
    // Runs frames of 1/15 s until `seconds` of real time have passed.
    void run(double seconds) {
        // The small margin absorbs rounding in the summed t; without it run(1.0) could make a 16th
        // frame. A time between frames is rounded up: 29.5 s takes 443 frames, or about 29.53 s.
        for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 15.0) {
            sys.advance(1.0 / 15.0);
            tm->tick();
        }
    }
    // Both calls are needed before a save reaches the back end; tests that check the
    // half-configured states make them separately.
    void attach() {
        sm->setGameInterface(&backEnd);
        sm->setSavingEnabled(true);
    }

    // Members are destroyed in reverse order, so the fake clock declared first outlives the
    // managers that run on it.
    KyFakeSys sys;
    KyScopedComponent<KyTickManager> tm;
    KyScopedComponent<KyEventManager> em;
    KyScopedComponent<KyStorageManager> sm;
    KyEventMap events;
    std::vector<std::string> log;
    RecordingBackEnd backEnd;
};
}  // namespace

TEST(SaveBlob, RoundTripsEveryKindWithItsHeader) {
    const KyJsonContainer doc = everyKindDocument();
    KyArray<uint8_t> blob;
    ASSERT_TRUE(KyStorageManager::writeBlob(doc, blob));
    ASSERT_GE(blob.size(), 16);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.data()), 4), "0HMS");
    // Header numbers are stored lowest byte first, and reading them byte by byte gives the same
    // result on any host. After the four magic bytes come the raw size at 4, the packed size at 8
    // and the hash at 12; packed data starts at 16. The hash covers only the packed bytes, not the
    // header.
    auto le32 = [&](int at) {
        return uint32_t(blob[at]) | uint32_t(blob[at + 1]) << 8 | uint32_t(blob[at + 2]) << 16 |
               uint32_t(blob[at + 3]) << 24;
    };
    EXPECT_EQ(le32(4), KyJsonBinaryWriter::measure(doc));
    EXPECT_EQ(le32(8) + 16, uint32_t(blob.size()));
    EXPECT_EQ(le32(12), hashFnv32(blob.data() + 16, blob.size() - 16, kFnv32Basis));
    KyJsonContainer back;
    ASSERT_TRUE(KyStorageManager::readBlob(blob.data(), uint32_t(blob.size()), back));
    EXPECT_EQ(back, doc);
}

TEST(SaveBlob, ReadsTheIndependentlyWrittenFixture) {
    const std::vector<uint8_t> bytes = readFixture("save_progress.bin");
    KyJsonContainer doc;
    ASSERT_TRUE(KyStorageManager::readBlob(bytes.data(), uint32_t(bytes.size()), doc));
    EXPECT_EQ(doc["Game"]["Level"].asInt(), 3);
    EXPECT_EQ(doc["Name"].asString(), "Ada");
}

TEST(SaveBlob, RejectsDamagedBlobs) {
    struct Case {
        const char* fixture;
        bool keepsDocument;  // header failures leave the document as it was
    };
    const Case cases[] = {
        {"save_altered_check.bin", true},
        {"save_bad_length.bin", true},
        {"save_raw_oversize.bin", true},
        {"save_wrong_inner_magic.bin", false},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = readFixture(c.fixture);
        ASSERT_FALSE(bytes.empty()) << c.fixture;
        KyJsonContainer doc;
        doc["Kept"].putValue(7);
        std::string error;
        EXPECT_FALSE(KyStorageManager::readBlob(bytes.data(), uint32_t(bytes.size()), doc, &error)) << c.fixture;
        EXPECT_FALSE(error.empty()) << c.fixture;
        // The wrong inner magic is found only after the header has passed and the data is
        // unpacked. By then the old content is gone, and the document is left null, not half read.
        if (c.keepsDocument) EXPECT_EQ(doc["Kept"].asInt(), 7) << c.fixture;
        else EXPECT_EQ(doc.getType(), uint32_t(KyJsonContainer::kNull)) << c.fixture;
    }
    // Shorter than the header, a foreign magic, and nothing at all.
    const std::vector<uint8_t> good = readFixture("save_empty.bin");
    KyJsonContainer doc;
    doc["Kept"].putValue(1);
    // The header takes 16 bytes, so 15 is the longest input that is too short for it.
    EXPECT_FALSE(KyStorageManager::readBlob(good.data(), 15, doc));
    std::vector<uint8_t> foreign = good;
    foreign[0] = 'X';
    EXPECT_FALSE(KyStorageManager::readBlob(foreign.data(), uint32_t(foreign.size()), doc));
    EXPECT_FALSE(KyStorageManager::readBlob(nullptr, 0, doc));
    EXPECT_EQ(doc["Kept"].asInt(), 1);
    EXPECT_TRUE(KyStorageManager::readBlob(good.data(), uint32_t(good.size()), doc));
    // A successful read replaces the document, so the earlier member is gone, not merged with the
    // loaded ones.
    EXPECT_EQ(doc.numMembers(), 0);
}

// A header that checks out over a stream that does not uncompress (not zlib,
// or more data than the raw size says) is rejected before the body is read:
// the document keeps what it held.
TEST(SaveBlob, StreamThatDoesNotUncompressKeepsTheDocument) {
    KyJsonContainer source;
    source["Progress"].putValue(12345);
    KyArray<uint8_t> valid;
    ASSERT_TRUE(KyStorageManager::writeBlob(source, valid));
    // Takes the blob by value, so the caller's copy stays intact, and recomputes packed size and
    // hash over the changed bytes. Without that the header check would reject the blob and the
    // uncompress step would never be reached.
    auto withHeader = [](std::vector<uint8_t> blob, uint32_t rawSize) {
        const uint32_t packed = uint32_t(blob.size() - 16);
        const uint32_t check = hashFnv32(blob.data() + 16, int32_t(packed), kFnv32Basis);
        for (int i = 0; i < 4; ++i) {
            blob[4 + i] = uint8_t(rawSize >> (8 * i));
            blob[8 + i] = uint8_t(packed >> (8 * i));
            blob[12 + i] = uint8_t(check >> (8 * i));
        }
        return blob;
    };
    std::vector<uint8_t> notZlib = bytesOf(valid);
    // The first packed byte becomes 0xA5 ^ 16 = 0xB5. Its low four bits are 5, where a zlib stream
    // has 8 for deflate.
    for (size_t i = 16; i < notZlib.size(); ++i) notZlib[i] = uint8_t(0xA5 ^ i);
    const uint32_t realRaw = KyJsonBinaryWriter::measure(source);
    const std::vector<std::vector<uint8_t>> cases = {
        withHeader(notZlib, realRaw),
        withHeader(bytesOf(valid), realRaw - 1),  // raw size too small for the stream
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        KyJsonContainer doc;
        doc["Kept"].putValue(7);
        std::string error;
        EXPECT_FALSE(KyStorageManager::readBlob(cases[i].data(), uint32_t(cases[i].size()), doc, &error)) << i;
        // The message must name the uncompress step, which shows that the header checks did pass.
        EXPECT_NE(error.find("uncompress"), std::string::npos) << i << ": " << error;
        EXPECT_EQ(doc["Kept"].asInt(), 7) << i;
    }
}

TEST(SaveBlob, RawSizeAtTheLimitIsAccepted) {
    // A document whose binary JSON is exactly 4 MiB: a binary member padded to fit.
    KyJsonContainer doc;
    // Measures the document with an empty binary member; what remains up to the limit is the
    // payload's size. This holds only if the encoding around the payload does not grow with it,
    // which the assertion on the measured size confirms.
    const uint32_t overhead = [] {
        KyJsonContainer probe;
        probe["b"].putValue("", 0);
        return KyJsonBinaryWriter::measure(probe);
    }();
    std::vector<uint8_t> payload(KyStorageManager::kMaxRawSize - overhead, 0x5a);
    doc["b"].putValue(payload.data(), int(payload.size()));
    ASSERT_EQ(KyJsonBinaryWriter::measure(doc), KyStorageManager::kMaxRawSize);
    KyArray<uint8_t> blob;
    ASSERT_TRUE(KyStorageManager::writeBlob(doc, blob));
    KyJsonContainer back;
    EXPECT_TRUE(KyStorageManager::readBlob(blob.data(), uint32_t(blob.size()), back));
}

TEST_F(StorageTest, LoadsBroadcastWhetherTheyReadOrNot) {
    const std::vector<uint8_t> good = readFixture("save_progress.bin");
    const std::vector<uint8_t> bad = readFixture("save_altered_check.bin");
    // The log at the end has "user" twice: the rejected load broadcasts as the good one does, so
    // listeners cannot take the event as proof of new data.
    EXPECT_TRUE(sm->loadUserData(good.data(), uint32_t(good.size())));
    EXPECT_FALSE(sm->loadUserData(bad.data(), uint32_t(bad.size())));
    EXPECT_EQ(sm->getUserData()["Game"]["Level"].asInt(), 3);  // kept through the rejected load
    EXPECT_FALSE(sm->loadSharedData(bad.data(), uint32_t(bad.size())));
    EXPECT_EQ(log, (std::vector<std::string>{"user", "user", "shared"}));
}

TEST_F(StorageTest, SaveDoesNothingUntilEnabled) {
    sm->setGameInterface(&backEnd);
    // A save while disabled reports success, although it neither broadcasts nor stamps the date.
    EXPECT_TRUE(sm->save(true));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(backEnd.saves.empty());
    EXPECT_FALSE(sm->getUserData().hasMember("Date"));

    sm->setGameInterface(nullptr);
    sm->setSavingEnabled(true);
    sm->save(false);  // broadcast, but nowhere to write
    EXPECT_EQ(log, std::vector<std::string>{"save"});
}

TEST_F(StorageTest, SaveBroadcastsFirstStampsTheDateAndWritesBothBlobs) {
    attach();
    events.registerHandler("OnStorageManagerSave", [this](const KyParams&) {
        log.push_back("save");
        sm->getSharedData()["Settings"]["Volume"].putValue(0.5f);  // written into this save
    });
    sm->getUserData()["Game"]["Level"].putValue(9);
    ASSERT_TRUE(sm->save(false));
    ASSERT_EQ(backEnd.saves.size(), 1u);
    EXPECT_TRUE(backEnd.clouds.empty());

    KyJsonContainer shared, user;
    const auto& s = backEnd.saves[0];
    ASSERT_TRUE(KyStorageManager::readBlob(s.shared.data(), uint32_t(s.shared.size()), shared));
    ASSERT_TRUE(KyStorageManager::readBlob(s.user.data(), uint32_t(s.user.size()), user));
    EXPECT_FLOAT_EQ(shared["Settings"]["Volume"].asFloat(), 0.5f);
    EXPECT_EQ(user["Game"]["Level"].asInt(), 9);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    ASSERT_EQ(user["Date"].size(), 3);
    // tm_year counts from 1900 and tm_mon from 0, so a tm_mon of 6 is stored as month 7.
    EXPECT_EQ(user["Date"][0].asInt(), local.tm_year + 1900);
    EXPECT_EQ(user["Date"][1].asInt(), local.tm_mon + 1);
    EXPECT_EQ(user["Date"][2].asInt(), local.tm_mday);

    backEnd.writeOk = false;  // a failed write is reported
    EXPECT_FALSE(sm->save(false));
}

TEST_F(StorageTest, CloudSendsAreThirtySecondsApartAndCollapse) {
    attach();
    sm->getUserData()["Stats"].putValue(1);
    sm->save(true);
    ASSERT_EQ(backEnd.clouds.size(), 1u);  // the first goes at once

    sm->getUserData()["Stats"].putValue(2);
    sm->save(true);
    sm->getUserData()["Stats"].putValue(3);
    sm->save(true);
    // Only the cloud send is held back; the back end's save is called for every request.
    EXPECT_EQ(backEnd.saves.size(), 3u);
    EXPECT_EQ(backEnd.clouds.size(), 1u);  // held back while the first is in flight

    sm->getUserData()["Stats"].putValue(4);  // changed after the last request, still sent
    // 443 frames bring the clock to about 29.53 s, just short of the delay. The 15 paused frames
    // below bring it to about 30.53 s, so the send falls within them.
    run(29.5);
    EXPECT_EQ(backEnd.clouds.size(), 1u);
    tm->setPaused(true);  // real time: the delay runs while paused
    run(1.0);
    ASSERT_EQ(backEnd.clouds.size(), 2u);
    KyJsonContainer sent;
    ASSERT_TRUE(KyStorageManager::readBlob(backEnd.clouds[1].data(), uint32_t(backEnd.clouds[1].size()), sent));
    EXPECT_EQ(sent["Stats"].asInt(), 4);

    run(31.0);  // nothing pending: no further send
    EXPECT_EQ(backEnd.clouds.size(), 2u);
}

TEST_F(StorageTest, UnchangedUserBlobIsNotSentAgain) {
    attach();
    sm->save(true);
    // Waits out the delay, so that the missing second send can only be due to the unchanged blob.
    run(31.0);
    sm->save(true);  // same data, same date
    EXPECT_EQ(backEnd.saves.size(), 2u);
    EXPECT_EQ(backEnd.clouds.size(), 1u);
}

TEST_F(StorageTest, CloudSizeLimit) {
    attach();
    // Grow an incompressible binary member until the user blob is exactly the limit.
    auto blobSizeWith = [&](int n) {
        std::vector<uint8_t> noise(static_cast<size_t>(n));
        uint32_t x = 12345;
        for (uint8_t& b : noise) b = uint8_t((x = x * 1103515245u + 12345u) >> 24);
        sm->getUserData()["Noise"].putValue(noise.data(), n);
        sm->save(false);
        return int32_t(backEnd.saves.back().user.size());
    };
    int n = KyStorageManager::kMaxCloudSize - 200;
    int32_t size = blobSizeWith(n);
    // Each round moves n by the remaining difference: a blob 150 bytes short makes n grow by 150.
    // The guard ends the search if the size never settles on the limit.
    for (int guard = 0; size != KyStorageManager::kMaxCloudSize && guard < 64; ++guard) {
        n += KyStorageManager::kMaxCloudSize - size;
        size = blobSizeWith(n);
    }
    ASSERT_EQ(size, KyStorageManager::kMaxCloudSize);
    sm->save(true);
    EXPECT_EQ(backEnd.clouds.size(), 1u);
    // Lets the delay pass, so the next send is refused for its size and not for coming too early.
    run(31.0);

    ASSERT_EQ(blobSizeWith(n + 1), KyStorageManager::kMaxCloudSize + 1);
    sm->save(true);
    EXPECT_EQ(backEnd.clouds.size(), 1u);
    // The limit concerns the cloud only: the oversized blob was still given to save().
    EXPECT_EQ(int32_t(backEnd.saves.back().user.size()), KyStorageManager::kMaxCloudSize + 1);
}

TEST_F(StorageTest, BackEndAttachesForItsLifetime) {
    // Nothing calls setGameInterface here; creating the component attaches it, and removing it
    // leaves the manager with a null interface.
    TestBackEnd* b = TestBackEnd::create();
    EXPECT_EQ(sm->getGameInterface(), b);
    b->resetInstance();
    delete b;
    EXPECT_EQ(sm->getGameInterface(), nullptr);
}

// Saves asked for under a hold become one write, of the document as it is
// when the last hold goes; a hold with no save asked for writes nothing.
TEST_F(StorageTest, HeldSavesAreWrittenOnceWhenTheLastHoldGoes) {
    attach();
    // Holds are counted: they go from 1 to 2, back to 1 at the first release and to 0 at the
    // second, which does the write. Held saves return true before anything is written, so a failed
    // write cannot show in their result.
    sm->holdSaves();
    sm->getUserData()["Game"]["Level"].putValue(1);
    EXPECT_TRUE(sm->save(false));
    sm->holdSaves();  // nested
    sm->getUserData()["Game"]["Level"].putValue(2);
    EXPECT_TRUE(sm->save(true));
    EXPECT_TRUE(sm->releaseSaves());
    EXPECT_TRUE(backEnd.saves.empty()) << "still held";
    // Changed after both requests but before the last release, so level 3 is what gets written,
    // not the 1 or 2 present when the saves were asked for.
    sm->getUserData()["Game"]["Level"].putValue(3);
    EXPECT_TRUE(sm->releaseSaves());
    ASSERT_EQ(backEnd.saves.size(), 1u);
    KyJsonContainer user;
    const auto& s = backEnd.saves[0];
    ASSERT_TRUE(KyStorageManager::readBlob(s.user.data(), uint32_t(s.user.size()), user));
    EXPECT_EQ(user["Game"]["Level"].asInt(), 3);
    EXPECT_EQ(backEnd.clouds.size(), 1u) << "one of the held saves asked for the cloud";
    EXPECT_FALSE(sm->areSavesHeld());

    sm->holdSaves();
    EXPECT_TRUE(sm->releaseSaves());
    EXPECT_TRUE(sm->releaseSaves()) << "a release without a hold does nothing";
    EXPECT_EQ(backEnd.saves.size(), 1u);
    EXPECT_TRUE(sm->save(false)) << "and saving goes on unheld";
    EXPECT_EQ(backEnd.saves.size(), 2u);
}
