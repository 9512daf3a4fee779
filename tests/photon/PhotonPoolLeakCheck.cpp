// Every test of the networking client must give back every block it took from
// the client's pool: the sanitizers' leak check cannot see inside pooled
// chunks, so the pool's own count of live blocks is checked around each test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "Common.h"

namespace {

class PhotonPoolLeakListener : public testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const testing::UnitTest&) override {
        // The out-of-range default of a string vector lives for the thread.
        ExitGames::Common::JVector<ExitGames::Common::JString> v;
        (void)v.getElementAt(0);
    }
    void OnTestStart(const testing::TestInfo&) override {
        mBefore = ExitGames::Common::MemoryManagement::photonLiveAllocations();
    }
    void OnTestEnd(const testing::TestInfo& info) override {
        const uint64_t after = ExitGames::Common::MemoryManagement::photonLiveAllocations();
        if (after != mBefore) {
            // A listener cannot fail the finished test; the run fails instead.
            std::fprintf(stderr, "photon pool: %lld allocations not given back by %s.%s\n",
                         (long long)(after - mBefore), info.test_suite_name(), info.name());
            std::fflush(stderr);
            std::_Exit(1);
        }
    }

private:
    uint64_t mBefore = 0;
};

const bool gPhotonPoolLeakListener = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new PhotonPoolLeakListener);
    return true;
}();

}  // namespace
