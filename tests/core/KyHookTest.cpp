// Hooks: an empty call answers the default and names the hook in the log
// once; the list that start-up walks; the log helper's two outlets.
#include "KyHook.h"
#include "KyLog.h"
#include "KySys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
// Collects each logged text in lines, so that a test can compare the log word for word.
class RecordingSys : public KySys {
public:
    static constexpr const char* kComponentName = "RecordingSys";
    RecordingSys() {
        // The listener holds a pointer to this object. It is added in the constructor body, when
        // lines has already been constructed.
        addLogListener([this](const char* text) { lines.push_back(text); });
    }
    void resetInstance() override {}
    const char* getComponentName() const override { return kComponentName; }
    // Dropping the text here keeps it off standard error, which the KyLog test expects to stay
    // empty while this object exists.
    void debugOutput(const char*) override {}
    std::vector<std::string> lines;
};

struct Service {
    int answer = 7;
};

int twice(int v) { return v * 2; }
// The static object gives every call the same address, so the result through a hook can be
// compared with a direct call.
Service* serviceFor(int) {
    static Service s;
    return &s;
}
void sink(const char*) {}

// The hook list spans the whole program, so tests look only at their own name prefix. rfind with
// position 0 matches at the start of the name alone, and the list's order is kept.
std::vector<KyHookBase::Entry> entriesNamed(const std::string& prefix) {
    std::vector<KyHookBase::Entry> found;
    for (const KyHookBase::Entry& e : KyHookBase::list())
        if (e.name.rfind(prefix, 0) == 0) found.push_back(e);
    return found;
}
}  // namespace

TEST(KyHook, EmptyCallsAnswerTheDefaultAndLogTheirNameOnce) {
    RecordingSys sys;
    KyHook<int(int)> number("Test.number");
    KyHook<Service*(int)> pointer("Test.pointer");
    KyHook<void(const char*)> action("Test.action");
    KyHook<Service*> service("Test.service");

    // Three rounds of empty calls must leave four lines, one per hook, in the order of the first
    // calls. peek() adds none.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(number(21), 0);
        EXPECT_EQ(pointer(1), nullptr);
        action("ignored");
        EXPECT_EQ(service.get(), nullptr);
        EXPECT_EQ(service.peek(), nullptr);
    }
    EXPECT_EQ(sys.lines, (std::vector<std::string>{
                             "hook Test.number called before it was installed\n",
                             "hook Test.pointer called before it was installed\n",
                             "hook Test.action called before it was installed\n",
                             "hook Test.service called before it was installed\n",
                         }));

    // Installed hooks call through silently; clearing again stays silent
    // because each hook reports only its first empty call.
    sys.lines.clear();
    Service mine;
    number = &twice;
    pointer = &serviceFor;
    action = [](const char*) {};
    service = &mine;
    EXPECT_EQ(number(21), 42);
    EXPECT_EQ(pointer(1), serviceFor(1));
    action("called");
    EXPECT_EQ(service.get(), &mine);
    // Clearing a hook brings back the default answer but not the report: number already used its
    // one report in the loop above.
    number = nullptr;
    EXPECT_EQ(number(21), 0);
    EXPECT_TRUE(sys.lines.empty());
}

TEST(KyHook, PeekNeverLogsAndEachHookReportsForItself) {
    RecordingSys sys;
    KyHook<Service*> quiet("Test.quiet");
    EXPECT_EQ(quiet.peek(), nullptr);
    EXPECT_TRUE(sys.lines.empty());

    // Two hooks of one signature and one name are still two reports.
    KyHook<void()> first("Test.same");
    KyHook<void()> second("Test.same");
    first();
    second();
    first();
    // first is called twice and second once, which makes two lines. The record of having reported
    // therefore belongs to the hook object, not to its name or signature.
    EXPECT_EQ(sys.lines.size(), 2u);
}

TEST(KyHook, ComparesAndAssignsLikeTheFunctionPointerItHolds) {
    KyHook<int(int)> a("Test.a");
    KyHook<int(int)> b("Test.b", &twice);
    EXPECT_TRUE(a == nullptr);
    EXPECT_FALSE(a);
    EXPECT_TRUE(b == &twice);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(b.get(), &twice);

    a = b;  // the target moves over; the name stays
    EXPECT_TRUE(a == &twice);
    EXPECT_STREQ(a.getName(), "Test.a");

    // The hooks get their names from member initialisers, so a Pair can be built from empty
    // braces.
    struct Pair {
        KyHook<int(int)> one{"Test.pair.one"};
        KyHook<void(const char*)> two{"Test.pair.two"};
    } pair;
    pair.one = &twice;
    pair.two = &sink;
    // This builds a fresh Pair with empty hooks and assigns it, so each member takes over an empty
    // target.
    pair = {};  // a whole set of hooks resets at once
    EXPECT_TRUE(pair.one == nullptr);
    EXPECT_TRUE(pair.two == nullptr);
}

TEST(KyHook, ListIsSortedByNameAndFollowsLifetimes) {
    {
        // Created out of name order, and at addresses in the opposite order
        // of their names on most stacks.
        KyHook<void()> c("TestList.c", [] {});
        KyHook<void()> a("TestList.a");
        KyHook<Service*> b("TestList.b");
        const auto entries = entriesNamed("TestList.");
        // Stops the test here on a wrong count, since the lines below index the entries.
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0].name, "TestList.a");
        EXPECT_FALSE(entries[0].installed);
        EXPECT_EQ(entries[1].name, "TestList.b");
        EXPECT_FALSE(entries[1].installed);
        EXPECT_EQ(entries[2].name, "TestList.c");
        EXPECT_TRUE(entries[2].installed);
        const auto all = KyHookBase::list();
        EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                                   [](const auto& x, const auto& y) { return x.name < y.name; }));
    }
    // The three hooks ended with the block above, and their destruction must have taken them off
    // the list.
    EXPECT_TRUE(entriesNamed("TestList.").empty());
}

TEST(KyLog, GoesThroughTheSystemServiceElseToStandardError) {
    // The fallback to standard error can only be seen while no system object exists, so any one
    // made by an earlier test must be gone by now.
    ASSERT_EQ(KySys::instance(), nullptr);
    testing::internal::CaptureStderr();
    kyLog("before %s %d\n", "sys", 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "before sys 1\n");

    // Constructing the object is enough to redirect kyLog; nothing else is installed.
    RecordingSys sys;
    testing::internal::CaptureStderr();
    kyLog("with %s %d\n", "sys", 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(sys.lines, (std::vector<std::string>{"with sys 2\n"}));

    const std::string longText(KySys::kMaxText + 100, 'x');
    kyLog("%s", longText.c_str());
    ASSERT_EQ(sys.lines.size(), 2u);
    // Text that is too long is cut to kMaxText characters and arrives as one line, not split over
    // two.
    EXPECT_EQ(sys.lines[1].size(), size_t(KySys::kMaxText));
}
