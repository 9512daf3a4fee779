// The real program headless against a loopback news host, twice over one
// save folder: the first run downloads the new campaign's news and saves it
// in the settings, the second finds its campaign current and downloads
// nothing.
#include "KyReadRest.h"
#include "KyLoopbackHttpServer.h"
#include "KyProgramRun.h"
#include "KyStorageManager.h"
#include "KyZlib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {
namespace fs = std::filesystem;

// Counts overlapping matches too, because each search resumes one character after the last hit:
// "aa" is found twice in "aaa".
size_t newsRunCount(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Builds the news download in memory: a small screen with one news text entity, compressed. The
// failure check is an EXPECT because an ASSERT can't be used in a function that returns a value.
std::string newsRunBlob() {
    const std::string text = R"({"RootEntity": {"type": "KyUIScreenEntity", "data": {"ChildEntities": [
        {"type": "KyUINewsTextEntity", "name": "Headline", "data": {}}]}}})";
    // Goes in as the buffer's capacity, the worst case for this text, and comes back as the
    // compressed length, to which the string is then cut.
    uint32_t size = KyZlib::compressBound(uint32_t(text.size()));
    std::string out(size, '\0');
    EXPECT_TRUE(KyZlib::compress(out.data(), size, text.data(), uint32_t(text.size())));
    out.resize(size);
    return out;
}
}  // namespace

TEST(NewsRun, TheFirstRunStoresTheNewsAndTheSecondDownloadsNothing) {
    // A writable array, since mkdtemp replaces the X's in place with the name it creates.
    char pattern[] = "/tmp/ky_news_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    const std::string blob = newsRunBlob();
    // Has to exist before the routes are set, as the campaign's reply carries the server's own
    // address. A path without a route gets the 404.
    KyLoopbackHttpServer server(404, "");
    server.setRoute("/news", 200,
                    R"({"Campaign": "Spring", "Url": ")" + server.url("/news/spring.bin") + R"(", "Interstitial": true})");
    server.setRoute("/news/spring.bin", 200, blob);
    // Both runs use the same command line and save folder, so what the first run saved there is
    // what can make the second behave differently.
    const auto run = [&] {
        return runOstrel("--frames 60 --draw-every=10 --RootPath='" + std::string(KY_SOURCE_DIR) +
                             "/data' --NewsHost=" + server.url(""),
                         "KY_STEAM_USER_ID=42 XDG_DATA_HOME='" + home + "'");
    };

    const RunResult first = run();
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(newsRunCount(first.output, "news: new campaign \"Spring\"\n"), 1u) << first.output;
    EXPECT_EQ(newsRunCount(first.output, "news: campaign \"Spring\" stored (" + std::to_string(blob.size()) +
                                             " bytes), saved\n"),
              1u)
        << first.output;
    // Two requests in order: the query, then the download from the address in its reply.
    auto got = server.received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].method + " " + got[0].target, "POST /news");
    EXPECT_EQ(got[0].body, R"({"Game":"Ostrel","Platform":"Steam","Sku":"Editor"})") << got[0].body;
    EXPECT_EQ(got[1].method + " " + got[1].target, "GET /news/spring.bin");

    // The 42 in the path is the user id given to the program in its environment.
    const fs::path settings = fs::path(home) / "Tallowin/Ostrel/Steam/42/UserData/settings.dat";
    std::ifstream in(settings, std::ios::binary);
    const std::string saved = kyReadRest(in);
    KyJsonContainer shared;
    ASSERT_TRUE(KyStorageManager::readBlob(saved.data(), uint32_t(saved.size()), shared)) << settings;
    const KyJsonContainer& news = shared["Cloud"]["News"];
    const uint8_t* data = nullptr;
    int size = 0;
    ASSERT_TRUE(news["Data"].getValue(data, size));
    // Compared with the compressed blob, so the settings must hold the bytes as downloaded, not
    // unpacked. The explicit length keeps any zero bytes in the comparison.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size_t(size)), blob);
    EXPECT_EQ(news["Campaign"].asString(), "Spring");
    EXPECT_TRUE(news["Interstitial"].asBool());
    EXPECT_TRUE(news["Unread"].asBool());

    const RunResult second = run();
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("news: campaign \"Spring\" is current\n"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("stored ("), std::string::npos) << second.output;
    // The server's list runs on across both runs: two requests from the first plus one query makes
    // three.
    got = server.received();
    ASSERT_EQ(got.size(), 3u) << "only the query";
    EXPECT_EQ(got[2].target, "/news");
    fs::remove_all(home);
}
