#pragma once
// A real entity factory and repository over the fake asset service, with
// the test entity types registered as the start-up registries would.
#include "KyEntityFactory.h"
#include "KyEntityRepository.h"

#include "KyEntityTestSupport.h"
#include "KyScopedComponent.h"
#include "KyScriptTestSupport.h"

#include <string>
#include <vector>

class KyFactoryWorld {
public:
    // `lines` is the "EntityFactoryDB" content; templates are listed before
    // start().
    void listDatabase(const std::vector<std::string>& lines) {
        KyJsonContainer db;
        db.makeArray();
        for (const std::string& l : lines) db.append().putValue(l);
        assets.list(KyAssetServiceIF::kDBAssetType, KyEntityFactory::kDatabaseName, db);
    }
    void listTemplate(const std::string& name, const std::string& json) {
        assets.list(KyAssetServiceIF::kTemplateAssetType, name, parseJson(json));
    }

    void start() {
        KyAssetServiceIF::setInstance(&assets);
        factory.create();
        EXPECT_TRUE(factory->init());
        repository.create();
        EXPECT_TRUE(repository->init());
    }
    void registerTestTypes() {
        factory->registerType<KyTestScriptEntity>();
        factory->registerType<KyTestOtherScriptEntity>();
        factory->registerType<KyTestContainer>();
        factory->registerType<KyTestLeaf>();
    }

    ~KyFactoryWorld() {
        repository.reset();
        factory.reset();
        KyAssetServiceIF::setInstance(nullptr);
        KyEntity::hooks() = {};
    }

    KyFakeAssetService assets;
    KyScopedComponent<KyEntityFactory> factory;
    KyScopedComponent<KyEntityRepository> repository;
};
