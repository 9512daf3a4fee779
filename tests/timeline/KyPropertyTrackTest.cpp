// Property tracks drive their layer's own properties and put them back at
// stop; the float track's shapes and rate; the note track's forward cursor.
#include "KyTimelineBasePropertyTrack.h"
#include "KyTimelineFloatTrack.h"
#include "KyTimelineFloatKey.h"
#include "KyTimelineLayer.h"
#include "KyTimelineNoteKey.h"

#include "KyTimelineTestSupport.h"

#include <string>
#include <vector>

namespace {
// A layer with one property of each animated type, and a watcher on the
// float that counts its runs.
class PropertyLayer : public KyTimelineLayer {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new PropertyLayer(); }
    // Each property is bound to a field, so the tests can read the fields directly to see what a
    // track wrote. Only F has a watcher, which makes its run count a measure of the writes to F
    // alone.
    PropertyLayer() {
        KyProperties& p = getProperties();
        auto* f = p.add(new KyBasicProperty<float, KyProperty::kFloat>("F", f_));
        f->notify = true;
        f->setWatcher(this, &PropertyLayer::onFloat);
        p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("I", i_));
        p.add(new KyBasicProperty<bool, KyProperty::kBool>("B", b_));
        p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("C", c_));
    }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onFloat() { ++watcherRuns; }

    float f_ = 0.0f;
    int32_t i_ = 0;
    bool b_ = false;
    KyColor c_;
    int watcherRuns = 0;
};
// Only the address of the parent record is taken, so it does not matter which of the two is
// initialised first.
const KyTypeRecord PropertyLayer::kTypeRecord{"PropertyLayer", &KyTimelineLayer::kTypeRecord};

// The keys are made by a plain function without arguments, so they have no other way to report to
// the test. SetUp empties the list, or firings from one test would show up in the next.
std::vector<std::string> g_fired;
class NamedNote : public KyTimelineNoteKey {
public:
    static KyTimelineKey* create() { return new NamedNote(); }
    void fire() override { g_fired.push_back(getGuid()); }
};

// Adds nothing to the float track but a create function, so that it can be registered under a name
// for the JSON to use.
class ExposedFloatTrack : public KyTimelineFloatTrack {
public:
    static KyTimelineTrack* create() { return new ExposedFloatTrack(); }
};

class KyPropertyTracks : public ::testing::Test {
protected:
    // Runs before each test body, so the names are known to the factory by the time a timeline is
    // loaded. A JSON that used them earlier would name unregistered types.
    void SetUp() override {
        g_fired.clear();
        types.factory.get()->registerLayerType("PropertyLayer", "Props", &PropertyLayer::create);
        types.factory.get()->registerKeyType("NamedNote", "Note", &NamedNote::create);
        types.factory.get()->registerTrackType("ExposedFloatTrack", "Float", &ExposedFloatTrack::create);
    }
    // The layer properties stand directly before "Tracks", so they must be empty or end with a
    // comma.
    PropertyLayer* load(const std::string& tracks, const char* layerProps = "") {
        const std::string json =
            std::string(R"({"Layers": [{"LayerType": "PropertyLayer", )") + layerProps + R"( "Tracks": [)" + tracks + "]}]}";
        data = loadTimeline(timeline, json.c_str());
        return layerAs<PropertyLayer>(timeline, 0);
    }
    KyTimelineTestFactory types;
    KyTimeline timeline;
    std::unique_ptr<KyFastContainerData> data;
};

// Builds the JSON of one property track. Each "$K" in the text is replaced by the key type, which
// saves repeating the long name in each key. The keys may be empty.
std::string track(const char* type, const char* property, const char* keyType, const char* keys) {
    std::string out = std::string(R"({"TrackType": ")") + type + R"(", "Property Name": ")" + property +
                      R"(", "Keys": [)";
    out += keys;
    out += "]}";
    std::string result;
    for (size_t i = 0; i < out.size(); ++i) {
        // At the last character compare sees just that one character, which cannot equal the two
        // of "$K", so the loop does not read past the end. On a match the extra step skips the K.
        if (out.compare(i, 2, "$K") == 0) {
            result += keyType;
            ++i;
        } else {
            result += out[i];
        }
    }
    return result;
}
}  // namespace

TEST_F(KyPropertyTracks, IntValuesRoundHalfAwayFromZero) {
    struct Case {
        int end;
        int atHalf;
    };
    // Halfway, the values are 1.5, -1.5, 0.5 and -0.5. Cutting off the fraction would give 1, -1,
    // 0 and 0, and adding a half and rounding down would give -1 and 0 for the negative ones. Each
    // case fails under at least one of those rules.
    for (const Case c : {Case{3, 2}, Case{-3, -2}, Case{1, 1}, Case{-1, -1}}) {
        KyTimeline fresh;
        const std::string keys = R"({"KeyType": "$K", "Time": 0.0, "Value": 0}, {"KeyType": "$K", "Time": 1.0, "Value": )" +
                                 std::to_string(c.end) + "}";
        const std::string json = std::string(R"({"Layers": [{"LayerType": "PropertyLayer", "Tracks": [)") +
                                 track("KyTimelineIntPropertyTrack", "I", "KyTimelineIntPropertyKey", keys.c_str()) +
                                 "]}]}";
        auto holder = loadTimeline(fresh, json.c_str());
        auto* layer = layerAs<PropertyLayer>(fresh, 0);
        fresh.start();
        fresh.advance(0.5f);
        EXPECT_EQ(layer->i_, c.atHalf) << "0 to " << c.end;
    }
}

TEST_F(KyPropertyTracks, ColourChannelsRoundAndEqualValuesRunNoWatcher) {
    auto* layer = load(track("KyTimelineColorPropertyTrack", "C", "KyTimelineColorPropertyKey",
                             R"({"KeyType": "$K", "Time": 0.0, "Value": {"R": 0, "G": 0, "B": 0, "A": 255}},
                                {"KeyType": "$K", "Time": 1.0, "Value": {"R": 255, "G": 255, "B": 255, "A": 255}})") +
                       "," +
                       track("KyTimelineFloatPropertyTrack", "F", "KyTimelineFloatPropertyKey",
                             R"({"KeyType": "$K", "Time": 0.0, "Value": 2.0}, {"KeyType": "$K", "Time": 1.0, "Value": 2.0})"),
                       R"("F": 1.0,)");
    EXPECT_EQ(layer->f_, 1.0f);
    // Loading F from the JSON may run the watcher as well, so the count is taken here and only the
    // runs after it are judged.
    const int runsAfterLoad = layer->watcherRuns;
    timeline.start();
    // Starting already applies the keys at time 0, without a call to advance.
    EXPECT_EQ(layer->f_, 2.0f);
    EXPECT_EQ(layer->watcherRuns, runsAfterLoad + 1);
    timeline.advance(0.5f);
    // Halfway from 0 to 255 is 127.5, which rounds up to 128. Alpha is 255 in both keys and must
    // stay so.
    EXPECT_EQ(layer->c_.toWord(), KyColor(128, 128, 128, 255).toWord());
    EXPECT_EQ(layer->watcherRuns, runsAfterLoad + 1);  // 2.0 again: nothing written
    timeline.stop();
    // The stop restores the value F had before the start, 1.0 from the JSON and not the 0 of the
    // constructor. The colour was not in the JSON, so it returns to its default.
    EXPECT_EQ(layer->f_, 1.0f);  // back to the loaded value
    EXPECT_EQ(layer->c_.toWord(), KyColor().toWord());
}

TEST_F(KyPropertyTracks, BoolKeysSetWhenReachedAndUnknownNamesBindNothing) {
    // Only the first of the three tracks can bind. The second is a bool track on a float property
    // and the third names a property the layer does not have; both must load and play without any
    // effect.
    auto* layer = load(track("KyTimelineBoolPropertyTrack", "B", "KyTimelineBoolPropertyKey",
                             R"({"KeyType": "$K", "Time": 2.0, "Value": true})") +
                       "," +
                       track("KyTimelineBoolPropertyTrack", "F", "KyTimelineBoolPropertyKey",
                             R"({"KeyType": "$K", "Time": 0.0, "Value": true})") +
                       "," +
                       track("KyTimelineFloatPropertyTrack", "Nothing", "KyTimelineFloatPropertyKey",
                             R"({"KeyType": "$K", "Time": 0.0, "Value": 5.0})"));
    timeline.start();
    timeline.advance(1.9f);
    // Before its first key a bool track leaves the property alone, and the key's value is not
    // applied early.
    EXPECT_FALSE(layer->b_);
    timeline.advance(2.0f);
    EXPECT_TRUE(layer->b_);
    EXPECT_EQ(layer->f_, 0.0f);  // a bool track on a float property binds nothing
    timeline.stop();
    EXPECT_FALSE(layer->b_);
}

TEST_F(KyPropertyTracks, PropertyNameChoicesListTheLayersPropertiesOfTheTracksType) {
    // The track needs no keys for this, since the choices come from the layer's properties and the
    // track's type.
    load(track("KyTimelineFloatPropertyTrack", "F", "KyTimelineFloatPropertyKey", ""));
    auto* t = static_cast<KyTimelineBasePropertyTrack*>(timeline.getLayers()[0]->getTracks()[0]);
    std::vector<std::string> names;
    t->listChoices(names);
    // The layer also has I, B and C, but a float track offers only the float property.
    EXPECT_EQ(names, (std::vector<std::string>{"F"}));
}

TEST_F(KyPropertyTracks, FloatTrackShapesItsValueAndRate) {
    struct Case {
        const char* interpolation;
        float value, rate;
    };
    // The values run from 0 to 10 in 2 s, sampled halfway, so the linear rate is 5. The smooth
    // curve is 1.5 times as steep there, 7.5, and the sine curve pi/2 times, about 7.85. "Set"
    // holds the first key's value with no rate until the next key.
    const Case cases[] = {{"Smooth", 5.0f, 7.5f}, {"Linear", 5.0f, 5.0f}, {"Set", 0.0f, 0.0f},
                          {"Sine", 5.0f, 5.0f * 3.1415927f / 2.0f}};
    for (const Case& c : cases) {
        KyTimeline fresh;
        const std::string json = std::string(R"({"Layers": [{"LayerType": "PropertyLayer", "Tracks": [
            {"TrackType": "ExposedFloatTrack", "Keys": [
              {"KeyType": "KyTimelineFloatKey", "Time": 0.0, "Value": 0.0, "Interpolation": ")") +
                                 c.interpolation + R"("},
              {"KeyType": "KyTimelineFloatKey", "Time": 2.0, "Value": 10.0}]}]}]})";
        auto holder = loadTimeline(fresh, json.c_str());
        fresh.start();
        fresh.advance(1.0f);
        const auto* f = static_cast<const KyTimelineFloatTrack*>(fresh.getLayers()[0]->getTracks()[0]);
        EXPECT_NEAR(f->getValue(), c.value, 1e-4f) << c.interpolation;
        EXPECT_NEAR(f->getRate(), c.rate, 1e-3f) << c.interpolation;
        // Past the last key each shape ends on its value, "Set" included.
        fresh.advance(5.0f);
        EXPECT_FLOAT_EQ(f->getValue(), 10.0f);
    }
}

TEST_F(KyPropertyTracks, NotesFireOncePerStartInTimeOrder) {
    // The notes are listed out of time order, and two of them share the time 2.
    load(R"({"TrackType": "KyTimelineNoteTrack", "Keys": [
        {"KeyType": "NamedNote", "Guid": "second", "Time": 2.0},
        {"KeyType": "NamedNote", "Guid": "first", "Time": 1.0},
        {"KeyType": "NamedNote", "Guid": "also-second", "Time": 2.0}]})");
    timeline.start();
    EXPECT_TRUE(g_fired.empty());
    timeline.advance(3.0f);
    // One jump over several notes fires them all. They are sorted by time, and notes at the same
    // time keep the order in which they were listed.
    EXPECT_EQ(g_fired, (std::vector<std::string>{"first", "second", "also-second"}));
    // Going back does not move the cursor back, so passing the notes a second time fires nothing.
    timeline.advance(0.5f);
    timeline.advance(3.0f);
    EXPECT_EQ(g_fired.size(), 3u);
    timeline.stop();
    // Only a new start rewinds the cursor. The advance to 1 then fires "first" alone, at exactly
    // its own time, which makes four.
    timeline.start();
    timeline.advance(1.0f);
    EXPECT_EQ(g_fired.size(), 4u);
}
