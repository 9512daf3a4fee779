#pragma once
// The driver of a police boat: an AI driver with an AI instance of its own
// (outside the race) that chases the racers from the leader down, rams its
// target with short side swipes (at most one start every 4 s, 0.5 s each;
// from the third finished swipe on every swipe moves the chase to the next
// racer), boosts while behind and brakes when far ahead. Once its boat
// retires (the race record's finished flag) it slows to a stop. It never
// performs stunts. Main thread only.
#include "KyAiDriver.h"

#include <memory>
#include <vector>

class KyAiInstance;
class KyRacer;

class KyNuisanceDriver : public KyAiDriver {
public:
    static constexpr float kSwipeTime = 0.5f;
    static constexpr double kSwipeInterval = 4.0;
    static constexpr float kSwipeRange = 10.0f;

    explicit KyNuisanceDriver(KyBoatEntity& boat);
    ~KyNuisanceDriver() override;

    // Registers "Nuisance" with the boat entity's driver types.
    static void registerDriverType();

    bool isNuisance() const override { return true; }
    // Entering play: the boat's "OpponentName" becomes "Police", the driver
    // gets its own AI instance and plan from the boat's position, and the
    // racers of the game (racer flag set) become the list to chase.
    void onPostLoad() override;
    void onPreRelease() override;

    // Steering towards the target point, throttle by the distance to the
    // chased racer, and the swipes; only when dt > 0.
    void computeControls(const KyVector3& position, const KyVector3& forward, const KyVector3& target,
                         float currentSpeed, float targetSpeed, float dt) override;
    void updateStunt(float) override {}

    // The racers still to chase (the racer flag set), in the game's order.
    void setRacers(std::vector<KyRacer*> racers) { m_racers = std::move(racers); }
    const std::vector<KyRacer*>& getRacers() const { return m_racers; }
    // The furthest along of the racers still listed becomes the chase
    // target and, while two or more are listed, leaves the list. None
    // without racers.
    void chooseTarget();
    // Chases `racer` (null: nobody).
    void setTarget(KyRacer* racer);
    KyRacer* getTargetRacer() const { return m_target; }

    // The police boat's own progress (m from the start of the course),
    // written by its boat every decision tick.
    float distanceFromStart = 0.0f;

    bool isBoostRequested() const { return m_boosting; }
    float getSwipeTimer() const { return m_swipeTimer; }
    int32_t getSwipeCount() const { return m_swipeCount; }
    float getSwipeDirection() const { return m_swipeDirection; }
    double getNextSwipeTime() const { return m_nextSwipeTime; }
    // Seconds of game time the driver has seen (the sum of its ticks' dt).
    double getClock() const { return m_clock; }

private:
    std::unique_ptr<KyAiInstance> m_ownInstance;
    std::vector<KyRacer*> m_racers;
    KyRacer* m_target = nullptr;
    double m_clock = 0.0;
    double m_nextSwipeTime = 0.0;
    float m_swipeTimer = 0.0f;
    int32_t m_swipeCount = 0;
    float m_swipeDirection = 0.0f;
    bool m_boosting = false;
};
