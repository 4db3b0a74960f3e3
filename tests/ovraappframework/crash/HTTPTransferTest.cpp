/*
 * Runs HTTPTransfer against local loopback servers and a replaceable name resolver. Each shared
 * response case must end in its code and content, and GET, POST and prepared requests must go out
 * byte for byte. URL splitting and joining follow fixed rules. Connect failure, lookup failure,
 * abort, destruction and restart each end the worker in a known way. Finish blocks on WaitFor
 * before reading the code, because the transfer runs on its own worker.
 */
#include "ovraappframework/crash/HTTPTransfer.h"
#include "platform/net/Socket.h"
#include "tests/ovraappframework/crash/HTTPResponses.h"
#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <memory>

using Ovra::HTTPTransfer;
using ovratest::LoopbackServer;

namespace
{
// Reaches the URL splitting, which runs without starting anything.
class SplitTransfer : public HTTPTransfer
{
public:
    using HTTPTransfer::PrepareTransfer;
};

int Finish(HTTPTransfer& theTransfer)
{
    theTransfer.WaitFor();
    return theTransfer.GetResultCode();
}
} // namespace

TEST(HTTPTransferTest, ResponsesEndInTheirCodeAndContent)
{
    for (const ovratest::ResponseCase& aCase : ovratest::ResponseCases())
    {
        SCOPED_TRACE(aCase.mName);
        // A closing server lets the read-to-close cases end; a server kept open shows that the
        // framing alone ends the others.
        LoopbackServer aServer({aCase.mBytes},
                               aCase.mCloses ? LoopbackServer::CLOSE : LoopbackServer::KEEP_OPEN);
        HTTPTransfer aTransfer;
        aTransfer.Get(aServer.URL("/page"));
        EXPECT_EQ(Finish(aTransfer), aCase.mResult);
        EXPECT_EQ(aTransfer.GetContent(), aCase.mContent);
    }
}

TEST(HTTPTransferTest, SendsTheExactRequest)
{
    const std::string RESPONSE = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    {
        LoopbackServer aServer({RESPONSE}, LoopbackServer::KEEP_OPEN);
        HTTPTransfer aTransfer;
        aTransfer.Get(aServer.URL("/a/b?c=1"));
        // Requests use HTTP/1.0 with Connection: close, and the Host header names the host without
        // its port.
        EXPECT_EQ(aServer.WaitForRequest(),
                  "GET /a/b?c=1 HTTP/1.0\r\nUser-Agent: Mozilla/4.0 (compatible; ostrel)\r\n"
                  "Host: 127.0.0.1\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(Finish(aTransfer), 0);
    }
    {
        LoopbackServer aServer({RESPONSE}, LoopbackServer::KEEP_OPEN);
        HTTPTransfer aTransfer;
        // The form path replaces the last segment of the URL path, so /dir/index.html becomes
        // /dir/form.php.
        aTransfer.Post(aServer.URL("/dir/index.html"), "form.php", "a=1&b=%20");
        // Content-Length 9 counts the nine bytes of the encoded form.
        EXPECT_EQ(aServer.WaitForRequest(),
                  "POST /dir/form.php HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                  "User-Agent: Mozilla/4.0 (compatible; ostrel)\r\nHost: 127.0.0.1\r\nContent-Length: 9\r\n"
                  "Connection: close\r\n\r\na=1&b=%20");
        EXPECT_EQ(Finish(aTransfer), 0);
        EXPECT_EQ(aTransfer.GetContentLength(), 2);
    }
    {
        // Prepared bytes go out as they are, NUL included; the URL's path plays no part.
        const char PREPARED[] = "PUT /x HTTP/1.1\r\nContent-Length: 3\r\n\r\na\0b";
        // Subtracting one from sizeof drops only the terminating NUL; the inner NUL keeps the body
        // at three bytes.
        std::string aRequest(PREPARED, sizeof(PREPARED) - 1);
        LoopbackServer aServer({RESPONSE}, LoopbackServer::KEEP_OPEN);
        HTTPTransfer aTransfer;
        aTransfer.SendRequestString(aServer.URL("/ignored"), aRequest);
        EXPECT_EQ(aServer.WaitForRequest(), aRequest);
        EXPECT_EQ(Finish(aTransfer), 0);
        EXPECT_EQ(aTransfer.GetContent(), "ok");
    }
}

TEST(HTTPTransferTest, SplitsURLs)
{
    struct Case
    {
        const char* mURL;
        const char* mProtocol;
        const char* mHost;
        int mPort;
        const char* mPath;
    };
    // No scheme gives an empty protocol, a missing port gives 80, and a missing path gives a
    // single slash. An empty port gives 0, 70000 is kept as written, and digits stop at the first
    // non-digit, so 12ab gives 12.
    const Case CASES[] = {
        {"http://shop.example/a/b?c", "http", "shop.example", 80, "/a/b?c"},
        {"shop.example", "", "shop.example", 80, "/"},
        {"shop.example:8080/x", "", "shop.example", 8080, "/x"},
        {"http://10.0.0.1:8080", "http", "10.0.0.1", 8080, "/"},
        {"http://h:/", "http", "h", 0, "/"},
        {"http://h:70000/", "http", "h", 70000, "/"},
        {"http://h:12ab/", "http", "h", 12, "/"},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mURL);
        SplitTransfer aTransfer;
        aTransfer.PrepareTransfer(aCase.mURL);
        EXPECT_EQ(aTransfer.GetProtocol(), aCase.mProtocol);
        EXPECT_EQ(aTransfer.GetHost(), aCase.mHost);
        EXPECT_EQ(aTransfer.GetPort(), aCase.mPort);
        EXPECT_EQ(aTransfer.GetPath(), aCase.mPath);
    }
}

TEST(HTTPTransferTest, AbsoluteURLs)
{
    struct Case
    {
        const char* mBase;
        const char* mRel;
        const char* mResult;
    };
    // A full http URL is taken as it is, a leading slash replaces the base path, and anything else
    // replaces the base's last segment. The scheme check is case-sensitive, so an upper-case
    // scheme is joined as a relative path.
    const Case CASES[] = {
        {"http://a.b/c/d.html", "http://x.y/z", "http://x.y/z"},
        {"http://a.b/c/d.html", "/e", "http://a.b/e"},
        {"http://a.b", "/e", "http://a.b/e"},
        {"http://a.b/c/d.html", "e.html", "http://a.b/c/e.html"},
        {"http://a.b", "e.html", "http://a.b/e.html"},
        {"http://a.b/", "e.html", "http://a.b/e.html"},
        {"http://a.b/c/d.html", "HTTP://x.y/z", "http://a.b/c/HTTP://x.y/z"},
    };
    for (const Case& aCase : CASES)
        EXPECT_EQ(HTTPTransfer::GetAbsURL(aCase.mBase, aCase.mRel), aCase.mResult)
            << aCase.mBase << " + " << aCase.mRel;
}

TEST(HTTPTransferTest, ConnectFailures)
{
    {
        ovratest::RefusingPort aPort;
        HTTPTransfer aTransfer;
        aTransfer.Get("http://127.0.0.1:" + std::to_string(aPort.Port()) + "/");
        EXPECT_EQ(Finish(aTransfer), HTTPTransfer::RESULT_CONNECT_FAIL);
    }
    {
        // The port is not cut to 16 bits: a listener on the cut value is never reached.
        LoopbackServer aServer({"HTTP/1.1 200 OK\r\n\r\n"}, LoopbackServer::CLOSE);
        HTTPTransfer aTransfer;
        aTransfer.Get("http://127.0.0.1:" + std::to_string(aServer.Port() + 65536) + "/");
        EXPECT_EQ(Finish(aTransfer), HTTPTransfer::RESULT_CONNECT_FAIL);
        // The same transfer object is reused: a second Get with port 0 also fails to connect.
        aTransfer.Get("http://127.0.0.1:0/");
        EXPECT_EQ(Finish(aTransfer), HTTPTransfer::RESULT_CONNECT_FAIL);
    }
    {
        std::vector<std::string> aLookedUp;
        // The hook replaces name lookup; returning false leaves the host unresolved.
        platform::net::SetResolver(
            [&aLookedUp](const std::string& theHost, uint32_t*)
            {
                aLookedUp.push_back(theHost);
                return false;
            });
        HTTPTransfer aTransfer;
        aTransfer.Get("http://nowhere.invalid:8080/x");
        EXPECT_EQ(Finish(aTransfer), HTTPTransfer::RESULT_INVALID_ADDR);
        // Reset after Finish, when the worker can no longer call the hook. The host was looked up
        // once, without its port.
        platform::net::SetResolver(nullptr);
        EXPECT_EQ(aLookedUp, std::vector<std::string>{"nowhere.invalid"});
    }
}

TEST(HTTPTransferTest, ResolvedHostIsReached)
{
    LoopbackServer aServer({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}, LoopbackServer::KEEP_OPEN);
    platform::net::SetResolver(
        [](const std::string& theHost, uint32_t* theAddress)
        { return theHost == "shop.test" && platform::net::ParseDottedAddress("127.0.0.1", theAddress); });
    HTTPTransfer aTransfer;
    aTransfer.Get("http://shop.test:" + std::to_string(aServer.Port()) + "/");
    EXPECT_EQ(Finish(aTransfer), 0);
    platform::net::SetResolver(nullptr);
    // The Host header keeps the name, not the resolved address.
    EXPECT_NE(aServer.WaitForRequest().find("\r\nHost: shop.test\r\n"), std::string::npos);
    EXPECT_EQ(aTransfer.GetContent(), "ok");
}

TEST(HTTPTransferTest, AbortWhileThePeerIsSilent)
{
    // An empty response list with KEEP_OPEN leaves the peer silent, so the transfer can only end
    // through Abort.
    LoopbackServer aServer({}, LoopbackServer::KEEP_OPEN);
    HTTPTransfer aTransfer;
    aTransfer.Get(aServer.URL("/"));
    aServer.WaitForRequest();
    EXPECT_EQ(aTransfer.GetResultCode(), HTTPTransfer::RESULT_NOT_COMPLETED);
    EXPECT_EQ(aTransfer.GetContent(), "");
    aTransfer.Abort();
    EXPECT_EQ(Finish(aTransfer), HTTPTransfer::RESULT_ABORTED);
    // Abort closes the connection, and the server sees it close.
    EXPECT_TRUE(aServer.WaitForClientClose());

    // Reset brings the finished transfer back to not started.
    aTransfer.Reset();
    EXPECT_EQ(aTransfer.GetResultCode(), HTTPTransfer::RESULT_NOT_STARTED);
}

TEST(HTTPTransferTest, DestroyingARunningTransferJoinsItsWorker)
{
    LoopbackServer aServer({}, LoopbackServer::KEEP_OPEN);
    auto aTransfer = std::make_unique<HTTPTransfer>();
    aTransfer->Get(aServer.URL("/"));
    aServer.WaitForRequest();
    // Destroying the running transfer must join its worker and close the socket; the server seeing
    // the close shows both happened.
    aTransfer.reset();
    EXPECT_TRUE(aServer.WaitForClientClose());
}

// A new start while one runs ends the old worker first; the new one gets a fresh id.
TEST(HTTPTransferTest, RestartWhileRunning)
{
    LoopbackServer aSilent({}, LoopbackServer::KEEP_OPEN);
    LoopbackServer aServer({"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nnew"}, LoopbackServer::KEEP_OPEN);
    HTTPTransfer aTransfer;
    aTransfer.Get(aSilent.URL("/"));
    aSilent.WaitForRequest();
    int anOldId = aTransfer.GetTransferId();
    // The second Get ends the silent transfer first, which the first server sees as a close.
    aTransfer.Get(aServer.URL("/"));
    EXPECT_TRUE(aSilent.WaitForClientClose());
    // Each start takes a new id greater than the old one.
    EXPECT_GT(aTransfer.GetTransferId(), anOldId);
    EXPECT_EQ(Finish(aTransfer), 0);
    EXPECT_EQ(aTransfer.GetContent(), "new");
}
