// The development recorders: the recording events over two human and three
// AI boats, file names taking the first free number, and a file that
// cannot be written.
#include "KyReadRest.h"
#include "KyBoatWorld.h"
#include "KyFrameManagers.h"
#include "KyGhostBlob.h"
#include "KyGhostRecorder.h"
#include "KyGhostRecorderList.h"
#include "KyParams.h"
#include "KyPosixFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// The boats of the running test, handed out by the hook function below, which is free-standing and
// has no fixture to ask. SetUp fills both lists and TearDown has to clear them, or the next test
// would start with pointers into a world already destroyed.
std::vector<KyBoatEntity*> g_humans, g_ais;
void recorderTestBoats(std::vector<KyBoatEntity*>& humans, std::vector<KyBoatEntity*>& ais) {
    humans = g_humans;
    ais = g_ais;
}

class GhostRecorderListTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/kyrecordersXXXXXX";
        // mkdtemp replaces the six X in the string itself, so each test gets a directory of its
        // own and the file names it counts start afresh.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern + "/";
        file.create()->init(root, "");
        KyGhostRecorderList::hooks().getBoats = &recorderTestBoats;
        for (int i = 0; i < 2; ++i) g_humans.push_back(&world.addBoat({float(i) * 10.0f, 0.0f, 0.5f}));
        for (int i = 0; i < 3; ++i) g_ais.push_back(&world.addBoat({float(i) * 10.0f, 30.0f, 0.5f}));
    }
    void TearDown() override {
        KyGhostRecorderList::hooks().getBoats = nullptr;
        g_humans.clear();
        g_ais.clear();
        // Goes before the directory it is rooted in is deleted.
        file.reset();
        fs::remove_all(root);
    }
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(root)) names.insert(e.path().filename().string());
        return names;
    }
    static void broadcast(const char* name, const char* text = nullptr) {
        KyParams params;
        if (text) params.addString(text);
        KyEventManager::instance()->broadcast(name, params);
    }

    KyFrameManagers frames;
    KyBoatWorld world;
    std::string root;
    KyScopedComponent<KyPosixFile> file;
};
}  // namespace

TEST_F(GhostRecorderListTest, RecordingEventsWriteOneFilePerBoatAtTheFirstFreeNumber) {
    // Takes number 0001 for the first human boat alone, so its recording has to move on to 0002
    // while the other four boats still start at 0001.
    std::ofstream(root + "TestHumanBoat01_0001.bin") << "taken";
    KyGhostRecorderList list;
    broadcast("OnStartRecording", "Test");
    ASSERT_EQ(list.getCount(), 5);
    EXPECT_EQ(list.getName(0), "TestHumanBoat01");
    EXPECT_EQ(list.getName(1), "TestHumanBoat02");
    EXPECT_EQ(list.getName(4), "TestAiBoat03");
    // Humans are listed before AIs: index 4 is two humans plus the third AI.
    EXPECT_EQ(g_ais[2]->recorder, &list.getRecorder(4));
    broadcast("OnStartRecording", "Again");  // already running: nothing more
    EXPECT_EQ(list.getCount(), 5);
    // Ticks the first recorder only. Its three frames and the one written at the start make the
    // four read back below.
    for (int i = 0; i < 3; ++i) list.getRecorder(0).tick(0.01f);
    // One broadcast for each of the five recordings. The count is checked after the last, so the
    // test leaves open how many recordings a single broadcast ends.
    for (int i = 0; i < 5; ++i) broadcast("OnStopRecording");
    EXPECT_EQ(list.getCount(), 0);
    EXPECT_EQ(g_humans[0]->recorder, nullptr);
    EXPECT_EQ(files(), (std::set<std::string>{"TestHumanBoat01_0001.bin", "TestHumanBoat01_0002.bin",
                                              "TestHumanBoat02_0001.bin", "TestAiBoat01_0001.bin",
                                              "TestAiBoat02_0001.bin", "TestAiBoat03_0001.bin"}));
    std::ifstream in(root + "TestHumanBoat01_0002.bin", std::ios::binary);
    const std::vector<uint8_t> bytes = kyReadRestBytes(in);
    KyGhostBlob blob;
    ASSERT_TRUE(blob.read(bytes.data(), bytes.size()));
    EXPECT_EQ(blob.frames.size(), 4u);  // a frame every tick
    broadcast("OnStopRecording");       // nothing left to stop
}

TEST_F(GhostRecorderListTest, AFileThatCannotBeWrittenIsReported) {
    KyGhostRecorderList list;
    // The folders in this name do not exist, so the save fails. The empty name returned is the
    // report, and the recording leaves the list all the same.
    list.startRecording(g_humans[0], "Missing/Folder/Run");
    EXPECT_EQ(list.stopRecording(g_humans[0]), "");
    EXPECT_EQ(list.getCount(), 0);
    list.startRecording(g_humans[1], "Fine");
    EXPECT_EQ(list.stopRecording(g_humans[1]), "Fine_0001.bin");
}
