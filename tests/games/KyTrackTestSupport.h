#pragma once
// Courses of AI waypoints built in code for the track and race tests: each
// gate is placed facing a horizontal forward direction with its width as X
// scale, loaded from property JSON like project data, and linked by
// "NextA"/"NextB". The course holds the track manager and owns the gates.
#include "KyAiWaypointEntity.h"
#include "KyFastContainerData.h"
#include "KyParseJson.h"
#include "KyRacer.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyTrackManager.h"
#include "KyTrackSector.h"
#include "KyTransformComponent.h"

#include <string>
#include <vector>

// A world transform facing `forward` (horizontal) at `position`: Y forward,
// X = forward x up, Z up.
inline KyMatrix kyFacing(const KyVector3& position, const KyVector3& forward) {
    const KyVector3 y = forward.normalized();
    KyMatrix m;
    m.setRow(0, KyVector3{y.y, -y.x, 0.0f}, 0.0f);
    m.setRow(1, y, 0.0f);
    m.setRow(2, KyVector3{0.0f, 0.0f, 1.0f}, 0.0f);
    m.setTranslation(position);
    return m;
}

struct KyTrackCourse {
    KyTrackCourse() { track.create()->init(); }
    ~KyTrackCourse() {
        track.reset();
        for (KyAiWaypointEntity* w : gates) w->removeRef();
    }
    KyTrackCourse(const KyTrackCourse&) = delete;
    KyTrackCourse& operator=(const KyTrackCourse&) = delete;

    KyAiWaypointEntity* add(const KyVector3& position, const KyVector3& forward, float width,
                            const std::string& properties = "{}") {
        auto* w = new KyAiWaypointEntity();
        const KyFastContainerData data(parse(("{\"Properties\": " + properties + "}").c_str()));
        w->load(data.getRoot());
        w->getTransform()->setWorldTransform(kyFacing(position, forward), false);
        w->getTransform()->setLocalScale({width, 1.0f, 1.0f}, false);
        gates.push_back(w);
        return w;
    }
    static void link(KyAiWaypointEntity* from, KyAiWaypointEntity* to, const char* ref = "NextA") {
        from->getScript()->getRef(ref)->connectTo(to->getScript());
    }
    // Links the gates in order (and the last back to the first when closed)
    // and registers them as their project's initialisation does.
    void chain(bool closed) {
        for (size_t i = 0; i + 1 < gates.size(); ++i) link(gates[i], gates[i + 1]);
        if (closed) link(gates.back(), gates.front());
    }
    void registerAll() {
        for (KyAiWaypointEntity* w : gates) w->onPostLoad();
    }
    // A loop through the midpoints of a square of side `side` m centred on
    // the origin, anticlockwise from (side / 2, 0) heading +Y, gates `width`
    // m wide; the first is Start, Finish and LapPoint unless told otherwise.
    void square(float side, float width, const char* firstProps = R"({"Start": true, "Finish": true, "LapPoint": true})") {
        const float h = side * 0.5f;
        add({h, 0, 0}, {0, 1, 0}, width, firstProps);
        add({0, h, 0}, {-1, 0, 0}, width);
        add({-h, 0, 0}, {0, -1, 0}, width);
        add({0, -h, 0}, {1, 0, 0}, width);
        chain(true);
    }

    KyScopedComponent<KyTrackManager> track;
    std::vector<KyAiWaypointEntity*> gates;
};

// A racer the test places and moves; a human driver unless told otherwise.
// Its sector is the track manager's answer for its position and lap.
class KyTestRacer : public KyRacer {
public:
    explicit KyTestRacer(std::string name, bool human = true) : m_name(std::move(name)), m_human(human) {}
    const std::string& getName() const override { return m_name; }
    KyMatrix getWorldTransform() const override { return m_transform; }
    void setWorldTransform(const KyMatrix& m) override { m_transform = m; }
    KyTrackSector* getCurrentSector() const override {
        const KyTrackManager* t = KyTrackManager::instance();
        return t && t->isBuilt() ? t->findSector(m_transform.getTranslation(), race.lap, -1) : nullptr;
    }
    int32_t getCheckpointIndex() const override { return m_checkpoint; }
    void setCheckpointIndex(int32_t i) override { m_checkpoint = i; }
    bool isHuman() const override { return m_human; }
    bool isAi() const override { return !m_human; }
    void onFinished() override { ++finishedCalls; }
    void moveTo(const KyVector3& p) { m_transform.setTranslation(p); }
    KyVector3 position() const { return m_transform.getTranslation(); }

    int finishedCalls = 0;

private:
    std::string m_name;
    bool m_human;
    KyMatrix m_transform;
    int32_t m_checkpoint = -1;
};
