// The networking client's foundation: the pool, count-prefixed arrays, root classes, logger, time and threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Common.h"
#include "PhotonTestSupport.h"

using namespace ExitGames::Common;
using namespace ExitGames::Common::MemoryManagement;
using PhotonTest::u8;

// The expected classes fit blocks of 2^sizeClass bytes that hold the request plus 8 more. So 0
// bytes need 8 and give class 3, 9 need 17 and give class 5, and 32760 need exactly 32768, class
// 15; one byte more goes to the global heap.
struct AllocationCase {
    size_t bytes;
    int sizeClass;  // -1: global heap
};

TEST(PhotonPool, SizeClassesTable) {
    const AllocationCase cases[] = {
        {0, 3}, {1, 4}, {8, 4}, {9, 5}, {100, 7}, {32760, 15}, {32761, -1}, {100000, -1},
    };
    for (const AllocationCase& c : cases) {
        void* p = photonAllocate(c.bytes);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(photonAllocationClass(p), c.sizeClass) << c.bytes << " bytes";
        // Every byte is usable.
        if (c.bytes) static_cast<char*>(p)[c.bytes - 1] = 1;
        photonDeallocate(p);
    }
    photonDeallocate(nullptr);
    // The cast supplies the element type, which a bare nullptr could not.
    deallocateArray(static_cast<JString*>(nullptr));
    // An allocation too large for the pool is one call of the global heap.
    const uint64_t heapCalls = photonHeapAllocationCount();
    void* big = photonAllocate(40000);
    // Only the difference is compared, since earlier allocations may already have moved the
    // counter.
    EXPECT_EQ(photonHeapAllocationCount(), heapCalls + 1);
    photonDeallocate(big);
}

TEST(PhotonPool, ChunksDoubleAndFreedBlocksComeBackLastInFirstOut) {
    Internal::MemoryPool pool;
    // The first refill counts of a new pool fit 1024 >> class: 1024 / 8 = 128 for class 3, and
    // down to a single block for class 10.
    EXPECT_EQ(pool.stats(3).refillCount, 128u);
    EXPECT_EQ(pool.stats(0).refillCount, 1024u);
    EXPECT_EQ(pool.stats(9).refillCount, 2u);
    EXPECT_EQ(pool.stats(10).refillCount, 1u);
    std::vector<void*> blocks;
    for (int i = 0; i < 127; ++i) blocks.push_back(pool.take(3, 8));
    EXPECT_EQ(pool.stats(3).chunkCount, 1u);
    EXPECT_EQ(pool.stats(3).freeBlocks, 1u);
    // The 128th block empties the first chunk: a second chunk of 128 comes at once.
    blocks.push_back(pool.take(3, 8));
    EXPECT_EQ(pool.stats(3).chunkCount, 2u);
    EXPECT_EQ(pool.stats(3).freeBlocks, 128u);
    // refillCount is the size of the next chunk, not of the one just added, so it already reads
    // 256 here while the second chunk held 128.
    EXPECT_EQ(pool.stats(3).refillCount, 256u);
    // The last block of the second chunk brings a chunk of 256.
    for (int i = 0; i < 128; ++i) blocks.push_back(pool.take(3, 8));
    EXPECT_EQ(pool.stats(3).chunkCount, 3u);
    EXPECT_EQ(pool.stats(3).freeBlocks, 256u);
    EXPECT_EQ(pool.stats(3).refillCount, 512u);
    // 127 + 1 + 128 = 256 blocks are out, of 128 + 128 + 256 = 512 in the three chunks, which
    // leaves the 256 free ones.
    EXPECT_EQ(pool.stats(3).liveBlocks, 256u);
    // Last in, first out.
    void* a = blocks[10];
    void* b = blocks[20];
    pool.give(a);
    pool.give(b);
    // Taking both back makes every pointer in blocks live again, so the loop below gives each one
    // back exactly once.
    EXPECT_EQ(pool.take(3, 8), b);
    EXPECT_EQ(pool.take(3, 8), a);
    for (void* p : blocks) pool.give(p);
    EXPECT_EQ(pool.stats(3).liveBlocks, 0u);
}

TEST(PhotonPool, ArraysAreCountPrefixedAndZeroed) {
    int* ints = allocateArray<int>(5);
    EXPECT_EQ(getArrayCount(ints), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ints[i], 0);
    ints[4] = 9;
    // The result replaces the old pointer, because the array may move. Growing keeps the old
    // elements and zeroes the new ones; shrinking lowers the stored count.
    ints = reallocateArray(ints, 7);
    EXPECT_EQ(getArrayCount(ints), 7u);
    EXPECT_EQ(ints[4], 9);
    EXPECT_EQ(ints[6], 0);
    ints = reallocateArray(ints, 2);
    EXPECT_EQ(getArrayCount(ints), 2u);
    deallocateArray(ints);
    JString* strings = allocateArray<JString>(3);
    EXPECT_EQ(strings[2].length(), 0u);
    strings[1] = "x";
    deallocateArray(strings);
    Object* objects = allocateArray<Object>(2);
    EXPECT_EQ(objects[0].getType(), '*');
    deallocateArray(objects);
    // The result is the index of the highest set bit; 0 has none and gives -1.
    EXPECT_EQ(floorLog2(0), -1);
    EXPECT_EQ(floorLog2(1), 0);
    EXPECT_EQ(floorLog2(255), 7);
    EXPECT_EQ(floorLog2(256), 8);
    EXPECT_EQ(floorLog2(0x80000000u), 31);
}

// Nothing is compared here: a race in the pool would show as a crash, a hang or a sanitizer
// report. Sizes of 0 to 299 bytes spread the threads over classes 3 to 9.
TEST(PhotonPool, ManyThreadsAllocateAtOnce) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 2000; ++i) {
                JString s(u"thread text ");
                s.append(i);
                void* p = photonAllocate(size_t(i % 300));
                photonDeallocate(p);
            }
        });
    for (std::thread& t : threads) t.join();
}

TEST(PhotonRootClasses, TypeNames) {
    EXPECT_EQ(u8(Hashtable().typeToString()), "(Hashtable)");
    EXPECT_EQ(u8(JVector<JString>().typeToString()), "(JVector<JString>)");
    EXPECT_EQ(u8(JString().typeToString()), "(JString)");
    EXPECT_EQ(u8(EGTime(1).typeToString()), "(EGTime)");
    // Cleaning drops the "class " words and the namespaces and turns a pointer into "[]"; the next
    // case shows that the space after a comma goes too.
    EXPECT_EQ(u8(cleanTypeName(JString("class ExitGames::Common::JVector<class ExitGames::Common::Object *>"))),
              "JVector<Object[]>");
    EXPECT_EQ(u8(cleanTypeName(JString("std::pair<a::B, c::D>"))), "pair<B,D>");
}

// A message is delivered when its level is not above the logger's. Level 4 is the highest accepted
// in the table, and at -1 even a level 0 message is dropped.
struct LevelCase {
    int setTo;
    bool accepted;
    int messageLevel;
    bool delivered;
};

TEST(PhotonLogger, LevelsTable) {
    const LevelCase cases[] = {
        {5, false, 2, true},  // refused: the level stays 2
        {4, true, 4, true},   // DEBUG lines delivered
        {2, true, 3, false},  // INFO dropped at WARNING
        {2, true, 2, true},
        {-1, true, 0, false},  // negative silences
    };
    for (const LevelCase& c : cases) {
        // Each case needs a new logger, because a refused level is checked against the initial
        // level of 2.
        Logger logger;
        PhotonTest::LogCapture capture;
        logger.setListener(&capture);
        EXPECT_EQ(logger.setLevel(c.setTo), c.accepted) << c.setTo;
        EXPECT_EQ(logger.getLevel(), c.accepted ? c.setTo : 2) << c.setTo;
        logger.log(c.messageLevel, "x.cpp", "f", false, 1, u"m");
        EXPECT_EQ(capture.lines.size(), c.delivered ? 1u : 0u) << c.setTo << " / " << c.messageLevel;
    }
    Logger quiet;
    // Level 0 passes the initial level of 2, so this call gets past the filter and has to cope
    // with the null listener.
    quiet.log(0, "x.cpp", "f", false, 1, u"no listener");
}

TEST(PhotonLogger, LineLayout) {
    Logger logger;
    PhotonTest::LogCapture capture;
    logger.setListener(&capture);
    logger.log(1, "a/b/c.cpp", "ExitGames::Photon::f", true, 42, u"%hs=%d", "n", 5);
    ASSERT_EQ(capture.lines.size(), 1u);
    const std::string& line = capture.lines[0].second;
    EXPECT_EQ(capture.lines[0].first, 1);
    // "YYYY-MM-DD HH:MM:SS,mmm " then the padded columns.
    ASSERT_GT(line.size(), 24u);
    EXPECT_EQ(line[4], '-');
    EXPECT_EQ(line[19], ',');
    const std::string rest = line.substr(24);
    // The level is padded to 8 characters, the file name to 30 (5 + 25) and the function to 60.
    // The name is passed without brackets but comes out with them, which makes it 22 characters
    // long.
    const std::string expected = std::string("ERROR   ") + "c.cpp" + std::string(25, ' ') + " " + "ExitGames::Photon::f()" +
                                 std::string(60 - 22, ' ') + " line:    42 - n=5";
    EXPECT_EQ(rest, expected);
    EXPECT_EQ(u8(Logger::fileNameOf(JString("a/b/c.cpp"))), "c.cpp");
    // A separator in the first position is not cut off, unlike one further on.
    EXPECT_EQ(u8(Logger::fileNameOf(JString("\\x.cpp"))), "\\x.cpp");
    EXPECT_EQ(u8(Logger::fileNameOf(JString("d\\e.cpp"))), "e.cpp");
    EXPECT_EQ(u8(JString(Logger::levelText(9))), "UNKNOWN");
}

TEST(PhotonEGTime, WrapAroundComparison) {
    EXPECT_TRUE(EGTime(100) < EGTime(200));
    EXPECT_FALSE(EGTime(200) < EGTime(100));
    EXPECT_FALSE(EGTime(5) < EGTime(-5));
    EXPECT_TRUE(EGTime(-5) < EGTime(5));
    EXPECT_EQ((EGTime(3) - EGTime(-2)).value(), 5);
    // The difference wraps in 32 bits: -2147483648 - 1 comes out as 2147483647.
    EXPECT_EQ((EGTime(INT32_MIN) - EGTime(1)).value(), INT32_MAX);
    EXPECT_EQ(u8(EGTime(-12).toString()), "-12");
    const uint32_t a = getTimeMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Unsigned subtraction stays right even if the millisecond counter wraps between the readings;
    // the bound leaves one millisecond of slack.
    EXPECT_GE(getTimeMs() - a, 4u);
}

namespace {
// A detached thread cannot be joined, so the test polls this atomic; 0 means that the body has not
// run yet.
std::atomic<int> gThreadRan{0};
void photonTestThreadBody(void* arg) { gThreadRan.store(*static_cast<int*>(arg)); }
}  // namespace

TEST(PhotonThreads, StartsDetachedThread) {
    // Static storage keeps the value alive for the detached thread, which could still be reading
    // it after the test has returned.
    static int value = 7;
    photonStartThread(nullptr, &value);
    photonStartThread(&photonTestThreadBody, &value);
    for (int i = 0; i < 500 && gThreadRan.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(gThreadRan.load(), 7);
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the pool poisons free blocks and the unused tail of a block.
TEST(PhotonPoolDeathTest, UseAfterFreeAndOverrunInsideABlockAreCaught) {
    // The statement runs in a child process that must die with the given text. The volatile read
    // keeps the compiler from dropping the access.
    EXPECT_DEATH(
        {
            char* p = static_cast<char*>(photonAllocate(16));
            photonDeallocate(p);
            volatile char c = p[0];
            (void)c;
        },
        "use-after-poison");
    // 10 + 8 bytes need the 32-byte class, so byte 12 lies inside the block but in its poisoned
    // tail.
    EXPECT_DEATH(
        {
            // 10 bytes come from the 32-byte class; byte 12 is not the caller's.
            char* p = static_cast<char*>(photonAllocate(10));
            volatile char c = p[12];
            (void)c;
            photonDeallocate(p);
        },
        "use-after-poison");
}
#endif
