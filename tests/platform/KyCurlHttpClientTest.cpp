/*
 * Drives the HTTP client over real sockets against a loopback server that gives one fixed answer
 * or stays silent. A test creates a request, sets headers, timeout or size cap, sends it, polls
 * its status and releases it. A status of done means that a complete response arrived, whatever
 * its code; timeouts, refused connections, bad URLs and bodies over the cap end as failed. Caller
 * and running transfer each hold a reference to the request, and the fixture compares the count of
 * live requests before and after each test. URL splitting is tested without any client.
 */
#include "KyCurlHttpClient.h"
#include "KyLoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {
using LoopbackServer = KyLoopbackHttpServer;

class CurlHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        client = KyCurlHttpClient::create();
        ASSERT_TRUE(client->init());
        liveBefore = KyHttpRequest::getLiveCount();
    }
    // Stops the client before counting, so that no transfer still holds a request. One test has
    // already called release itself, so a second call must do no harm.
    void TearDown() override {
        client->release();
        client->resetInstance();
        delete client;
        EXPECT_EQ(KyHttpRequest::getLiveCount(), liveBefore) << "a request was leaked or destroyed twice";
    }
    // Polls as a caller does once a frame, until the request leaves "pending".
    KyHttpRequest::Status waitDone(KyHttpRequest* r, int limitMs = 5000) {
        // The steady clock is not moved by changes to the system time. When the limit runs out the
        // result is still kPending, so the caller's check fails instead of the test hanging.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (client->getStatus(r) == KyHttpRequest::kPending && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return client->getStatus(r);
    }

    KyCurlHttpClient* client = nullptr;
    int32_t liveBefore = 0;
};

TEST_F(CurlHttpClientTest, GetAndPostCarryHeadersAndBody) {
    LoopbackServer server(200, "{\"ok\":true}");
    KyHttpRequest* get = client->createRequest();
    EXPECT_EQ(client->getStatus(get), KyHttpRequest::kIdle);
    client->setHeader(get, "X-Game", "Ostrel");
    client->sendGet(get, server.url("/news?lang=en").c_str());
    EXPECT_EQ(waitDone(get), KyHttpRequest::kDone);
    EXPECT_EQ(client->getResponse(get), "{\"ok\":true}");
    EXPECT_EQ(get->httpStatus, 200u);
    client->releaseRequest(get);

    // The padding brings the body to 3012 bytes, large enough to show how a bigger POST is sent.
    const std::string body = std::string("{\"Score\":12}") + std::string(3000, ' ');
    KyHttpRequest* post = client->createRequest();
    client->setHeader(post, "Content-Type", "application/json");
    // A wrong length from the caller gives way to the body's real one.
    client->setHeaderInt(post, "Content-Length", 5);
    client->sendPost(post, server.url("/scores").c_str(), body);
    EXPECT_EQ(waitDone(post), KyHttpRequest::kDone);
    client->releaseRequest(post);

    const auto got = server.received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].method, "GET");
    EXPECT_EQ(got[0].target, "/news?lang=en");
    // Including the line end in the search makes it match the whole value, not just its beginning.
    EXPECT_NE(got[0].headers.find("X-Game: Ostrel\r\n"), std::string::npos);
    EXPECT_NE(got[0].headers.find("Accept: */*\r\n"), std::string::npos);
    EXPECT_EQ(got[0].headers.find("User-Agent"), std::string::npos);
    EXPECT_EQ(got[1].method, "POST");
    EXPECT_EQ(got[1].target, "/scores");
    EXPECT_NE(got[1].headers.find("Content-Type: application/json\r\n"), std::string::npos);
    EXPECT_NE(got[1].headers.find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
    // The real length starts with a 3, so this text could only come from the caller's wrong value.
    EXPECT_EQ(got[1].headers.find("Content-Length: 5"), std::string::npos);
    // For a large POST libcurl can by itself add an Expect header and hold the body back until the
    // server agrees; the client has to keep that header out.
    EXPECT_EQ(got[1].headers.find("Expect"), std::string::npos);
    EXPECT_EQ(got[1].body, body);
}

TEST_F(CurlHttpClientTest, AnyCompleteResponseIsDoneWhateverItsCode) {
    struct Case {
        int status;
        std::string body;
    };
    // A caller that cares about errors such as 404 must look at httpStatus, since the status alone
    // reads done. An empty body is a complete response as well.
    for (const Case& c : {Case{404, "NotFound"}, Case{200, ""}, Case{500, "oops"}}) {
        LoopbackServer server(c.status, c.body);
        KyHttpRequest* r = client->createRequest();
        client->sendGet(r, server.url("/title/x").c_str());
        EXPECT_EQ(waitDone(r), KyHttpRequest::kDone) << c.status;
        EXPECT_EQ(client->getResponse(r), c.body);
        EXPECT_EQ(r->httpStatus, uint32_t(c.status));
        client->releaseRequest(r);
    }
}

TEST_F(CurlHttpClientTest, SilentServerTimesOutAsFailed) {
    LoopbackServer server(200, "", /*silent=*/true);
    KyHttpRequest* r = client->createRequest();
    // The limit a new request starts with, 30 seconds, which is why it is shortened before
    // sending.
    EXPECT_EQ(r->timeoutMs, 30000);
    client->setTimeout(r, 150);
    const auto start = std::chrono::steady_clock::now();
    client->sendGet(r, server.url("/never").c_str());
    EXPECT_EQ(waitDone(r), KyHttpRequest::kFailed);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(150));
    // Leaves slack for a slow machine but stays far below the default limit, so the request's own
    // 150 ms must have ended it.
    EXPECT_LT(took, std::chrono::milliseconds(2000));
    // The request did get through, so the failure comes from the missing answer and not from
    // connecting.
    EXPECT_EQ(server.received().size(), 1u);
    client->releaseRequest(r);
}

TEST_F(CurlHttpClientTest, RefusedConnectionAndTlsToPlainServerFail) {
    LoopbackServer server(200, "plain");
    uint16_t closedPort;
    {
        // Lives just long enough to be given a port number; after the block nothing of this test
        // listens there.
        LoopbackServer gone;
        closedPort = gone.port();
    }
    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(closedPort) + "/x",
                                   "https://127.0.0.1:" + std::to_string(server.port()) + "/x"}) {
        KyHttpRequest* r = client->createRequest();
        client->sendGet(r, url.c_str());
        EXPECT_EQ(waitDone(r), KyHttpRequest::kFailed) << url;
        client->releaseRequest(r);
    }
    // The TLS attempt reached the open port, but its handshake must not be taken for a request.
    EXPECT_TRUE(server.received().empty());
}

TEST_F(CurlHttpClientTest, BadUrlsFailAtOnceWithoutNetwork) {
    LoopbackServer server;
    const std::string port = std::to_string(server.port());
    // The first entry names the live port but no scheme, so a client that assumed http would
    // connect and show up in the count below. 65536 is one above the largest port number.
    const std::vector<std::string> urls = {"127.0.0.1:" + port + "/path", "127.0.0.1/path",
                                           "http://127.0.0.1:65536/path", "http://127.0.0.1:99999/path",
                                           "/path only", "http:///path", ""};
    for (const std::string& url : urls) {
        KyHttpRequest* r = client->createRequest();
        client->sendGet(r, url.c_str());
        // The status is read without polling: sendGet itself must already have marked the request
        // as failed.
        EXPECT_EQ(client->getStatus(r), KyHttpRequest::kFailed) << url;
        EXPECT_EQ(r->getRefCount(), 1) << "no transfer holds a failed request";
        client->releaseRequest(r);
    }
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(CurlHttpClientTest, RequestReleasedWhilePendingIsDestroyedOnceAtTheEnd) {
    LoopbackServer server(200, "", /*silent=*/true);
    const int32_t live = KyHttpRequest::getLiveCount();
    KyHttpRequest* r = client->createRequest();
    client->setTimeout(r, 100);
    client->sendGet(r, server.url("/slow").c_str());
    EXPECT_EQ(client->getStatus(r), KyHttpRequest::kPending);
    // Gives up the caller's reference, so r must not be touched from here on. The loop below
    // therefore watches the live count and not the request's status.
    client->releaseRequest(r);
    EXPECT_EQ(KyHttpRequest::getLiveCount(), live + 1) << "the transfer keeps it";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (KyHttpRequest::getLiveCount() != live && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(KyHttpRequest::getLiveCount(), live);
}

TEST_F(CurlHttpClientTest, ReleasingTheClientFailsWhatIsStillRunning) {
    LoopbackServer server(200, "", /*silent=*/true);
    KyHttpRequest* r = client->createRequest();
    client->sendGet(r, server.url("/slow").c_str());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits until the request has arrived, so that release meets a transfer in progress and not
    // one that has yet to start.
    while (server.received().empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    client->release();
    // The timeout was left at its default, so a failure this early can only come from the release.
    // The transfer's reference is gone as well by the time the call returns.
    EXPECT_EQ(client->getStatus(r), KyHttpRequest::kFailed);
    EXPECT_EQ(r->getRefCount(), 1);
    // Requests can still be created and released after the client has stopped, but sending one
    // fails at once.
    KyHttpRequest* late = client->createRequest();
    client->sendGet(late, server.url("/late").c_str());
    EXPECT_EQ(client->getStatus(late), KyHttpRequest::kFailed);
    client->releaseRequest(late);
    client->releaseRequest(r);
}

TEST(CurlHttpUrlTest, SplitsWhatDecidesConnectionAndRequestLine) {
    // A port of 0 stands for a URL that names none. The host is held without the brackets of an
    // IPv6 address and transferUrl puts them back; user and password are dropped, and a missing
    // path becomes "/".
    struct Case {
        const char* url;
        bool secure;
        const char* host;
        uint16_t port;
        const char* object;
        const char* transfer;
    };
    const Case cases[] = {
        {"https://h/path?x=1", true, "h", 0, "/path?x=1", "https://h/path?x=1"},
        {"http://api.example.org:8080/a/b?c=d#frag", false, "api.example.org", 8080, "/a/b?c=d#frag",
         "http://api.example.org:8080/a/b?c=d#frag"},
        {"HTTPS://h/p", false, "h", 0, "/p", "http://h/p"},
        {"https://h", true, "h", 0, "/", "https://h/"},
        {"http://user:pw@h:81/p", false, "h", 81, "/p", "http://h:81/p"},
        {"http://[::1]:9000/v", false, "::1", 9000, "/v", "http://[::1]:9000/v"},
        {"http://[ab12%1]:8/", false, "ab12%1", 8, "/", "http://[ab12%1]:8/"},
    };
    for (const Case& c : cases) {
        KyCurlHttpClient::Target t;
        ASSERT_TRUE(KyCurlHttpClient::splitUrl(c.url, t)) << c.url;
        EXPECT_EQ(t.secure, c.secure) << c.url;
        EXPECT_EQ(t.host, c.host) << c.url;
        EXPECT_EQ(t.port, c.port) << c.url;
        EXPECT_EQ(t.object, c.object) << c.url;
        EXPECT_EQ(t.transferUrl(), c.transfer) << c.url;
    }
    // Shared by all the refused URLs, as its content after a failure is not looked at.
    KyCurlHttpClient::Target t;
    for (const char* bad : {"h/path", "http://h:65536/p", "http://h p/", "", "/path", "http://h/\r\nX: y"})
        EXPECT_FALSE(KyCurlHttpClient::splitUrl(bad, t)) << bad;
}
}  // namespace

namespace {
TEST_F(CurlHttpClientTest, ABodyBeyondTheRequestsCapFailsAndOneAtItIsDone) {
    const std::string body(20000, 'n');
    LoopbackServer server(200, body);
    struct Case {
        uint32_t cap;
        KyHttpRequest::Status status;
    };
    // The cap is inclusive: a body of 20000 bytes fails at 19999 and passes at 20000. A cap of 0
    // means no limit.
    for (const Case& c : {Case{19999, KyHttpRequest::kFailed}, Case{20000, KyHttpRequest::kDone},
                          Case{0, KyHttpRequest::kDone}}) {
        KyHttpRequest* r = client->createRequest();
        r->maxResponseBytes = c.cap;
        client->sendGet(r, server.url("/big").c_str());
        EXPECT_EQ(waitDone(r), c.status) << c.cap;
        // A failed request may keep part of the body, but never more than the cap, so the size is
        // checked before data is added and not afterwards.
        if (c.status == KyHttpRequest::kDone) EXPECT_EQ(client->getResponse(r), body);
        else EXPECT_LE(r->response.size(), size_t(c.cap));
        client->releaseRequest(r);
    }
}
}  // namespace
