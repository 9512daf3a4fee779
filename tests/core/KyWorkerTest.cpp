#include "KyWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// A gate the job waits at, so a test can hold a job "working" without sleeps.
class Gate {
public:
    void open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_condition.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_condition.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_open = false;
};
}  // namespace

TEST(KyWorker, KickHandsTheBlockOverAndDoneHandsItBack) {
    // The shared block: written by the kicker before each kick, by the job
    // during it, and read by the kicker after waitDone; no lock of its own.
    struct Block {
        int input = 0;
        int output = 0;
        std::thread::id ranOn;
    } block;
    std::vector<int> seenInputs;
    KyWorker worker([&] {
        seenInputs.push_back(block.input);
        block.output = block.input * 10;
        block.ranOn = std::this_thread::get_id();
    });
    ASSERT_TRUE(worker.start("KyWorkerTest"));
    EXPECT_TRUE(worker.hasThread());
    EXPECT_FALSE(worker.start("again"));  // already running
    EXPECT_FALSE(worker.isKicked());
    worker.waitDone();  // nothing kicked: returns at once

    for (int frame = 1; frame <= 3; ++frame) {
        block.input = frame;
        worker.kick();
        EXPECT_TRUE(worker.isKicked());
        worker.waitDone();
        EXPECT_FALSE(worker.isKicked());
        EXPECT_EQ(block.output, frame * 10);
    }
    EXPECT_NE(block.ranOn, std::this_thread::get_id());
    EXPECT_EQ(seenInputs, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(worker.getDoneCount(), 3u);
}

TEST(KyWorker, ManyKicksEachWaitForThePreviousJob) {
    // Kicking again without waitDone first waits for the job in flight, so
    // jobs never overlap and none is lost.
    std::atomic<int> running{0};
    int overlaps = 0, runs = 0;
    KyWorker worker([&] {
        if (running.fetch_add(1) != 0) ++overlaps;
        ++runs;
        running.fetch_sub(1);
    });
    worker.start("KyWorkerTest");
    constexpr int kKicks = 2000;
    for (int i = 0; i < kKicks; ++i) worker.kick();
    worker.waitDone();
    EXPECT_EQ(runs, kKicks);
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(worker.getDoneCount(), uint64_t(kKicks));
}

TEST(KyWorker, QuitWhileIdleWhileWorkingAndRestart) {
    struct Case {
        const char* what;
        bool kickFirst;
    };
    for (const Case& c : {Case{"never kicked", false}, Case{"working when quit", true}}) {
        Gate gate;
        std::atomic<bool> started{false};
        int runs = 0, exits = 0;
        std::thread::id exitThread;
        KyWorker worker([&] {
            started = true;
            gate.wait();
            ++runs;
        });
        worker.start("KyWorkerTest", [&] {
            ++exits;
            exitThread = std::this_thread::get_id();
        });
        if (c.kickFirst) {
            worker.kick();
            // A helper opens the gate once the job is under way, while
            // quit is waiting for it.
            std::thread opener([&] {
                while (!started.load()) std::this_thread::yield();
                gate.open();
            });
            worker.quit();  // lets the job finish, then joins
            opener.join();
        } else {
            gate.open();
            worker.quit();
        }
        EXPECT_FALSE(worker.hasThread()) << c.what;
        EXPECT_FALSE(worker.isKicked()) << c.what;
        EXPECT_EQ(runs, c.kickFirst ? 1 : 0) << c.what;
        EXPECT_EQ(exits, 1) << c.what;
        EXPECT_NE(exitThread, std::this_thread::get_id()) << c.what;
        worker.quit();  // a second quit does nothing
        EXPECT_EQ(exits, 1) << c.what;

        // Started again after quit, it works as before.
        ASSERT_TRUE(worker.start("KyWorkerTest")) << c.what;
        worker.kick();
        worker.waitDone();
        EXPECT_EQ(runs, c.kickFirst ? 2 : 1) << c.what;
    }  // the destructor quits the restarted thread
}

TEST(KyWorker, WithoutAThreadAKickRunsTheJobAtOnce) {
    // Never started: the caller keeps one code path; the job runs inline.
    std::vector<std::thread::id> ranOn;
    KyWorker worker([&] { ranOn.push_back(std::this_thread::get_id()); });
    EXPECT_FALSE(worker.hasThread());
    worker.kick();
    worker.kick();
    EXPECT_FALSE(worker.isKicked());  // already done
    worker.waitDone();
    worker.quit();
    EXPECT_EQ(ranOn, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
    EXPECT_EQ(worker.getDoneCount(), 2u);
}
