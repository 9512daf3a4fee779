#pragma once
// A started particle component with the test classes registered, and groups
// added from JSON text as a particle asset bakes them.
#include "KyFastContainerData.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyPfx.h"
#include "KyPfxTestClasses.h"

#include <gtest/gtest.h>

class KyPfxTestFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_pfx = KyPfx::create();
        ASSERT_TRUE(m_pfx->init());
        registerPfxTestClasses(m_pfx->getRegistry());
        KyPfxTestTraceInstance::tickOrder.clear();
    }
    void TearDown() override {
        m_pfx->release();
        m_pfx->resetInstance();
        delete m_pfx;
    }

    bool addGroup(const char* name, const char* json) {
        KyJsonContainer doc;
        KyJsonReader reader;
        if (!reader.loadFromString(doc, json)) return false;
        const KyFastContainerData baked(doc);
        return m_pfx->addEffectGroup(name, baked.getRoot());
    }

    KyPfx* m_pfx = nullptr;
};
