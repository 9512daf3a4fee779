// Runs the real program against damaged content and damaged saves: each run
// must end the way a player can act on, and leave the player's career (money,
// a bought skill, a painted boat) on disk.
#include "KyFileBytes.h"
#include "KyJsonContainer.h"
#include "KyJsonWriter.h"
#include "KyPackage.h"
#include "KyProgramRun.h"
#include "KyStorageManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kContent = std::string(KY_BINARY_DIR) + "/content";
const std::string kUserFolder = "Tallowin/Ostrel/Steam/42/";

std::string tempFolder(const char* what) {
    std::string pattern = std::string("/tmp/ky_damaged_") + what + "_XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// The document of a save file as JSON text, without its date; "" when it
// does not read.
std::string documentText(const fs::path& path, const char* member = nullptr) {
    const std::vector<uint8_t> bytes = kyReadFileBytes(path);
    KyJsonContainer doc;
    if (!KyStorageManager::readBlob(bytes.data(), uint32_t(bytes.size()), doc)) return std::string();
    doc.removeMember("Date");
    std::string text;
    KyJsonWriter writer;
    writer.configCompact(true);
    writer.saveToString(member ? doc[member] : doc, text);
    return text;
}

// A run as user 42 over the save folder `home`.
RunResult runAs42(const std::string& home, const std::string& args) {
    return runOstrel(args, "KY_STEAM_USER_ID=42 XDG_DATA_HOME='" + home + "'");
}

// A save folder holding a career: a first run writes the fresh profile, money,
// a bought skill and a painted boat are put into it, and a second run reads
// it and saves it again (so that its previous generation is there too).
struct Career {
    std::string home;
    fs::path user, settings;
    std::string game, shared;  // the profile's and the settings' text once saved by the game

    bool make(std::string& error) {
        home = tempFolder("career");
        user = fs::path(home) / kUserFolder / "RemoteStorage/user.dat";
        settings = fs::path(home) / kUserFolder / "UserData/settings.dat";
        RunResult r = runAs42(home, "--frames 3 --RootPath=" + kContent);
        std::vector<uint8_t> bytes = kyReadFileBytes(user);
        KyJsonContainer doc;
        if (r.exitCode != 0 || !KyStorageManager::readBlob(bytes.data(), uint32_t(bytes.size()), doc)) {
            error = "first run:\n" + r.output;
            return false;
        }
        KyJsonContainer& game = doc["Game"];
        game["SC"]["Earned"].putValue(123456);
        game["Abilities"]["StuntBoost"].putValue(1);
        game["SkillPointsSpent"].putValue(1);
        KyJsonContainer& boat = game["Boats"][game["Boats"].getMemberKey(0)];
        boat["DecalNumber"].putValue(42);
        boat["Color1"] = boat["Color2"];
        boat["IsOwned"].putValue(true);
        KyArray<uint8_t> blob;
        if (!KyStorageManager::writeBlob(doc, blob)) return false;
        kyWriteFileBytes(user, std::vector<uint8_t>(blob.data(), blob.data() + blob.size()));
        r = runAs42(home, "--frames 3 --RootPath=" + kContent);
        this->game = documentText(user, "Game");
        shared = documentText(settings, "Settings");
        if (r.exitCode != 0 || !hasCareer(this->game) || documentText(user.string() + ".prev", "Game").empty()) {
            error = "second run:\n" + r.output + "\n" + this->game;
            return false;
        }
        return true;
    }
    // Whether a profile's text holds the three things the player made.
    static bool hasCareer(const std::string& gameText) {
        return gameText.find("\"Earned\":123456") != std::string::npos &&
               gameText.find("\"StuntBoost\":1") != std::string::npos &&
               gameText.find("\"DecalNumber\":42") != std::string::npos;
    }
    // A copy of the save folder for one case.
    std::string copy() const {
        const std::string to = tempFolder("case");
        fs::copy(home, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        return to;
    }
};

// Every file of the save folder, by path below it, with its bytes.
std::map<std::string, std::vector<uint8_t>> saveFiles(const std::string& home) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(home))
        if (e.is_regular_file()) files[fs::relative(e.path(), home).string()] = kyReadFileBytes(e.path());
    return files;
}

// A copy of the packaged content, changed by `damage`.
std::string damagedContent(const std::function<void(const fs::path&)>& damage) {
    const std::string root = tempFolder("content");
    fs::copy(kContent, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    damage(root);
    return root;
}

// Flips a byte in the middle of a package entry's stored data.
void damageEntry(const fs::path& root, const std::string& key) {
    const fs::path package = root / "Assets.apf";
    KyPackageEntry entry;
    {
        KyPackage reader;
        ASSERT_TRUE(reader.open(package.c_str()));
        const auto found = reader.getDirectory().find(key);
        ASSERT_NE(found, reader.getDirectory().end()) << key;
        entry = found->second;
    }
    std::vector<uint8_t> bytes = kyReadFileBytes(package);
    bytes[entry.offset + entry.storedSize / 2] ^= 0x10;
    kyWriteFileBytes(package, bytes);
}

}  // namespace

// Content the game cannot start from ends start-up with one error box
// naming the file and exit code -1, before anything is saved; content that
// breaks later is logged, and the run saves nothing.
TEST(DamagedContentRun, FaultyContentEndsStartUpOrIsLoggedAndTheCareerIsUntouched) {
    Career career;
    std::string error;
    ASSERT_TRUE(career.make(error)) << error;
    struct Case {
        const char* name;
        std::function<std::string()> root;  // the content folder to run on
        int exitCode;
        std::vector<std::string> lines;  // in this order
        const char* args = "--frames 3";
    };
    const std::vector<Case> cases = {
        {"wrong root", [] { return std::string("/nowhere/ostrel"); }, 255,
         {"Error: The game cannot start: the content folder does not exist: /nowhere/ostrel. Reinstall the game",
          "Error: Unable to init game."}},
        {"no package", [] { return damagedContent([](const fs::path& r) { fs::remove(r / "Assets.apf"); }); }, 255,
         {"Error: The game cannot start:", "Unable to init game."}},
        {"missing GameInfo.json",
         [] { return damagedContent([](const fs::path& r) { fs::remove(r / "GameInfo.json"); }); }, 255,
         {"Error: The game cannot start: the game description is missing:", "GameInfo.json. Reinstall"}},
        {"damaged GameInfo.json",
         [] { return damagedContent([](const fs::path& r) { std::ofstream(r / "GameInfo.json") << "{\"Meta"; }); },
         255, {"Error: The game cannot start: cannot read", "GameInfo.json"}},
        {"damaged package header",
         [] {
             return damagedContent([](const fs::path& r) {
                 std::vector<uint8_t> bytes = kyReadFileBytes(r / "Assets.apf");
                 bytes[30] ^= 1;  // in the header's hashed bytes
                 kyWriteFileBytes(r / "Assets.apf", bytes);
             });
         },
         255, {"Error: The game cannot start: the package is damaged or cut short:", "Assets.apf"}},
        {"cut package",
         [] {
             return damagedContent([](const fs::path& r) {
                 std::vector<uint8_t> bytes = kyReadFileBytes(r / "Assets.apf");
                 bytes.resize(bytes.size() * 2 / 3);
                 kyWriteFileBytes(r / "Assets.apf", bytes);
             });
         },
         255, {"Error: The game cannot start: the package is damaged or cut short:", "Assets.apf"}},
        {"damaged ConstantDB entry",
         [] { return damagedContent([](const fs::path& r) { damageEntry(r, "KyDBAsset/ConstantDB"); }); }, 255,
         {"KyAssetDB: entry KyDBAsset/ConstantDB of ", "Assets.apf is damaged",
          "Error: The game cannot start: its content is damaged (KyDBAsset/ConstantDB in ", "Unable to init game."}},
        {"damaged level entry",
         [] {
             return damagedContent([](const fs::path& r) { damageEntry(r, "KyProjectAsset/Games/Sample_Race"); });
         },
         0,
         {"KyAssetDB: entry KyProjectAsset/Games/Sample_Race of ", "is damaged", "back to the front end",
          "Damaged content: Part of the game's content is damaged (KyProjectAsset/Games/Sample_Race in "},
         "--frames 60 --fixed-step=0.0666667 --draw-every=30 --WindowSize=320x180"},
    };
    for (const Case& c : cases) {
        const std::string home = career.copy();
        const auto before = saveFiles(home);
        const std::string root = c.root();
        const RunResult r = runAs42(home, std::string(c.args) + " --RootPath=" + root);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << "\n" << r.output;
        EXPECT_TRUE(linesInOrder(r.output, c.lines)) << c.name << "\n" << r.output;
        if (c.exitCode == 0)  // the run went on: its saves are refused
            EXPECT_NE(r.output.find("could not be read this run; progress and settings are not saved"),
                      std::string::npos)
                << c.name << "\n" << r.output;
        EXPECT_EQ(saveFiles(home), before) << c.name << ": the save folder changed\n" << r.output;
        if (root.rfind("/tmp/ky_damaged_content_", 0) == 0) fs::remove_all(root);
        fs::remove_all(home);
    }
    fs::remove_all(career.home);
}

// A save that does not read is kept aside under a name of its own and its
// previous generation comes back, with a message box saying so; only when no
// generation reads does the document start afresh, with both files kept.
TEST(DamagedContentRun, ADamagedSaveIsKeptAsideAndTheCareerRestored) {
    Career career;
    std::string error;
    ASSERT_TRUE(career.make(error)) << error;
    const std::vector<uint8_t> good = kyReadFileBytes(career.user);
    const std::vector<uint8_t> goodSettings = kyReadFileBytes(career.settings);
    auto flipped = [](std::vector<uint8_t> b, size_t at) {
        b[at % b.size()] ^= 0x41;
        return b;
    };
    struct Case {
        const char* name;
        bool settings;  // the settings file is the damaged one
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"truncated", false, std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(good.size() / 2))},
        {"flipped body bytes", false, flipped(flipped(good, good.size() - 3), good.size() / 2)},
        {"garbage", false, std::vector<uint8_t>(good.size(), 0x5c)},
        {"wrong magic", false, flipped(good, 1)},
        {"wrong check", false, flipped(good, 13)},
        {"zero-length", false, {}},
        {"damaged settings", true, flipped(goodSettings, goodSettings.size() / 2)},
        {"zero-length settings", true, {}},
    };
    for (const Case& c : cases) {
        const std::string home = career.copy();
        const fs::path file =
            fs::path(home) / kUserFolder / (c.settings ? "UserData/settings.dat" : "RemoteStorage/user.dat");
        kyWriteFileBytes(file, c.bytes);
        const RunResult r = runAs42(home, "--frames 3 --RootPath=" + kContent);
        EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.output;
        const std::string notice = c.settings ? "Your settings (settings.dat) could not be read and was restored from "
                                                "its previous copy; the damaged file is kept as settings.dat.bad-1."
                                              : "Your saved game (user.dat) could not be read and was restored from "
                                                "its previous copy; the damaged file is kept as user.dat.bad-1.";
        EXPECT_NE(r.output.find(notice), std::string::npos) << c.name << "\n" << r.output;
        EXPECT_EQ(kyReadFileBytes(file.string() + ".bad-1"), c.bytes) << c.name;
        const fs::path user = fs::path(home) / kUserFolder / "RemoteStorage/user.dat";
        const fs::path settings = fs::path(home) / kUserFolder / "UserData/settings.dat";
        EXPECT_EQ(documentText(user, "Game"), career.game) << c.name;
        EXPECT_EQ(documentText(settings, "Settings"), career.shared) << c.name;
        fs::remove_all(home);
    }

    // Damaged twice: the first kept copy stays as it was.
    const std::string home = career.copy();
    const fs::path user = fs::path(home) / kUserFolder / "RemoteStorage/user.dat";
    const std::vector<uint8_t> first(good.size(), 0x11), second(good.size(), 0x22);
    kyWriteFileBytes(user, first);
    EXPECT_EQ(runAs42(home, "--frames 3 --RootPath=" + kContent).exitCode, 0);
    kyWriteFileBytes(user, second);
    RunResult r = runAs42(home, "--frames 3 --RootPath=" + kContent);
    EXPECT_NE(r.output.find("the damaged file is kept as user.dat.bad-2."), std::string::npos) << r.output;
    EXPECT_EQ(kyReadFileBytes(user.string() + ".bad-1"), first);
    EXPECT_EQ(kyReadFileBytes(user.string() + ".bad-2"), second);
    EXPECT_EQ(documentText(user, "Game"), career.game);

    // Both generations damaged: a fresh career, both files kept.
    const std::vector<uint8_t> previous = flipped(kyReadFileBytes(user.string() + ".prev"), 20);
    kyWriteFileBytes(user, {});
    kyWriteFileBytes(user.string() + ".prev", previous);
    r = runAs42(home, "--frames 3 --RootPath=" + kContent);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Your saved game (user.dat) and its previous copy could not be read: a new career "
                            "starts. The damaged files are kept as user.dat.bad-3 and user.dat.prev.bad-1 in "),
              std::string::npos)
        << r.output;
    EXPECT_EQ(kyReadFileBytes(user.string() + ".bad-3"), std::vector<uint8_t>());
    EXPECT_EQ(kyReadFileBytes(user.string() + ".prev.bad-1"), previous);
    EXPECT_FALSE(Career::hasCareer(documentText(user, "Game")));
    EXPECT_FALSE(documentText(user, "Game").empty()) << "the fresh career is saved";
    fs::remove_all(home);
    fs::remove_all(career.home);
}
