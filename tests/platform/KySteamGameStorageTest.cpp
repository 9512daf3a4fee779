#include "KyReadRest.h"
#include "KyEventManager.h"
#include "KyLocalSteamStorage.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KySteamGameStorageManager.h"
#include "KyStorageManager.h"
#include "KyTickManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
std::vector<uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return kyReadRestBytes(in);
}

void writeAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool isValidBlob(const std::vector<uint8_t>& bytes, KyJsonContainer* out = nullptr) {
    KyJsonContainer doc;
    const bool ok = KyStorageManager::readBlob(bytes.data(), uint32_t(bytes.size()), doc);
    if (out) *out = doc;
    return ok;
}

constexpr uint64_t kUser = 76561197960287930ull;

// One program run's storage: the managers the back end needs, over a
// temporary save folder shared by every run of a test.
class SteamStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ky_storage_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base = std::string(pattern) + "/";
    }
    void TearDown() override {
        stop();
        fs::remove_all(base);
    }
    bool start() {
        stop();
        file.create();
        file->init("", "");
        tm.create();
        tm->init();
        em.create();
        em->init();
        sm.create();
        sm->init();
        backEnd.create();
        return backEnd->init(base, kUser);
    }
    void stop() {
        backEnd.reset();
        sm.reset();
        em.reset();
        tm.reset();
        file.reset();
    }
    fs::path userFolder() const { return fs::path(base) / "Steam" / std::to_string(kUser); }
    fs::path settingsPath() const { return userFolder() / "UserData" / "settings.dat"; }
    fs::path remotePath(const char* name) const { return userFolder() / "RemoteStorage" / name; }

    std::string base;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyTickManager> tm;
    KyScopedComponent<KyEventManager> em;
    KyScopedComponent<KyStorageManager> sm;
    KyScopedComponent<KySteamGameStorageManager> backEnd;
};
}  // namespace

TEST_F(SteamStorageTest, DocumentsSurviveARestart) {
    ASSERT_TRUE(start());
    EXPECT_TRUE(sm->isSavingEnabled());  // no files yet: nothing to protect
    EXPECT_EQ(sm->getGameInterface(), backEnd);
    sm->getSharedData()["Settings"]["MusicVolume"].putValue(0.25f);
    sm->getUserData()["Game"]["Level"].putValue(12);
    sm->getGameData()["GameData"].putValue(1);
    ASSERT_TRUE(sm->save(true));
    EXPECT_TRUE(isValidBlob(readAll(settingsPath())));
    EXPECT_TRUE(isValidBlob(readAll(remotePath("user.dat"))));
    EXPECT_FALSE(fs::exists(remotePath("user.dat.tmp")));

    ASSERT_TRUE(start());
    EXPECT_FLOAT_EQ(sm->getSharedData()["Settings"]["MusicVolume"].asFloat(), 0.25f);
    EXPECT_EQ(sm->getUserData()["Game"]["Level"].asInt(), 12);
    EXPECT_EQ(sm->getUserData()["Date"].size(), 3);
    EXPECT_FALSE(sm->getGameData().hasMember("GameData"));  // never saved
}

TEST_F(SteamStorageTest, RejectedUserFileIsKeptBeforeItIsOverwritten) {
    ASSERT_TRUE(start());
    sm->getUserData()["Game"]["Level"].putValue(40);
    ASSERT_TRUE(sm->save(false));
    std::vector<uint8_t> damaged = readAll(remotePath("user.dat"));
    damaged[damaged.size() - 1] ^= 0xff;  // the check no longer matches
    writeAll(remotePath("user.dat"), damaged);

    ASSERT_TRUE(start());
    EXPECT_EQ(readAll(remotePath("user.dat.bad")), damaged);
    EXPECT_TRUE(sm->isSavingEnabled());
    ASSERT_TRUE(sm->save(false));
    EXPECT_TRUE(isValidBlob(readAll(remotePath("user.dat"))));
    EXPECT_EQ(readAll(remotePath("user.dat.bad")), damaged);  // the player's bytes are still there
}

TEST_F(SteamStorageTest, NoSavingWhenTheRejectedFileCannotBeKept) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(sm->save(false));
    const std::vector<uint8_t> foreign = {'n', 'o', 't', ' ', 'a', ' ', 'b', 'l', 'o', 'b'};
    writeAll(remotePath("user.dat"), foreign);
    fs::create_directories(remotePath("user.dat.bad") / "occupied");  // the copy cannot replace a folder

    ASSERT_TRUE(start());
    EXPECT_FALSE(sm->isSavingEnabled());
    sm->save(false);
    EXPECT_EQ(readAll(remotePath("user.dat")), foreign);
}

TEST_F(SteamStorageTest, EmptyUserFileEndsStartUpWithSavingDisabled) {
    ASSERT_TRUE(start());
    sm->getSharedData()["Settings"]["A"].putValue(1);
    ASSERT_TRUE(sm->save(false));
    const std::vector<uint8_t> settings = readAll(settingsPath());
    writeAll(remotePath("user.dat"), {});

    EXPECT_FALSE(start());
    EXPECT_FALSE(sm->isSavingEnabled());
    sm->save(false);
    EXPECT_TRUE(readAll(remotePath("user.dat")).empty());
    EXPECT_EQ(readAll(settingsPath()), settings);
}

TEST_F(SteamStorageTest, FailedWriteIsReportedAndLeavesTheOldFile) {
    ASSERT_TRUE(start());
    sm->getSharedData()["Settings"]["A"].putValue(1);
    ASSERT_TRUE(sm->save(false));
    const std::vector<uint8_t> before = readAll(settingsPath());
    fs::create_directories(fs::path(settingsPath().string() + ".tmp") / "occupied");
    sm->getSharedData()["Settings"]["A"].putValue(2);
    EXPECT_FALSE(sm->save(false));
    EXPECT_EQ(readAll(settingsPath()), before);
}

TEST_F(SteamStorageTest, RejectedSettingsStartFromDefaults) {
    fs::create_directories(settingsPath().parent_path());
    writeAll(settingsPath(), {'0', 'H', 'M', 'S', 1, 2, 3});
    ASSERT_TRUE(start());
    EXPECT_TRUE(sm->isSavingEnabled());
    EXPECT_EQ(sm->getSharedData().numMembers(), 0);
}

TEST(LocalSteamStorage, RemoteNamesArePlainFileNames) {
    char pattern[] = "/tmp/ky_remote_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    KyLocalSteamStorage storage;
    EXPECT_FALSE(storage.init("", 1));
    ASSERT_TRUE(storage.init(pattern, 7));
    EXPECT_EQ(storage.getRemoteFolder(), std::string(pattern) + "/Steam/7/RemoteStorage/");
    const uint8_t byte = 1;
    for (const char* name : {"", "../user.dat", "a/b", ".hidden"}) {
        EXPECT_FALSE(storage.fileWrite(name, &byte, 1)) << name;
        EXPECT_FALSE(storage.fileExists(name)) << name;
    }
    EXPECT_FALSE(fs::exists(std::string(pattern) + "/Steam/7/user.dat"));
    ASSERT_TRUE(storage.fileWrite("user.dat", &byte, 1));
    EXPECT_TRUE(storage.fileExists("user.dat"));
    KyArray<uint8_t> back;
    ASSERT_TRUE(storage.fileRead("user.dat", back));
    EXPECT_EQ(back.size(), 1);
    fs::remove_all(pattern);
}

// A process killed at any moment of repeated saves leaves a whole blob on
// disk: the old one or the new one, never a mix.
TEST_F(SteamStorageTest, KilledMidSaveLeavesAWholeFile) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(sm->save(false));
    stop();
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!start()) _exit(3);
            // About 1 MiB of incompressible data per blob keeps each write long.
            std::vector<uint8_t> noise(1 << 20);
            uint32_t x = uint32_t(round) * 7919u + 1u;
            for (int generation = 0;; ++generation) {
                for (size_t i = 0; i < noise.size(); i += 4) {
                    x = x * 1664525u + 1013904223u;
                    std::memcpy(&noise[i], &x, 4);
                }
                sm->getUserData()["Noise"].putValue(noise.data(), int(noise.size()));
                sm->getUserData()["Generation"].putValue(generation);
                sm->getSharedData()["Noise"].putValue(noise.data(), int(noise.size() / 4));
                sm->save(false);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + 17 * round));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        KyJsonContainer user;
        EXPECT_TRUE(isValidBlob(readAll(remotePath("user.dat")), &user)) << "round " << round;
        EXPECT_TRUE(isValidBlob(readAll(settingsPath()))) << "round " << round;
    }
    // The next run starts from the last whole save and writes over any leftover temporary file.
    ASSERT_TRUE(start());
    EXPECT_TRUE(sm->isSavingEnabled());
    EXPECT_FALSE(fs::exists(remotePath("user.dat.bad")));
    EXPECT_TRUE(sm->save(false));
}
