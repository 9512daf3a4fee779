// The timeline model: frame snapping, the order of the lifecycle calls,
// loading and saving (plain and templated) and the component's save while
// playing.
#include "KyCineTimeProperty.h"
#include "KyJsonContainer.h"
#include "KyJsonWriter.h"
#include "KyTimelineComponent.h"
#include "KyTimelineKey.h"
#include "KyTimelineLayer.h"
#include "KyTimelineNoteKey.h"
#include "KyTimelinePositionKey.h"
#include "KyTimelineTrack.h"
#include "KyTimelineTransformLayer.h"

#include "KyTimelineTestSupport.h"

#include <string>
#include <vector>

namespace {
// Loads timelines from JSON text, drives them by hand and compares the outcome with this shared
// log, to which the recorder classes add one line per hook or fired note. The fixture empties the
// log and registers the recorder classes, so a load can build them by name like the program's own
// types. Tests clear the log again between phases, so each comparison covers only the calls since
// then. Keeping every hook in one list is what makes the order between layers, tracks and keys
// testable.
std::vector<std::string> g_calls;

// A layer that records its hooks (and the time of each advance).
class RecorderLayer : public KyTimelineTransformLayer {
public:
    // The record links to the base class's record, and its name equals the one registered in
    // SetUp, so saved layers can be created again on load.
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new RecorderLayer(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // The base version is not called, yet the loaded scale of layer B is still checked below:
    // reading the properties does not depend on this hook.
    void onLoad(const KyFastContainer&) override { g_calls.push_back(getName() + ".onLoad"); }
    // The base class starts first, so the log line means that its part is already done.
    void onStart() override {
        KyTimelineTransformLayer::onStart();
        g_calls.push_back(getName() + ".onStart");
    }
    void onStarted() override { g_calls.push_back(getName() + ".onStarted"); }
    void onStop() override { g_calls.push_back(getName() + ".onStop"); }
    // The time is logged in whole tenths, so that expected lines hold no float text: 0.5 becomes
    // "advance 5" and 3.0 becomes "advance 30".
    void onAdvance(float t) override { g_calls.push_back(getName() + ".advance " + std::to_string(int(t * 10.0f))); }
};
const KyTypeRecord RecorderLayer::kTypeRecord{"RecorderLayer", &KyTimelineTransformLayer::kTypeRecord};

// A note key that records that it fired.
class RecorderNote : public KyTimelineNoteKey {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new RecorderNote(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // Logs the key's own time, not the timeline's, so one large step still shows which notes were
    // passed.
    void fire() override { g_calls.push_back("fire " + std::to_string(int(getTime() * 10.0f))); }
};

const KyTypeRecord RecorderNote::kTypeRecord{"RecorderNote", &KyTimelineNoteKey::kTypeRecord};

class KyTimelineModel : public ::testing::Test {
protected:
    // Both names have to be registered before the first load, since a load skips classes the
    // factory does not know.
    void SetUp() override {
        g_calls.clear();
        types.factory.get()->registerLayerType("RecorderLayer", "Recorder", &RecorderLayer::create);
        types.factory.get()->registerKeyType("RecorderNote", "Note", &RecorderNote::create);
    }
    KyTimelineTestFactory types;
};

// Four layer entries, of which two load: one class name is unknown and one is a number instead of
// text. The keys stand at 2, 0 and 1 seconds to make sorting visible, and layer B has no tracks at
// all.
constexpr const char* kTwoLayers = R"({
  "FPS": 30, "Total Time": 10.0,
  "Layers": [
    {"LayerType": "RecorderLayer", "Name": "A", "Guid": "la",
     "Tracks": [{"TrackType": "KyTimelineNoteTrack", "Guid": "ta",
                 "Keys": [{"KeyType": "RecorderNote", "Guid": "k2", "Time": 2.0},
                          {"KeyType": "RecorderNote", "Guid": "k0", "Time": 0.0},
                          {"KeyType": "RecorderNote", "Guid": "k1", "Time": 1.0}]}]},
    {"LayerType": "NoSuchLayer", "Name": "Skipped",
     "Tracks": [{"TrackType": "KyTimelineNoteTrack", "Keys": [{"KeyType": "RecorderNote", "Time": 0.0}]}]},
    {"LayerType": 7, "Name": "NotText"},
    {"LayerType": "RecorderLayer", "Name": "B", "Guid": "lb", "Scale": {"X": 2.0, "Y": 2.0, "Z": 2.0}}
  ]})";
}  // namespace

TEST(KyCineTimeProperty, SnapsToWholeFramesAndLeavesBadRatesAlone) {
    struct Case {
        float seconds;
        int32_t fps;
        float expected;
    };
    // A snapped time is the nearest whole frame divided by the rate: 0.52 * 30 = 15.6 gives frame
    // 16, and 0.51 * 60 = 30.6 gives frame 31. A rate of zero or below returns the input, as does
    // 3.0e9 s, whose frame number does not fit 32 bits. NaN and infinity become 0.
    const Case cases[] = {
        {0.52f, 30, 16.0f / 30.0f}, {-0.52f, 30, -16.0f / 30.0f}, {0.5f, 30, 0.5f},  {0.51f, 60, 31.0f / 60.0f},
        {0.52f, 0, 0.52f},          {0.52f, -30, 0.52f},           {3.0e9f, 30, 3.0e9f}, {NAN, 30, 0.0f},
        {INFINITY, 30, 0.0f},
    };
    for (const Case& c : cases) {
        const float snapped = KyCineTimeProperty::snap(c.seconds, c.fps);
        EXPECT_FLOAT_EQ(snapped, c.expected) << c.seconds << " s at " << c.fps << " fps";
        EXPECT_TRUE(std::isfinite(snapped));
    }
}

TEST_F(KyTimelineModel, KeyTimesSnapWhenLoadedAndWhenSaved) {
    KyTimeline timeline;
    auto data = loadTimeline(timeline, R"({"Layers": [{"LayerType": "KyTimelineTransformLayer", "Tracks": [
        {"TrackType": "KyTimelinePositionTrack", "Keys": [
          {"KeyType": "KyTimelinePositionKey", "Time": 0.52},
          {"KeyType": "KyTimelinePositionKey", "Time": -0.52},
          {"KeyType": "KyTimelinePositionKey", "Time": 0.5}]}]}]})");
    // The timeline is never started in this test, so the keys keep their load order and index 1 is
    // the negative time.
    const KyTimelineTrack* track = timeline.getLayers()[0]->getTracks()[0];
    EXPECT_FLOAT_EQ(track->getKeyTime(0), 16.0f / 30.0f);
    EXPECT_FLOAT_EQ(track->getKeyTime(1), -16.0f / 30.0f);
    EXPECT_FLOAT_EQ(track->getKeyTime(2), 0.5f);

    // This value arrives after loading, so the snapped time in the saved data cannot come from the
    // load.
    track->getKeys()[2]->setTime(0.52f);
    KyJsonContainer saved;
    timeline.save(saved);
    EXPECT_FLOAT_EQ(saved["Layers"][0]["Tracks"][0]["Keys"][2]["Time"].asFloat(), 16.0f / 30.0f);
}

TEST_F(KyTimelineModel, LoadSkipsUnknownClassesAndKeepsTheRestInOrder) {
    KyTimeline timeline;
    auto data = loadTimeline(timeline, kTwoLayers);
    ASSERT_EQ(timeline.getLayers().size(), 2u);
    EXPECT_EQ(timeline.getLayers()[0]->getName(), "A");
    EXPECT_EQ(timeline.getLayers()[1]->getName(), "B");
    EXPECT_EQ(layerAs<RecorderLayer>(timeline, 1)->getScale(), KyVector3(2.0f, 2.0f, 2.0f));
    EXPECT_FLOAT_EQ(timeline.getTotalTime(), 10.0f);
    EXPECT_EQ(timeline.findLayer("B"), timeline.getLayers()[1]);
    EXPECT_EQ(timeline.findLayer("Skipped"), nullptr);
    EXPECT_EQ(timeline.findLayer(""), nullptr);
    // One call for each layer that was built; the skipped entries leave no trace in the log.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.onLoad", "B.onLoad"}));

    // A list that is not an array reads as empty.
    KyTimeline other;
    auto more = loadTimeline(other, R"({"Layers": {"LayerType": "RecorderLayer"}})");
    EXPECT_TRUE(other.getLayers().empty());
}

TEST_F(KyTimelineModel, StartSortsKeysAdvancesToZeroBeforeOnStartedAndStopUndoesNothingTwice) {
    KyTimeline timeline;
    auto data = loadTimeline(timeline, kTwoLayers);
    const KyTimelineTrack* track = timeline.getLayers()[0]->getTracks()[0];
    EXPECT_EQ(track->getKeys()[0]->getGuid(), "k2");  // load order before the first start
    g_calls.clear();

    // Before the start an advance is ignored: neither the clock nor a layer moves.
    timeline.advance(5.0f);
    EXPECT_FLOAT_EQ(timeline.getCurrentTime(), 0.0f);
    EXPECT_TRUE(g_calls.empty());

    timeline.start();
    EXPECT_EQ(track->getKeys()[0]->getGuid(), "k0");
    EXPECT_EQ(track->getKeys()[2]->getGuid(), "k2");
    // Every layer gets onStart before the first advance. That advance to 0 goes layer by layer,
    // with a layer's tracks ahead of its own hook, so "fire 0" precedes "A.advance 0". onStarted
    // comes last and therefore sees the state at time 0.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.onStart", "B.onStart", "fire 0", "A.advance 0", "B.advance 0",
                                                 "A.onStarted", "B.onStarted"}));
    g_calls.clear();
    timeline.start();  // while playing: nothing
    // The argument is a point in time, not a step. Going from 0 to 3.0 passes the notes at 1.0 and
    // 2.0, which fire in the order sorted at the start; the one at 0 has fired already.
    timeline.advance(3.0f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"fire 10", "fire 20", "A.advance 30", "B.advance 30"}));
    g_calls.clear();
    timeline.advance(0.5f);  // back in time: no note fires again
    timeline.stop();
    timeline.stop();
    timeline.advance(5.0f);
    // The second stop adds no further onStop, and the advance to 5.0 after it is ignored, so the
    // clock stays at 0.5.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.advance 5", "B.advance 5", "A.onStop", "B.onStop"}));
    EXPECT_FLOAT_EQ(timeline.getCurrentTime(), 0.5f);
}

TEST_F(KyTimelineModel, AnEmptyTimelineStartsAdvancesAndStops) {
    KyTimeline timeline;
    timeline.start();
    EXPECT_TRUE(timeline.isPlaying());
    timeline.advance(2.0f);
    // With no layers to move, the clock still runs: the time belongs to the timeline itself.
    EXPECT_FLOAT_EQ(timeline.getCurrentTime(), 2.0f);
    timeline.stop();
    EXPECT_FALSE(timeline.isPlaying());
}

TEST_F(KyTimelineModel, SaveWritesWhatLoadReads) {
    KyTimeline timeline;
    auto data = loadTimeline(timeline, kTwoLayers);
    KyJsonContainer saved;
    timeline.save(saved);
    // Only values that differ from their defaults; a layer without tracks
    // keeps a null "Tracks".
    EXPECT_FALSE(saved.hasMember("FPS"));
    // "FPS" was given as 30, which equals the default, so it is left out; 10.0 differs from the
    // default and is written.
    EXPECT_FLOAT_EQ(saved["Total Time"].asFloat(), 10.0f);
    // Two, not four: entries skipped by the load are not remembered, so they are gone from the
    // saved data.
    EXPECT_EQ(saved["Layers"].size(), 2);
    EXPECT_STREQ(saved["Layers"][1]["LayerType"].asCString(), "RecorderLayer");
    EXPECT_EQ(saved["Layers"][1]["Tracks"].getType(), uint32_t(KyJsonContainer::kNull));
    EXPECT_EQ(saved["Layers"][0]["Tracks"][0]["Keys"].size(), 3);

    KyTimeline again;
    KyFastContainerData reread(saved);
    again.load(reread.getRoot());
    KyJsonContainer resaved;
    again.save(resaved);
    std::string a, b;
    // Comparing the text of two saves catches a value that is lost or altered by going through
    // load once more.
    KyJsonWriter().saveToString(saved, a);
    KyJsonWriter().saveToString(resaved, b);
    EXPECT_EQ(a, b);
}

TEST_F(KyTimelineModel, TemplatedOverridesChangeOnlyTheKeysTheyName) {
    KyTimeline timeline;
    auto data = loadTimeline(timeline, R"({"Layers": [
      {"LayerType": "RecorderLayer", "Name": "A", "Guid": "la", "Tracks": [
        {"TrackType": "KyTimelinePositionTrack", "Guid": "ta", "Keys": [
          {"KeyType": "KyTimelinePositionKey", "Guid": "k0", "Time": 0.0, "Pos X": 1.0},
          {"KeyType": "KyTimelinePositionKey", "Guid": "k1", "Time": 1.0, "Pos X": 2.0}]}]},
      {"LayerType": "RecorderLayer", "Name": "B", "Guid": "lb"}]})");
    // From here on the loaded state is the template: a later load reads overrides addressed by
    // Guid, and a save writes only differences from it.
    timeline.captureDefaults();
    EXPECT_TRUE(timeline.isTemplated());
    g_calls.clear();

    // The path is layer Guid, track Guid, key Guid. Only the time of k1 is named, so its "Pos X"
    // of 2.0 has to survive.
    auto overrides = loadTimeline(timeline, R"({"la": {"ta": {"k1": {"Time": 2.0}}}})");
    ASSERT_EQ(timeline.getLayers().size(), 2u);
    const KyTimelineTrack* track = timeline.getLayers()[0]->getTracks()[0];
    EXPECT_FLOAT_EQ(track->getKeyTime(0), 0.0f);
    EXPECT_FLOAT_EQ(track->getKeyTime(1), 2.0f);
    const auto* k1 = static_cast<const KyTimelinePositionKey*>(track->getKeys()[1]);
    EXPECT_FLOAT_EQ(k1->getPosition().x, 2.0f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.onLoad"}));  // B has no override: no hook

    KyJsonContainer saved;
    timeline.save(saved);
    // A templated save has no "Layers" array; members named by Guid take its place, and objects
    // without a change, such as lb and k0, are absent.
    EXPECT_FALSE(saved.hasMember("Layers"));
    EXPECT_FALSE(saved.hasMember("lb"));
    EXPECT_FALSE(saved["la"]["ta"].hasMember("k0"));
    EXPECT_FLOAT_EQ(saved["la"]["ta"]["k1"]["Time"].asFloat(), 2.0f);
}

TEST_F(KyTimelineModel, ComponentSaveWhilePlayingStoresPrePlaybackValuesAndResumes) {
    KyTimeline timeline;
    // The first track names the property "Missing" and has no keys; it must not keep the second
    // track from driving Scale. Z starts at 4 and X at 1, so the checks can tell the components
    // apart.
    auto data = loadTimeline(timeline, R"({"Layers": [{"LayerType": "KyTimelineTransformLayer", "Name": "L",
      "Scale": {"X": 1.0, "Y": 1.0, "Z": 4.0},
      "Tracks": [{"TrackType": "KyTimelineFloatPropertyTrack", "Property Name": "Missing"},
                 {"TrackType": "KyTimelineVector3PropertyTrack", "Property Name": "Scale", "Keys": [
                   {"KeyType": "KyTimelineVector3PropertyKey", "Time": 0.0, "Value": {"X": 0, "Y": 0, "Z": 0}},
                   {"KeyType": "KyTimelineVector3PropertyKey", "Time": 4.0, "Value": {"X": 8, "Y": 8, "Z": 8}}]}]}]})");
    KyTimelineComponent component(nullptr, &timeline);
    auto* layer = layerAs<KyTimelineTransformLayer>(timeline, 0);
    timeline.start();
    timeline.advance(3.2f);
    // The track runs from 0 to 8 over 4 seconds, so at 3.2 s the value is 8 * 3.2 / 4 = 6.4.
    EXPECT_NEAR(layer->getScale().x, 6.4f, 1e-4f);

    KyJsonContainer saved;
    // Saving in mid-play has to write the scale from before the start, not the animated 6.4, and
    // leave the timeline playing at the same time with the animated value in place.
    component.onSave(saved);
    EXPECT_TRUE(timeline.isPlaying());
    EXPECT_FLOAT_EQ(timeline.getCurrentTime(), 3.2f);
    EXPECT_NEAR(layer->getScale().x, 6.4f, 1e-4f);
    EXPECT_FLOAT_EQ(saved["Layers"][0]["Scale"]["Z"].asFloat(), 4.0f);
    EXPECT_FLOAT_EQ(saved["Layers"][0]["Scale"]["X"].asFloat(), 1.0f);

    timeline.stop();
    EXPECT_EQ(layer->getScale(), KyVector3(1.0f, 1.0f, 4.0f));  // the loaded value comes back
}
