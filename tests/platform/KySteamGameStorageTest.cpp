/*
 * Saves documents through the storage manager and its Steam back end, then damages, deletes or
 * interrupts the files and starts again to see what comes back. Each start() builds new managers
 * over the same temporary folder, so only the files carry anything from one run to the next.
 * Shared data ends in UserData/settings.dat and user data in RemoteStorage/user.dat; a save keeps
 * the file it replaces as .prev. On loading, a file that does not read is renamed to .bad-N and
 * the previous one is restored. One test drives KyLocalSteamStorage on its own.
 */
#include "KyFileBytes.h"
#include "KyEventManager.h"
#include "KyFakeSys.h"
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
// Uses the storage manager's own reader, so a blob counts as valid here exactly when the game
// would accept it. The document is handed out even when the read fails, so callers check the
// result first.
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
    // Creates the folder only. The managers wait for start(), so a test can place files before the
    // first load.
    void SetUp() override {
        char pattern[] = "/tmp/ky_storage_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base = std::string(pattern) + "/";
    }
    // The managers stop before their folder is deleted, so none of them works on files that are
    // gone.
    void TearDown() override {
        stop();
        fs::remove_all(base);
    }
    // The back end comes last because its init() attaches to the storage manager and loads the
    // documents. A call while managers still run stops them first, which makes it a restart. The
    // result is that of the back end alone.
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
    // Reverse creation order; calling it again, or before any start(), has nothing left to reset.
    void stop() {
        backEnd.reset();
        sm.reset();
        em.reset();
        tm.reset();
        file.reset();
    }
    fs::path userFolder() const { return fs::path(base) / "Steam" / std::to_string(kUser); }
    // The settings lie outside RemoteStorage, so the two documents take different write paths and
    // the tests check both.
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
    EXPECT_TRUE(isValidBlob(kyReadFileBytes(settingsPath())));
    EXPECT_TRUE(isValidBlob(kyReadFileBytes(remotePath("user.dat"))));
    // The temporary file must not outlive a successful save.
    EXPECT_FALSE(fs::exists(remotePath("user.dat.tmp")));

    ASSERT_TRUE(start());
    EXPECT_FLOAT_EQ(sm->getSharedData()["Settings"]["MusicVolume"].asFloat(), 0.25f);
    EXPECT_EQ(sm->getUserData()["Game"]["Level"].asInt(), 12);
    // The test never sets Date; saving adds it to the user data, with three entries.
    EXPECT_EQ(sm->getUserData()["Date"].size(), 3);
    EXPECT_FALSE(sm->getGameData().hasMember("GameData"));  // never saved
}

// Each kind of damage a save file meets on disk.
std::vector<std::pair<const char*, std::vector<uint8_t>>> damagedCopies(const std::vector<uint8_t>& good) {
    // Each kind of damage gets its own copy, so that no two of them mix. The source has to be
    // longer than 12 bytes, as byte 12 is changed below.
    std::vector<uint8_t> flipped = good, magic = good, check = good;
    // XOR with a non-zero value is certain to change the byte, whatever it held.
    flipped[good.size() / 2] ^= 0x5a;
    magic[0] = 'X';
    check[12] ^= 1;
    return {{"empty", {}},
            {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(good.size() / 2))},
            {"flipped", flipped},
            {"wrong magic", magic},
            {"wrong check", check},
            {"garbage", std::vector<uint8_t>(good.size(), 0xa7)}};
}

TEST_F(SteamStorageTest, ADamagedFileIsKeptAsideAndItsPreviousGenerationRestored) {
    ASSERT_TRUE(start());
    sm->getSharedData()["Settings"]["A"].putValue(1);
    sm->getUserData()["Game"]["Level"].putValue(40);
    // The first save writes level 40. The second moves that file to .prev and writes 41, so the
    // two generations can be told apart by their level.
    ASSERT_TRUE(sm->save(false));
    sm->getSharedData()["Settings"]["A"].putValue(2);
    sm->getUserData()["Game"]["Level"].putValue(41);
    ASSERT_TRUE(sm->save(false));
    const std::vector<uint8_t> previous = kyReadFileBytes(remotePath("user.dat.prev"));
    const std::vector<uint8_t> previousSettings = kyReadFileBytes(settingsPath().string() + ".prev");
    KyJsonContainer doc;
    ASSERT_TRUE(isValidBlob(previous, &doc));
    EXPECT_EQ(doc["Game"]["Level"].asInt(), 40);
    ASSERT_TRUE(isValidBlob(kyReadFileBytes(remotePath("user.dat")), &doc));
    EXPECT_EQ(doc["Game"]["Level"].asInt(), 41);

    int kept = 0;
    // The damaged copies are made once, before the first round, from the good file with level 41.
    // Later rounds therefore don't build on what a restore left behind.
    for (const auto& [kind, damaged] : damagedCopies(kyReadFileBytes(remotePath("user.dat")))) {
        kyWriteFileBytes(remotePath("user.dat"), damaged);
        kyWriteFileBytes(settingsPath(), damaged);
        ASSERT_TRUE(start()) << kind;
        // Counts the rejected files, so round three expects .bad-3 next to the two earlier ones.
        ++kept;
        EXPECT_TRUE(sm->isSavingEnabled()) << kind;
        // Every round gets 40 again, so a restore has to copy .prev and leave it in place; moving
        // it would leave the second round without a source.
        EXPECT_EQ(sm->getUserData()["Game"]["Level"].asInt(), 40) << kind;
        EXPECT_EQ(sm->getSharedData()["Settings"]["A"].asInt(), 1) << kind;
        EXPECT_EQ(kyReadFileBytes(remotePath("user.dat")), previous) << kind << ": the restored generation is the file";
        EXPECT_EQ(kyReadFileBytes(settingsPath()), previousSettings) << kind;
        // Every rejected file keeps a name of its own.
        const std::string name = "user.dat.bad-" + std::to_string(kept);
        EXPECT_EQ(kyReadFileBytes(remotePath(name.c_str())), damaged) << kind;
        EXPECT_EQ(kyReadFileBytes(settingsPath().string() + ".bad-" + std::to_string(kept)), damaged) << kind;
    }
    // The first kind was the empty file, and five further rejections must not have replaced it.
    EXPECT_EQ(kyReadFileBytes(remotePath("user.dat.bad-1")), std::vector<uint8_t>());
}

TEST_F(SteamStorageTest, WhenNoGenerationReadsTheDocumentStartsFreshAndBothFilesAreKept) {
    ASSERT_TRUE(start());
    sm->getUserData()["Game"]["Level"].putValue(40);
    ASSERT_TRUE(sm->save(false));
    // The second save is there only to create a .prev file, which this test then ruins as well.
    ASSERT_TRUE(sm->save(false));
    const std::vector<uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'b', 'l', 'o', 'b'};
    kyWriteFileBytes(remotePath("user.dat"), garbage);
    kyWriteFileBytes(remotePath("user.dat.prev"), {});

    ASSERT_TRUE(start());
    EXPECT_TRUE(sm->isSavingEnabled());
    EXPECT_FALSE(sm->getUserData().hasMember("Game"));
    EXPECT_EQ(kyReadFileBytes(remotePath("user.dat.bad-1")), garbage);
    EXPECT_TRUE(fs::exists(remotePath("user.dat.prev.bad-1")));
    // Both files were moved aside, so neither name is taken when the next save writes.
    EXPECT_FALSE(fs::exists(remotePath("user.dat")));
    EXPECT_FALSE(fs::exists(remotePath("user.dat.prev")));
    ASSERT_TRUE(sm->save(false));
    EXPECT_TRUE(isValidBlob(kyReadFileBytes(remotePath("user.dat"))));
    // Saving the new document must not touch the file that was kept.
    EXPECT_EQ(kyReadFileBytes(remotePath("user.dat.bad-1")), garbage);
}

TEST_F(SteamStorageTest, AMissingFileComesBackFromItsPreviousGeneration) {
    ASSERT_TRUE(start());
    sm->getUserData()["Game"]["Level"].putValue(7);
    ASSERT_TRUE(sm->save(false));
    // Saving the same data again is enough to make a previous generation with level 7.
    ASSERT_TRUE(sm->save(false));
    fs::remove(remotePath("user.dat"));
    ASSERT_TRUE(start());
    EXPECT_EQ(sm->getUserData()["Game"]["Level"].asInt(), 7);
    EXPECT_TRUE(isValidBlob(kyReadFileBytes(remotePath("user.dat"))));
}

// What the player is told, by a message box, for each way a file comes back.
TEST_F(SteamStorageTest, EachRecoveryIsToldInAMessageBox) {
    // The handler is a lambda without captures, so it can only reach static storage. A static
    // keeps its content between runs of the test, hence the clear().
    static std::vector<std::string> boxes;
    boxes.clear();
    KyFakeSys sys;
    KySys::setMessageBoxHandler([](const char* caption, const char* text) {
        boxes.push_back(std::string(caption) + ": " + text);
    });
    ASSERT_TRUE(start());
    ASSERT_TRUE(sm->save(false));
    ASSERT_TRUE(sm->save(false));
    const std::vector<uint8_t> garbage(40, 'g');
    // The folder as the message prints it, with its slash at the end.
    const std::string folder = remotePath("x").parent_path().string() + "/";
    struct Case {
        const char* name;
        bool current, previous;  // damaged (true) or left out (false)
        const char* box;
    };
    // The order counts: the first case uses up the name user.dat.bad-1 and the second has no
    // damaged file to keep, so the one damaged later becomes .bad-2.
    const Case cases[] = {
        {"current damaged", true, false,
         "Saved game: Your saved game (user.dat) could not be read and was restored from its previous copy; "
         "the damaged file is kept as user.dat.bad-1."},
        {"current missing", false, false,
         "Saved game: Your saved game (user.dat) was missing and was restored from its previous copy."},
    };
    for (const Case& c : cases) {
        boxes.clear();
        if (c.current) kyWriteFileBytes(remotePath("user.dat"), garbage);
        else fs::remove(remotePath("user.dat"));
        ASSERT_TRUE(start()) << c.name;
        // One box exactly: the settings file is intact and must not be mentioned.
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0], c.box) << c.name;
    }
    // No generation reads: the player hears where the kept files are.
    boxes.clear();
    fs::remove(remotePath("user.dat"));
    // With user.dat gone and .prev unreadable, nothing can be restored. The bad .prev is moved
    // aside too, so the next start finds no previous copy at all.
    kyWriteFileBytes(remotePath("user.dat.prev"), garbage);
    ASSERT_TRUE(start());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Saved game: Your saved game (user.dat) was missing and its previous copy could not be read: "
                        "a new career starts. The damaged file is kept as user.dat.prev.bad-1 in " + folder + ".");
    boxes.clear();
    // The saved game now has no previous copy, while the settings still have one from the two
    // saves. One start therefore shows both outcomes, with the settings reported first.
    kyWriteFileBytes(remotePath("user.dat"), garbage);
    kyWriteFileBytes(settingsPath(), garbage);
    ASSERT_TRUE(start());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Settings: Your settings (settings.dat) could not be read and was restored from its previous "
                        "copy; the damaged file is kept as settings.dat.bad-1.");
    EXPECT_EQ(boxes[1], "Saved game: Your saved game (user.dat) could not be read and there is no previous copy: "
                        "a new career starts. The damaged file is kept as user.dat.bad-2 in " + folder + ".");
    stop();
    // The handler is process-wide and would otherwise go on collecting boxes from later tests.
    KySys::setMessageBoxHandler(nullptr);
}

TEST_F(SteamStorageTest, FailedWriteIsReportedAndLeavesTheOldFile) {
    ASSERT_TRUE(start());
    sm->getSharedData()["Settings"]["A"].putValue(1);
    ASSERT_TRUE(sm->save(false));
    const std::vector<uint8_t> before = kyReadFileBytes(settingsPath());
    // A folder that is not empty, standing where the temporary file belongs, can be neither opened
    // for writing nor simply removed, so the write has to fail. Because it fails on the temporary
    // name, settings.dat keeps its old bytes.
    fs::create_directories(fs::path(settingsPath().string() + ".tmp") / "occupied");
    sm->getSharedData()["Settings"]["A"].putValue(2);
    EXPECT_FALSE(sm->save(false));
    EXPECT_EQ(kyReadFileBytes(settingsPath()), before);
}

TEST_F(SteamStorageTest, RejectedSettingsWithoutAPreviousGenerationStartFromDefaults) {
    // No start() has run yet, so the folder has to be made by hand.
    fs::create_directories(settingsPath().parent_path());
    // Seven bytes end before byte 12, the one damagedCopies() changes for a wrong check, so the
    // reader has to test the length before it looks further.
    kyWriteFileBytes(settingsPath(), {'0', 'H', 'M', 'S', 1, 2, 3});
    ASSERT_TRUE(start());
    EXPECT_TRUE(sm->isSavingEnabled());
    EXPECT_EQ(sm->getSharedData().numMembers(), 0);
    EXPECT_EQ(kyReadFileBytes(settingsPath().string() + ".bad-1"), std::vector<uint8_t>({'0', 'H', 'M', 'S', 1, 2, 3}));
}

TEST(LocalSteamStorage, RemoteNamesArePlainFileNames) {
    char pattern[] = "/tmp/ky_remote_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    KyLocalSteamStorage storage;
    // An empty base folder is refused. The folder below has no slash at its end, and the storage
    // adds one: <base>/Steam/7/RemoteStorage/ is expected.
    EXPECT_FALSE(storage.init("", 1));
    ASSERT_TRUE(storage.init(pattern, 7));
    EXPECT_EQ(storage.getRemoteFolder(), std::string(pattern) + "/Steam/7/RemoteStorage/");
    const uint8_t byte = 1;
    for (const char* name : {"", "../user.dat", "a/b", ".hidden"}) {
        EXPECT_FALSE(storage.fileWrite(name, &byte, 1)) << name;
        EXPECT_FALSE(storage.fileExists(name)) << name;
    }
    // This is where "../user.dat" would have landed, one folder above RemoteStorage, so the
    // refusal is checked on disk and not only by the return value.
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
    // Two saves, so that a previous generation stands before the first kill
    // even when a loaded machine kills every child before its first save.
    ASSERT_TRUE(sm->save(false));
    ASSERT_TRUE(sm->save(false));
    ASSERT_TRUE(fs::exists(remotePath("user.dat.prev")));
    // Stopped before the fork, so that the child starts managers of its own and the parent runs
    // none while it waits.
    stop();
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // _exit() skips the cleanup of the test program, which in the child could delete the
            // folder the parent still needs. Status 3 then fails the WIFSIGNALED check below.
            if (!start()) _exit(3);
            // About 1 MiB of incompressible data per blob keeps each write long.
            std::vector<uint8_t> noise(1 << 20);
            // Another seed for each round, 1 and then 7920 and so on, so the blobs differ between
            // rounds.
            uint32_t x = uint32_t(round) * 7919u + 1u;
            // The loop has no end; the child leaves it only through the kill.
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
        // The delay grows from 30 to 217 ms over the twelve rounds, so the kills fall at different
        // points of a save.
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + 17 * round));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so nothing writes while the files are read.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        KyJsonContainer user;
        // Read straight from disk, without a start() that could repair anything. The current name
        // has to hold a whole file at every moment, so moving the old file to .prev must leave no
        // gap.
        EXPECT_TRUE(isValidBlob(kyReadFileBytes(remotePath("user.dat")), &user)) << "round " << round;
        EXPECT_TRUE(isValidBlob(kyReadFileBytes(settingsPath()))) << "round " << round;
    }
    // The next run starts from the last whole save and writes over any leftover temporary file.
    ASSERT_TRUE(start());
    EXPECT_TRUE(sm->isSavingEnabled());
    // No file was rejected in any round, neither by this start nor by those the children made over
    // the files of a killed one.
    EXPECT_FALSE(fs::exists(remotePath("user.dat.bad-1")));
    EXPECT_TRUE(isValidBlob(kyReadFileBytes(remotePath("user.dat.prev"))));
    EXPECT_TRUE(sm->save(false));
}
