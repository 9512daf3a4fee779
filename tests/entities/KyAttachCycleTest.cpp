// Attachments from project data may name any entities as parent and child:
// an entity that ends up carrying itself, directly or around a loop of
// attachments, would move itself without end on the first update.
#include "KyMotionComponent.h"
#include "KyOffsetAttachComponent.h"
#include "KyTransformComponent.h"
#include "KyTransformEntity.h"

#include <gtest/gtest.h>

#include <vector>

TEST(AttachCycle, AnEntityNeverCarriesItselfOrAnEntityThatCarriesIt) {
    // Each case attaches along the chain of entities 0 -> 1 -> ... (parent
    // first), then tries to close the loop: the last entity takes `back`.
    const struct {
        int chain;
        int back;
    } cases[] = {{1, 0}, {2, 0}, {3, 0}, {3, 1}};
    for (const auto& c : cases) {
        std::vector<KyTransformEntity*> nodes;
        for (int i = 0; i < c.chain; ++i) nodes.push_back(static_cast<KyTransformEntity*>(KyTransformEntity::create()));
        for (int i = 0; i + 1 < c.chain; ++i)
            ASSERT_TRUE(nodes[i]->getAttach()->attach(nodes[i + 1]->getMotion(), KyMatrix::kIdentity, ""));
        KyTransformEntity* last = nodes.back();
        const bool closed = last->getAttach()->attach(nodes[c.back]->getMotion(), KyMatrix::kIdentity, "");
        EXPECT_FALSE(closed) << c.chain << " " << c.back;
        // A closed loop is opened again before anything updates it.
        if (closed) last->getAttach()->detach(nodes[c.back]->getMotion());
        EXPECT_EQ(last->getAttach()->getAttachedCount(), 0) << c.chain << " " << c.back;
        EXPECT_EQ(nodes[c.back]->getMotion()->getActiveMotion(), c.back == 0 ? nullptr : nodes[c.back - 1])
            << c.chain << " " << c.back;
        // The chain still moves as one, from its first entity down.
        KyMatrix world = KyMatrix::kIdentity;
        world.setTranslation(KyVector3(1, 2, 3));
        nodes[0]->getAttach()->update(world, KyVector3(), KyVector3());
        EXPECT_FLOAT_EQ(last->getTransform()->getWorldTransform().getTranslation().y, c.chain > 1 ? 2.0f : 0.0f);
        for (int i = c.chain - 1; i > 0; --i) nodes[i - 1]->getAttach()->detach(nodes[i]->getMotion());
        for (KyTransformEntity* n : nodes) n->removeRef();
    }
}
