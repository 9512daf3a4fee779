/*
 * Loads a grouping entity and decides whether its children are created at all. Template instances
 * and the template's own data take separate paths that ignore the filter; otherwise the load runs
 * step by step here so that the filter can be tested just before the children. Properties must
 * load first, because the filter is one of them.
 */
#include "KyLodContainerEntity.h"

#include "KyFastContainer.h"
#include "KyGfxUtil.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyStaticIntEnumProperty.h"

namespace {
// The null label marks the end of the table.
const KyStaticIntEnumProperty::Entry kLodFilterChoices[] = {
    {"Standard", KyLodContainerEntity::kStandard},
    {"Ultra Only", KyLodContainerEntity::kUltraOnly},
    {nullptr, 0},
};
}  // namespace

const KyTypeRecord KyLodContainerEntity::kTypeRecord{"KyLodContainerEntity", &KyEntity::kTypeRecord};

KyLodContainerEntity::KyLodContainerEntity() : KyEntity(kFlagContainer) {
    getProperties().add(new KyStaticIntEnumProperty("Filter", filter, kLodFilterChoices));
}

void KyLodContainerEntity::load(const KyFastContainer& data) {
    if (getTemplateAsset()) {
        loadTemplated(data);
        return;
    }
    // The template's own data: every child of a template instance exists.
    if (hasFlag(kFlagLoadingTemplate)) {
        KyEntity::load(data);
        return;
    }
    getProperties().load(data["Properties"]);
    const KyFastContainer components = data["Components"];
    for (KyComponent* c : getComponents()) c->load(components[c->getClassName()]);
    const KyGfxUtil* gfx = KyGfxUtil::instance();
    // Without a graphics utility the level counts as 1: Standard keeps its children (6 >> 1 is 3,
    // lowest bit set), Ultra Only drops them (4 >> 1 is 2, lowest bit clear).
    const int32_t complexity = gfx ? gfx->sceneComplexity : 1;
    const KyFastContainer children = data["ChildEntities"];
    // Serves the log line only; data that is not an array counts as 0.
    const int32_t listed = children.getType() == KyJsonContainer::kArray ? children.size() : 0;
    if (keepsChildren(filter, complexity)) loadChildEntities(children);
    kyLog("KyLodContainerEntity %s: %d of %d children at scene complexity %d\n", getName().c_str(),
          int(getChildren().size()), listed, complexity);
    onLoad(data);
}
