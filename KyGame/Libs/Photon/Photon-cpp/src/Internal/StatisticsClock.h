#pragma once
// The clock of a connection's traffic statistics: counting happens only while
// it runs. Elapsed time is the total so far plus, while running, now - start.
#include "Common.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

class StatisticsClock {
public:
    // Zeroes the total and starts from now (a tick of 0 is taken as 1, since 0
    // means stopped).
    void restart(int now);
    // Starts from now keeping the total (nothing while running).
    void resume(int now);
    void stop(int now);
    bool isRunning() const { return mStart != 0; }
    int elapsedMs(int now) const;

private:
    int mTotal = 0;
    int mStart = 0;
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
