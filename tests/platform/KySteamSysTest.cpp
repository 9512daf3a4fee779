/*
 * Tests the Steam system service and the date helpers. The fixture creates one service for each of
 * its tests and clears the process-wide state a test may leave behind: the message box handler and
 * two environment variables. Language and country reach the service through those variables, so a
 * test sets them before init(). Log text is checked where it arrives, in a callback object, a
 * listener function or the message box handler. The language table and the date tests need no
 * service and call their functions directly.
 */
#include "KyDateTime.h"
#include "KySteamSys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Keeps every line it hears.
class Recorder : public KySys::LogCallback {
public:
    void onLog(const char* text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

std::string g_boxCaption;
std::string g_boxText;
// Writes to globals because the handler is passed as a plain function. The strings are not reset
// between tests, so a test must trigger a box before it reads them.
void recordBox(const char* caption, const char* text) {
    g_boxCaption = caption;
    g_boxText = text;
}

// A Steam system service for one test, removed again afterwards.
class KySteamSysTest : public testing::Test {
protected:
    void SetUp() override { m_sys = KySteamSys::create(); }
    // Runs even when an ASSERT ended the test early, so the variables and the handler cannot leak
    // into the next test. The instance is reset while the object still exists, and only then is it
    // deleted.
    void TearDown() override {
        KySys::setMessageBoxHandler(nullptr);
        unsetenv("KY_STEAM_LANGUAGE");
        unsetenv("KY_STEAM_COUNTRY");
        m_sys->resetInstance();
        delete m_sys;
    }
    KySteamSys* m_sys = nullptr;
};

}  // namespace

TEST(KySteamSysLanguage, MapsTheSteamLanguageWordExactly) {
    struct Case {
        const char* steam;
        const char* country;
        const char* code;
    };
    // The match is on the whole word and on case: "German", "germans" and "spanis" all fall back
    // to "en". Spanish also looks at the country, where only "ES" in capitals gives "es"; "MX",
    // "es" and an empty country give "es-la".
    const Case cases[] = {
        {"german", "DE", "de"},     {"spanish", "ES", "es"},   {"spanish", "MX", "es-la"},
        {"spanish", "", "es-la"},   {"spanish", "es", "es-la"}, {"french", "FR", "fr"},
        {"italian", "IT", "it"},    {"portuguese", "BR", "pt"}, {"russian", "RU", "ru"},
        {"english", "US", "en"},    {"German", "DE", "en"},    {"germans", "DE", "en"},
        {"", "", "en"},             {"schinese", "CN", "en"},  {"spanis", "ES", "en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KySteamSys::mapLanguage(c.steam, c.country), c.code) << c.steam << " / " << c.country;
}

TEST_F(KySteamSysTest, InitTakesLanguageAndCountryFromSteam) {
    setenv("KY_STEAM_LANGUAGE", "spanish", 1);
    setenv("KY_STEAM_COUNTRY", "ES", 1);
    ASSERT_TRUE(m_sys->init());
    EXPECT_EQ(m_sys->getLanguage(), "es");
    EXPECT_EQ(m_sys->getCountry(), "ES");
    EXPECT_EQ(KySys::instance(), m_sys);
    EXPECT_TRUE(m_sys->keyboardPresent);
    EXPECT_TRUE(m_sys->mousePresent);
    EXPECT_FALSE(m_sys->touchPresent);
    EXPECT_FALSE(m_sys->accelerometerPresent);
    EXPECT_TRUE(m_sys->hasSnapView());

    const int64_t ms = m_sys->getMilliseconds();
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, 1000);
}

TEST_F(KySteamSysTest, DefaultsToEnglishWithoutSettings) {
    // The shell that runs the tests may define the variable, so it is cleared before init() reads
    // it.
    unsetenv("KY_STEAM_LANGUAGE");
    ASSERT_TRUE(m_sys->init());
    EXPECT_EQ(m_sys->getLanguage(), "en");
}

TEST_F(KySteamSysTest, LongErrorIsCutTo4095CharactersInLogAndBox) {
    Recorder recorder;
    m_sys->addLogCallback(&recorder);
    KySys::setMessageBoxHandler(&recordBox);
    const std::string message(5000, 'x');

    EXPECT_FALSE(m_sys->error("%s", message.c_str()));
    EXPECT_TRUE(m_sys->hasError());
    ASSERT_EQ(recorder.lines.size(), 1u);
    // The cut applies to the message alone. The prefix and the newline are added around it, so
    // this line has 7 + 4095 + 1 = 4103 characters, while the box gets the bare 4095.
    EXPECT_EQ(recorder.lines[0], "Error: " + std::string(4095, 'x') + "\n");
    EXPECT_EQ(g_boxCaption, "Error");
    EXPECT_EQ(g_boxText, std::string(4095, 'x'));

    recorder.lines.clear();
    m_sys->printf("%s", message.c_str());
    ASSERT_EQ(recorder.lines.size(), 1u);
    EXPECT_EQ(recorder.lines[0].size(), 4095u);
    // The service was given a pointer to a local, which must be taken out before the recorder goes
    // out of scope.
    m_sys->removeLogCallback(&recorder);
}

TEST_F(KySteamSysTest, CallbacksAndListenersHearLinesInOrderUntilRemoved) {
    std::vector<std::string> heard;
    Recorder recorder;
    m_sys->addLogCallback(&recorder);
    // A listener function has no address to be removed by, so the returned id is its handle. It
    // refers to a local vector and must be removed before that vector goes.
    const int id = m_sys->addLogListener([&heard](const char* text) { heard.push_back(text); });
    m_sys->printf("one %d\n", 1);
    m_sys->removeLogCallback(&recorder);
    m_sys->printf("two\n");
    m_sys->removeLogListener(id);
    m_sys->printf("three\n");
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"one 1\n"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"one 1\n", "two\n"}));
}

TEST_F(KySteamSysTest, LinesFromManyThreadsArriveWhole) {
    std::mutex seenMutex;
    std::vector<std::string> seen;
    const int id = m_sys->addLogListener([&](const char* text) {
        // The test's own lock guards the vector, so the result does not depend on the service
        // calling listeners one at a time.
        std::lock_guard<std::mutex> lock(seenMutex);
        seen.push_back(text);
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            // The padded %03d gives every line the same 18 characters, so a line that was split or
            // run together shows up by its length.
            for (int i = 0; i < 200; ++i) m_sys->printf("thread %d line %03d\n", t, i);
        });
    for (std::thread& thread : threads) thread.join();
    m_sys->removeLogListener(id);
    ASSERT_EQ(seen.size(), 800u);
    for (const std::string& line : seen) EXPECT_EQ(line.size(), std::string("thread 0 line 000\n").size()) << line;
}

TEST_F(KySteamSysTest, ExitWithErrorShowsThePercentSignOnceAndEndsWithMinusOne) {
    // The call runs in a child process, whose exit status keeps only the low eight bits: -1 is
    // seen as 255. The text holds "% d", which would be read as a conversion if the finished
    // message were formatted a second time.
    EXPECT_EXIT(m_sys->exitWithError("%s", "100% done"), testing::ExitedWithCode(255), "Error: 100% done\n");
}

TEST(KyDateTime, ParsesTheBuildDateText) {
    KyDateTime d;
    parseBuildDate(d, "Oct 14 2016", "13:57:34");
    EXPECT_EQ(d.year, 2016);
    EXPECT_EQ(d.month, 10);
    EXPECT_EQ(d.day, 14);
    EXPECT_EQ(d.hour, 13);
    EXPECT_EQ(d.minute, 57);
    EXPECT_EQ(d.second, 34);

    parseBuildDate(d, "Feb  3 2021", "01:02:03");  // the compiler pads one-digit days
    EXPECT_EQ(d.month, 2);
    EXPECT_EQ(d.day, 3);

    // The month name is matched with its case, so "oct" gives month 0 while the year is still
    // read. The same object is used again on purpose: its hour was 1, so the 0 shows that an
    // unreadable time overwrites the old value.
    parseBuildDate(d, "oct 14 2016", "garbage");
    EXPECT_EQ(d.month, 0);
    EXPECT_EQ(d.year, 2016);
    EXPECT_EQ(d.hour, 0);

    getBuildDate(d);
    EXPECT_GE(d.year, 2024);
    EXPECT_GE(d.month, 1);
}

TEST(KyDateTime, LocalTimeStampIsACalendarDate) {
    KyDateTime d;
    getLocalTimeStamp(d);
    EXPECT_GE(d.year, 2024);
    EXPECT_TRUE(d.month >= 1 && d.month <= 12);
    EXPECT_TRUE(d.day >= 1 && d.day <= 31);
    EXPECT_TRUE(d.hour >= 0 && d.hour <= 23);
}
