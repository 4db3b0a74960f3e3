/*
 * Checks how HTTP transfers are recorded into the app's demo stream and replayed from it. While
 * recording, a transfer writes one entry when it starts and another when its result changes. Each
 * entry carries the update-count delta, the transfer id, the code and the content. During playback
 * a transfer never connects: it waits until the stream's entry for its own id comes due and takes
 * its code and content from that entry. The Listener shows whether any connection attempt was
 * made.
 */
#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/crash/HTTPTransfer.h"
#include "tests/ovraappframework/app/DemoStream.h"
#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using Ovra::HTTPTransfer;
using ovratest::LoopbackServer;

namespace
{
// A transfer result as the stream holds it: header, id, result, body.
void WriteResult(Ovra::Buffer& theBuffer, int theDelta, int theId, int theResult,
                 const std::string& theContent)
{
    // The header is a 4-bit update delta, one zero bit and a 5-bit record kind, 10 bits in all.
    // The id, the 8-bit code and the content follow.
    theBuffer.WriteNumBits(theDelta, 4);
    theBuffer.WriteNumBits(0, 1);
    theBuffer.WriteNumBits(Ovra::DEMO_HTTP_TRANSFER, 5);
    theBuffer.WriteLong(theId);
    theBuffer.WriteNumBits(theResult, 8);
    theBuffer.WriteString(theContent);
}

// Copies the bytes only; callers compare the bit length separately, since equal bytes alone need
// not mean equal bit lengths.
std::vector<uint8_t> Bytes(const Ovra::Buffer& theBuffer)
{
    const uint8_t* aData = theBuffer.GetDataPtr();
    return std::vector<uint8_t>(aData, aData + theBuffer.GetDataLen());
}

// A listener nobody accepts on: a connection attempt would wait in its queue.
class Listener
{
public:
    Listener()
    {
        // Non-blocking, so the accept in WasReached returns at once when nothing is queued.
        mSocket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in anAddr{};
        anAddr.sin_family = AF_INET;
        // The zeroed port lets the system choose one, which getsockname then reads back.
        anAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t aLength = sizeof(anAddr);
        EXPECT_EQ(bind(mSocket, reinterpret_cast<sockaddr*>(&anAddr), sizeof(anAddr)), 0);
        // A backlog of 4 lets a connection wait in the queue without ever being accepted.
        EXPECT_EQ(listen(mSocket, 4), 0);
        getsockname(mSocket, reinterpret_cast<sockaddr*>(&anAddr), &aLength);
        mPort = ntohs(anAddr.sin_port);
    }
    ~Listener() { close(mSocket); }
    std::string URL() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/"; }
    bool WasReached() const
    {
        int aConnection = accept(mSocket, nullptr, nullptr);
        if (aConnection < 0)
            return false;
        close(aConnection);
        return true;
    }

private:
    int mSocket = -1;
    int mPort = 0;
};
} // namespace

TEST(HTTPTransferDemoTest, RecordsTheStartAndTheFinalResult)
{
    Ovra::OvraAppBase anApp;
    ovratest::StartRecording(anApp);
    // The true flag and the later Release hold the response back, so the first checks see the
    // transfer still running.
    LoopbackServer aServer({"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"}, LoopbackServer::KEEP_OPEN,
                           true);
    HTTPTransfer aTransfer;
    aTransfer.Get(aServer.URL("/"));
    EXPECT_EQ(aTransfer.GetResultCode(), HTTPTransfer::RESULT_NOT_COMPLETED);
    // Moving the update count alone records nothing while the code stays the same.
    anApp.mUpdateCount = 3;
    EXPECT_EQ(aTransfer.GetResultCode(), HTTPTransfer::RESULT_NOT_COMPLETED); // no change, nothing written
    aServer.Release();
    aTransfer.WaitFor();
    EXPECT_EQ(aTransfer.GetResultCode(), HTTPTransfer::RESULT_DONE);

    Ovra::Buffer anExpected;
    // The start entry: delta 0, code 2, no content.
    WriteResult(anExpected, 0, aTransfer.GetTransferId(), 2, "");
    // The final entry carries delta 3, because the result arrived after the update count moved
    // from 0 to 3.
    WriteResult(anExpected, 3, aTransfer.GetTransferId(), 0, "hello");
    EXPECT_EQ(Bytes(anApp.mDemoBuffer), Bytes(anExpected));
    EXPECT_EQ(anApp.mDemoBuffer.GetDataLenBits(), anExpected.GetDataLenBits());
}

TEST(HTTPTransferDemoTest, PlaybackWaitsForItsOwnResultWithoutConnecting)
{
    Ovra::OvraAppBase anApp;
    ovratest::PlayRecording(anApp);
    Listener aListener;
    {
        HTTPTransfer aTransfer;
        aTransfer.Get(aListener.URL());
        // A playback entry for this transfer with delta 2, so it comes due at update 2.
        WriteResult(anApp.mDemoBuffer, 2, aTransfer.GetTransferId(), 0, "played");
        for (int anUpdate = 0; anUpdate < 2; ++anUpdate)
        {
            anApp.mUpdateCount = anUpdate;
            EXPECT_EQ(aTransfer.GetResultCode(), HTTPTransfer::RESULT_NOT_COMPLETED);
            EXPECT_EQ(aTransfer.GetContent(), "");
        }
        anApp.mUpdateCount = 2;
        EXPECT_EQ(aTransfer.GetResultCode(), HTTPTransfer::RESULT_DONE);
        EXPECT_EQ(aTransfer.GetContent(), "played");
        // Taking the entry leaves the stream ready for the next header, with the read position at
        // its end.
        EXPECT_TRUE(anApp.mDemoNeedsHeader);
        EXPECT_EQ(anApp.mDemoBuffer.mReadBitPos, anApp.mDemoBuffer.GetDataLenBits());
    }
    // The inner block ends the transfer first, so any connection it made would already be waiting
    // in the queue.
    EXPECT_FALSE(aListener.WasReached());
}

TEST(HTTPTransferDemoTest, AnotherTransfersResultWaitsForIt)
{
    Ovra::OvraAppBase anApp;
    ovratest::PlayRecording(anApp);
    Listener aListener;
    HTTPTransfer aFirst;
    HTTPTransfer aSecond;
    aFirst.Get(aListener.URL());
    aSecond.Get(aListener.URL());
    WriteResult(anApp.mDemoBuffer, 0, aSecond.GetTransferId(), 4, "");
    // This is the read position just past the 10-bit header, before the id.
    int32_t aBodyStart = 4 + 1 + 5;

    // The first transfer reads the header, finds the second transfer's id and leaves the rest of
    // the entry unread.
    EXPECT_EQ(aFirst.GetResultCode(), HTTPTransfer::RESULT_NOT_COMPLETED);
    EXPECT_FALSE(anApp.mDemoNeedsHeader);
    EXPECT_EQ(anApp.mDemoBuffer.mReadBitPos, aBodyStart);
    EXPECT_EQ(aFirst.GetResultCode(), HTTPTransfer::RESULT_NOT_COMPLETED);

    // Code 4 in the entry is reported as RESULT_HTTP_ERROR, and taking the entry clears the
    // pending header.
    EXPECT_EQ(aSecond.GetResultCode(), HTTPTransfer::RESULT_HTTP_ERROR);
    EXPECT_TRUE(anApp.mDemoNeedsHeader);
    EXPECT_EQ(aFirst.GetResultCode(), HTTPTransfer::RESULT_NOT_COMPLETED);
    EXPECT_FALSE(aListener.WasReached());
}
