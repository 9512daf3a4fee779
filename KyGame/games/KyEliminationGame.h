#pragma once
// An elimination event: every elimination period the last-placed boat
// still racing is out, until one boat is left. The period is the "Tracks"
// sheet's "Elimination Time" of the configured track (an int cell as is, a
// float cell truncated, 10 s otherwise). A frame that overshoots the
// period carries the overshoot into the next one. At each period's end the
// boats already out (and every other finished boat) are taken out of play.
// Among eliminated boats the one that stayed in longer ranks higher; the
// racer's own elimination ends the event. States, HUDs and results are
// those of the race game.
#include "KyBaseGame.h"

class KyEliminationGame : public KyBaseGame {
public:
    static constexpr int32_t kDefaultEliminationTime = 10;

    explicit KyEliminationGame(KyProject* level, KyGameConfig* config = nullptr);
    const char* getTypeName() const override { return "KyEliminationGame"; }

    // The "Elimination Time" cell of the sheet's row for the track.
    static int32_t readEliminationTime(const KyJsonContainer& sheet, const std::string& track);

    int32_t getEliminationTime() const { return m_eliminationTime; }
    // Before begin (a test's own period).
    void setEliminationTime(int32_t seconds) { m_eliminationTime = seconds; }
    float getTimer() const { return m_timer; }

protected:
    void registerHuds(const KyJsonContainer& eventData) override;
    void onBegin() override;
    void onHumanFinished(KyRacer& racer) override;
    void buildResults() override;
    bool isAheadOf(const KyRacer& a, const KyRacer& b) const override;

private:
    void eliminationTick(float dt);
    void eliminateLast();

    int32_t m_eliminationTime = kDefaultEliminationTime;
    float m_timer = float(kDefaultEliminationTime);
};
