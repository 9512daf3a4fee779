#pragma once
// The particle component with the built-in quad classes, one viewport whose
// camera stands 10 m from the origin, and the global generator seeded, for
// the pattern, emitter and tick-process tests. make() loads one system "S"
// and returns an idle instance of it.
#include "KyPfxQuadParticle.h"
#include "KyPfxQuadPatternInstance.h"
#include "KyPfxTestFixture.h"
#include "KyRand.h"
#include "KyScopedComponent.h"
#include "KyViewportManager.h"

#include <string>
#include <vector>

class KyPfxQuadTestFixture : public KyPfxTestFixture {
public:
    static constexpr int kPfxTestSeed = 4711;

    // One quad pattern "Q" with `properties` and `processes`.
    static std::string quadPattern(const std::string& properties, const std::string& processes,
                                   const char* type = "KyPfxQuadPattern") {
        return std::string(R"("Q": {"Type": ")") + type + R"(", "BaseType": "pattern", "Properties": {)" + properties +
               R"(}, "ChildNodes": {)" + processes + "}}";
    }
    static std::string process(const char* name, const char* type, const std::string& properties = "") {
        return std::string("\"") + name + R"(": {"Type": ")" + type + R"(", "BaseType": "process", "Properties": {)" +
               properties + "}}";
    }

protected:
    void SetUp() override {
        KyPfxTestFixture::SetUp();
        m_viewports.create();
        ASSERT_TRUE(m_viewports->init());
        m_viewports->setViewportCount(1);
        placeCamera(KyVector3(0.0f, -10.0f, 0.0f));
        KyRand::global().reseed(kPfxTestSeed);
    }
    void TearDown() override {
        m_viewports.reset();
        KyPfxTestFixture::TearDown();
    }

    void placeCamera(const KyVector3& eye) {
        KyCamera camera;
        camera.setProjection(1.0f, 1.0f, 0.1f, 1000.0f);
        camera.setViewMatrix(eye, KyVector3(0.0f, 0.0f, 0.0f), KyVector3(0.0f, 0.0f, 1.0f));
        m_viewports->setCamera(0, camera);
    }

    // A system "S" holding `patterns` (the "ChildNodes" members).
    KyPfxSystemInstance* make(const std::string& patterns, const std::string& systemProperties = "") {
        const std::string json = R"({"ChildNodes": {"S": {"Type": "KyPfxSystem", "BaseType": "system", "Properties": {)" +
                                 systemProperties + R"(}, "ChildNodes": {)" + patterns + "}}}}";
        EXPECT_TRUE(addGroup("G", json.c_str()));
        KyPfxSystemInstance* s = m_pfx->createSystemInstance("S");
        EXPECT_NE(s, nullptr) << json;
        return s;
    }
    static KyPfxQuadPatternInstance& pattern(const KyPfxSystemInstance& s) {
        return *static_cast<KyPfxQuadPatternInstance*>(s.getPatternInstances().getHead());
    }
    static KyPfxProcessInstance& firstProcess(const KyPfxSystemInstance& s) {
        return *pattern(s).getProcessInstances().getHead();
    }
    // The live particles, newest first.
    template <typename P = KyPfxQuadParticle>
    static std::vector<P*> particles(const KyPfxSystemInstance& s) {
        std::vector<P*> out;
        for (KyPfxParticle* p = pattern(s).getParticles().getHead(); p; p = p->getNext())
            out.push_back(static_cast<P*>(p));
        return out;
    }

    KyScopedComponent<KyViewportManager> m_viewports;
};
