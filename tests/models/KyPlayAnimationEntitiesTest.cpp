// The play and additive-play entities' requests: what they fire, how often,
// and the additive layer's id.
#include "KyAnimatedModelContent.h"
#include "KyPlayAdditiveAnimationEntity.h"
#include "KyPlayAnimationEntity.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"

namespace {
using PlayAnimationEntities = KyAnimatedModelFixture;
}  // namespace

// The requests are edge-triggered: the second Start finds the layer already added and the second
// Stop finds it already removed, so four fires give two calls.
TEST_F(PlayAnimationEntities, AdditiveStartTwiceThenStopGivesOneAddAndOneRemoveByLongNameHash) {
    KyPlayAdditiveAnimationEntity nod;
    nod.setName("Nod");
    nod.finishLoad(nullptr, 0x811c9dc5u);
    nod.animationName = "";
    KyPlugProbe probe;
    probe.listen(nod.getScript(), "AddAdditiveAnimation", "add");
    probe.listen(nod.getScript(), "RemoveAdditiveAnimation", "remove");
    nod.getScript()->fire("Start");  // no asset: nothing
    EXPECT_TRUE(probe.calls.empty());
    nod.getProperties().loadJson(parse(R"({"Animation Asset": "BuoySway", "Blend Out Time": 0.5})"));
    nod.getScript()->fire("Start");
    nod.getScript()->fire("Start");
    nod.getScript()->fire("Stop");
    nod.getScript()->fire("Stop");
    ASSERT_EQ(probe.labels(), (std::vector<std::string>{"add", "remove"}));
    // Both requests carry the layer's id as their first value, which is how a remove finds the
    // layer its add made.
    for (const KyPlugProbe::Call& c : probe.calls) {
        KyParams::KyAccessor a(c.params);
        EXPECT_EQ(a.getUnsigned(), nod.getLongNameHash());
    }
    KyParams::KyAccessor removed(probe.calls[1].params);
    // Values are read in order, so the id has to be consumed before the accessor reaches the
    // blend-out time.
    removed.getUnsigned();
    EXPECT_FLOAT_EQ(removed.getFloat(), 0.5f);
}

TEST_F(PlayAnimationEntities, OneShotIsUsedUpEvenWithoutAnAsset) {
    KyPlayAnimationEntity play;
    KyPlugProbe probe;
    probe.listen(play.getScript(), "PlayAnimation", "play");
    play.oneShot = true;
    // This trigger has no asset and fires nothing, yet it spends the one shot. The next trigger
    // does have an asset and still stays silent.
    play.getScript()->fire("Trigger");
    play.getProperties().loadJson(parse(R"({"Animation Asset": "BuoySway"})"));
    play.getScript()->fire("Trigger");
    EXPECT_TRUE(probe.calls.empty());
    play.onReset();
    play.oneShot = false;
    play.getScript()->fire("Trigger");
    play.getScript()->fire("Trigger");
    // The probe is not cleared in between, so 2 is the total for the whole test: none while
    // one-shot, then one for each later trigger.
    EXPECT_EQ(probe.count("play"), 2);
}
