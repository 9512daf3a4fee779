#pragma once
// Told once, from the manager's tick on the main thread, when a point wave's
// last oscillation has died; the owner typically drops its reference here.
class KyWaterPointWave;

class KyPointWaveCallbackIF {
public:
    virtual ~KyPointWaveCallbackIF() = default;
    virtual void onPointWaveExpired(KyWaterPointWave* wave) = 0;
};
