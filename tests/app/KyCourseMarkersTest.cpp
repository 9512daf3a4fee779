// Every course level of the content can be followed from the chase camera:
// with the boat on the racing line at its start, a third and two thirds of
// the way round, the boat's own chase camera (loaded from BoatDB, the
// game's 60 degree field of view at 16:9) sees marker buoys ahead, near
// enough to steer by, and at two of the three points buoys of both edges
// of the course (in a hairpin the inner edge lies beside the boat).
#include "KyBoatCamera.h"
#include "KyDataUtil.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyReadRest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
constexpr float kMarkersDegToRad = 3.14159265358979f / 180.0f;
constexpr float kMarkersFarthest = 160.0f;  // m from the boat: buoys to steer by

KyJsonContainer markersReadJson(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    KyJsonContainer doc;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(doc, kyReadRest(in))) << path << ": " << reader.getErrorText();
    return doc;
}

struct Placed {
    std::string name;
    KyVector3 position;
    float heading = 0.0f;  // radians; 0 faces +Y
};

// The entities of the level's top-level container `container`.
std::vector<Placed> markersChildren(const KyJsonContainer& level, const char* container) {
    std::vector<Placed> out;
    const KyJsonContainer& top = level["RootEntity"]["data"]["ChildEntities"];
    for (int i = 0; i < top.size(); ++i) {
        std::string name;
        if (!KyDataUtil::getValue(top[i]["name"], name) || name != container) continue;
        const KyJsonContainer& children = top[i]["data"]["ChildEntities"];
        for (int k = 0; k < children.size(); ++k) {
            const KyJsonContainer& t = children[k]["data"]["Components"]["KyTransformComponent"]["Properties"];
            Placed p;
            KyDataUtil::getValue(children[k]["name"], p.name);
            KyDataUtil::getValue(t["Position"]["X"], p.position.x);
            KyDataUtil::getValue(t["Position"]["Y"], p.position.y);
            KyDataUtil::getValue(t["Position"]["Z"], p.position.z);
            KyDataUtil::getValue(t["Rotation"]["Z"], p.heading);
            p.heading *= kMarkersDegToRad;
            out.push_back(p);
        }
    }
    return out;
}

// The chase camera behind a boat at rest on `at`, facing its heading.
KyBoatCamera markersChaseCamera(const KyJsonContainer& cameraSettings, const Placed& at) {
    KyBoatCamera camera;
    camera.load(cameraSettings);
    KyBoatCamera::Subject s;
    const float c = std::cos(at.heading), sn = std::sin(at.heading);
    s.model = KyMatrix::kIdentity;
    s.model.setRow(0, KyVector3(c, sn, 0.0f), 0.0f);
    s.model.setRow(1, KyVector3(-sn, c, 0.0f), 0.0f);
    s.model.setTranslation(at.position);
    s.bodyCentre = at.position;
    s.maxSpeed = 30.0f;
    camera.snap();
    camera.tick(1.0f / 30.0f, s);
    return camera;
}
}  // namespace

TEST(CourseMarkers, EachCourseShowsMarkerBuoysAheadOfTheBoatAtThreePoints) {
    const fs::path data = fs::path(KY_SOURCE_DIR) / "data";
    const KyJsonContainer boats = markersReadJson(data / "Data/DBs/BoatDB.json");
    const KyJsonContainer& cameraSettings = boats["Default"]["Camera"];
    ASSERT_TRUE(cameraSettings.hasMember("Ideal Distance")) << "the boats' chase camera settings";

    std::vector<fs::path> levels;
    for (const fs::directory_entry& e : fs::directory_iterator(data / "Projects/Games"))
        if (e.path().extension() == ".kyprj") levels.push_back(e.path());
    std::sort(levels.begin(), levels.end());
    int courses = 0;
    for (const fs::path& path : levels) {
        const KyJsonContainer level = markersReadJson(path);
        const std::vector<Placed> gates = markersChildren(level, "Course");
        if (gates.empty()) continue;  // not a race course
        ++courses;
        const std::vector<Placed> buoys = markersChildren(level, "Markers");
        int bothEdges = 0;
        for (const size_t k : {size_t(0), gates.size() / 3, 2 * gates.size() / 3}) {
            const Placed& at = gates[k];
            const KyBoatCamera camera = markersChaseCamera(cameraSettings, at);
            const KyVector3 forward(-std::sin(at.heading), std::cos(at.heading), 0.0f);
            int inner = 0, outer = 0;
            for (const Placed& b : buoys) {
                const KyVector3 to = b.position - at.position;
                if (dot(to, forward) < 5.0f || to.length() > kMarkersFarthest) continue;
                if (!camera.isSphereVisible(b.position + KyVector3(0.0f, 0.0f, 0.5f), 0.3f)) continue;
                // The course's inner buoys end in "In", its outer ones in "Out".
                const bool out = b.name.size() > 3 && b.name.compare(b.name.size() - 3, 3, "Out") == 0;
                (out ? outer : inner) += 1;
            }
            const std::string where = path.filename().string() + " at " + at.name;
            EXPECT_GE(inner + outer, 3) << where << ": buoys ahead (" << inner << " inner, " << outer << " outer)";
            bothEdges += inner > 0 && outer > 0 ? 1 : 0;
        }
        // In a hairpin the inner edge's buoys lie beside the boat, out of view.
        EXPECT_GE(bothEdges, 2) << path.filename().string() << ": both edges ahead at two points of three";
    }
    EXPECT_GE(courses, 6) << "the sample race, slalom, jumps and tutorial and the two online courses";
}
