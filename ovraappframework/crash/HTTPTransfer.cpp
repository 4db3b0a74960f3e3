/*
 * Runs one HTTP/1.0 request per transfer on its own thread. Get, Post and SendRequestString call
 * PrepareTransfer, which resets the object and splits the URL into host, port and path; they then
 * build the request text, and StartTransfer launches GetThreadProc to connect, send and feed the
 * replies into an HTTPResponseParser. The worker publishes body bytes under mContentMutex and the
 * outcome in the atomic mResult, and callers poll GetResultCode or GetContent or block in WaitFor.
 * Polls go through UpdateStatus, which records result changes into the app's demo or, during
 * playback, takes them from it by transfer id with no thread or socket. Abort sets flags the
 * worker checks between 100 ms socket waits.
 */
#include "ovraappframework/crash/HTTPTransfer.h"

#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/crash/HTTPResponseParser.h"
#include "ovraappframework/foundation/Common.h"
#include "platform/net/Socket.h"
#include "platform/win32/Threads.h"

#include <chrono>

namespace Ovra
{
namespace
{
// Shared by every instance, so ids are unique within the process; the demo stream matches results
// to transfers by this id.
std::atomic<int> gNextTransferId{1};

int NewTransferId()
{
    return gNextTransferId.fetch_add(1);
}

constexpr int SOCKET_WAIT_MILLIS = 100;
constexpr int RECEIVE_SIZE = 256;
} // namespace

// mResult starts at RESULT_NOT_STARTED (1) with mLastDemoResult equal to it, so recording writes
// nothing until the result first changes.
HTTPTransfer::HTTPTransfer() : mTransferId(NewTransferId()), mSocket(platform::net::NO_SOCKET), mResult(1)
{
    mLastDemoResult = 1;
}

HTTPTransfer::~HTTPTransfer()
{
    // Abort comes first so the worker leaves within one socket wait; destroying a still-joinable
    // std::thread would call std::terminate.
    Abort();
    JoinWorker();
}

void HTTPTransfer::JoinWorker()
{
    if (mThread.joinable())
        mThread.join();
}

void HTTPTransfer::Get(const std::string& theURL)
{
    mBaseURL.clear();
    mRelURL = theURL;
    GetHelper(theURL);
}

void HTTPTransfer::Get(const std::string& theBaseURL, const std::string& theRelURL)
{
    mBaseURL = theBaseURL;
    mRelURL = theRelURL;
    GetHelper(GetAbsURL(theBaseURL, theRelURL));
}

void HTTPTransfer::Post(const std::string& theURL, const std::string& theParams)
{
    mBaseURL.clear();
    mRelURL = theURL;
    PostHelper(theURL, theParams);
}

void HTTPTransfer::Post(const std::string& theBaseURL, const std::string& theRelURL,
                        const std::string& theParams)
{
    mBaseURL = theBaseURL;
    mRelURL = theRelURL;
    PostHelper(GetAbsURL(theBaseURL, theRelURL), theParams);
}

void HTTPTransfer::SendRequestString(const std::string& theHostURL, const std::string& theRequest)
{
    mBaseURL.clear();
    mRelURL.clear();
    PrepareTransfer(theHostURL);
    mRequest = theRequest;
    StartTransfer();
}

int HTTPTransfer::GetResultCode()
{
    UpdateStatus();
    return mResult;
}

std::string HTTPTransfer::GetContent()
{
    // While the request runs the answer is empty, even though partial content may already sit in
    // mContent.
    if (mResult == RESULT_NOT_COMPLETED)
        return std::string();
    UpdateStatus();
    std::lock_guard<std::mutex> aLock(mContentMutex);
    return mContent;
}

void HTTPTransfer::Abort()
{
    // Only flags are set here: the worker sees mExitNow at its next check and turns mAborted into
    // RESULT_ABORTED at its end.
    mAborted = true;
    mExitNow = true;
}

void HTTPTransfer::Reset()
{
    // A running worker is stopped and waited for, then joined, since assigning a new thread to a
    // joinable std::thread calls std::terminate.
    if (mThreadRunning)
    {
        Abort();
        WaitFor();
    }
    JoinWorker();
    mResult = RESULT_NOT_STARTED;
    mLastDemoResult = RESULT_NOT_STARTED;
    // A fresh id keeps a recorded or replayed entry of the old request from matching the new one.
    mTransferId = NewTransferId();
    {
        std::lock_guard<std::mutex> aLock(mContentMutex);
        mContent.clear();
    }
    mExitNow = false;
    mAborted = false;
    mURL.clear();
    mRequest.clear();
    mPath.clear();
}

void HTTPTransfer::WaitFor()
{
    // Each pass lets UpdateStatus record or replay, then sleeps at most 20 ms, or less if the
    // worker clears the flag and notifies.
    while (mTransferPending)
    {
        UpdateStatus();
        std::unique_lock<std::mutex> aLock(mPendingMutex);
        mPendingChanged.wait_for(aLock, std::chrono::milliseconds(20), [this] { return !mTransferPending; });
    }
}

void HTTPTransfer::UpdateStatus()
{
    OvraAppBase* anApp = gOvraAppBase;
    if (!anApp)
        return;
    Buffer& aDemo = anApp->mDemoBuffer;
    if (anApp->mDemoPlaying)
    {
        // Only a long-header HTTP transfer command is taken here; anything else is left for its
        // own reader.
        if (!anApp->ReadNextDemoCommand(false) || anApp->mDemoIsShortCmd ||
            anApp->mDemoCmdNum != DEMO_HTTP_TRANSFER)
            return;
        int32_t aStart = aDemo.mReadBitPos;
        if (aDemo.ReadLong() != mTransferId)
        {
            // Another transfer's result: it waits for its owner.
            aDemo.mReadBitPos = aStart;
            return;
        }
        int aResult = aDemo.ReadByte();
        std::string aContent = aDemo.ReadString();
        {
            std::lock_guard<std::mutex> aLock(mContentMutex);
            mContent = aContent;
        }
        mResult = aResult;
        mLastDemoResult = aResult;
        // This is set only when the entry belonged to this transfer and was consumed.
        anApp->mDemoNeedsHeader = true;
    }
    else if (anApp->mDemoRecording)
    {
        int aResult = mResult;
        // A result is written only when it differs from the last one written, so repeated polls
        // add nothing: a running request writes NOT_COMPLETED once, then its final code.
        if (aResult == mLastDemoResult)
            return;
        std::string aContent;
        // Content is stored only with a finished result, so a replay never sees partial bytes.
        if (aResult != RESULT_NOT_COMPLETED)
        {
            std::lock_guard<std::mutex> aLock(mContentMutex);
            // The stream's strings hold at most this much.
            aContent = mContent.substr(0, static_cast<size_t>(Buffer::MAX_STRING_LENGTH));
        }
        anApp->WriteDemoLongHeader(DEMO_HTTP_TRANSFER);
        aDemo.WriteLong(mTransferId);
        // Eight bits hold every result code, 0 to 10.
        aDemo.WriteNumBits(aResult, 8);
        aDemo.WriteString(aContent);
        mLastDemoResult = aResult;
    }
}

std::string HTTPTransfer::GetAbsURL(const std::string& theBaseURL, const std::string& theRelURL)
{
    if (theRelURL.compare(0, 7, "http://") == 0)
        return theRelURL;
    if (!theRelURL.empty() && theRelURL[0] == '/')
    {
        size_t aSlash = theBaseURL.find('/', 7);
        if (aSlash == std::string::npos)
            return theBaseURL + theRelURL;
        return theBaseURL.substr(0, aSlash) + theRelURL;
    }
    size_t aLast = theBaseURL.rfind('/');
    if (aLast == std::string::npos || aLast < 7)
        return theBaseURL + "/" + theRelURL;
    return theBaseURL.substr(0, aLast + 1) + theRelURL;
}

void HTTPTransfer::PrepareTransfer(const std::string& theURL)
{
    // Reset stops and joins any earlier request before its fields are reused.
    Reset();
    mTransferId = NewTransferId();
    mURL = theURL;
    mExitNow = false;
    mAborted = false;
    mResult = RESULT_NOT_COMPLETED;
    {
        std::lock_guard<std::mutex> aLock(mContentMutex);
        mContent.clear();
    }
    mContentLength = 0;
    mPort = 80;

    size_t aHostStart = 0;
    size_t aSlashes = mURL.find("//");
    if (aSlashes != std::string::npos)
    {
        aHostStart = aSlashes + 2;
        mProtocol = aSlashes > 0 ? mURL.substr(0, aSlashes - 1) : std::string();
    }
    size_t aPathStart = mURL.find('/', aHostStart);
    // A URL with nothing after the host gets the path "/".
    if (aPathStart == std::string::npos)
    {
        mHost = mURL.substr(aHostStart);
        mPath = "/";
    }
    else
    {
        mHost = mURL.substr(aHostStart, aPathStart - aHostStart);
        mPath = mURL.substr(aPathStart);
    }
    size_t aColon = mHost.find(':');
    if (aColon != std::string::npos)
    {
        // Saturates above the port range so a long number stays out of it.
        int aPort = 0;
        // "h:8080" gives port 8080 and host "h"; "h:99999999" stops at 1000000 and "h:" gives 0,
        // and Connect rejects both.
        for (size_t i = aColon + 1; i < mHost.size() && mHost[i] >= '0' && mHost[i] <= '9'; ++i)
            aPort = std::min(aPort * 10 + (mHost[i] - '0'), 1000000);
        mPort = aPort;
        mHost.resize(aColon);
    }
}

void HTTPTransfer::StartTransfer()
{
    // Pending is set before any thread exists, so WaitFor cannot miss the request. In playback no
    // thread starts and the result arrives only through UpdateStatus.
    mTransferPending = true;
    if (gOvraAppBase && gOvraAppBase->mDemoPlaying)
        return;
    // Set before the thread starts so that a Reset called right after still sees it running.
    mThreadRunning = true;
    mThread = platform::StartThread([this] { GetThreadProc(); });
}

void HTTPTransfer::GetHelper(const std::string& theURL)
{
    PrepareTransfer(theURL);
    // HTTP/1.0 with Connection: close lets the server end the body by closing, which the parser's
    // Close accepts when no length or chunks were given.
    mRequest = "GET " + mPath +
               " HTTP/1.0\r\nUser-Agent: Mozilla/4.0 (compatible; ostrel)\r\nHost: " + mHost +
               "\r\nConnection: close\r\n\r\n";
    StartTransfer();
}

void HTTPTransfer::PostHelper(const std::string& theURL, const std::string& theParams)
{
    PrepareTransfer(theURL);
    // Content-Length counts the bytes of theParams, which follow the blank line unchanged.
    mRequest = "POST " + mPath + " HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
               "User-Agent: Mozilla/4.0 (compatible; ostrel)\r\nHost: " + mHost +
               "\r\nContent-Length: " + StrFormat("%d", static_cast<int>(theParams.size())) +
               "\r\nConnection: close\r\n\r\n" + theParams;
    StartTransfer();
}

void HTTPTransfer::Fail(int theResult)
{
    // A later Fail overwrites an earlier code; GetThreadProc keeps the code that is set unless the
    // transfer was aborted.
    mResult = theResult;
    mExitNow = true;
}

bool HTTPTransfer::WaitForSocket(bool forRead, bool forWrite)
{
    for (;;)
    {
        // Returns true on exit as well as on readiness, so each caller checks mExitNow itself.
        // Each timeout loops after 100 ms, which bounds how late an Abort is noticed.
        if (mExitNow)
            return true;
        switch (platform::net::WaitForSocket(mSocket, forRead, forWrite, SOCKET_WAIT_MILLIS))
        {
        case platform::net::WaitState::READY:
            return true;
        case platform::net::WaitState::FAILED:
            Fail(RESULT_SOCKET_ERROR);
            return false;
        case platform::net::WaitState::TIMED_OUT:
            break;
        }
    }
}

void HTTPTransfer::Connect()
{
    // Catches the empty and saturated ports left by PrepareTransfer.
    if (mPort < 1 || mPort > 65535)
    {
        Fail(RESULT_CONNECT_FAIL);
        return;
    }
    uint32_t anAddress = 0;
    // A dotted IPv4 address is used as is; any other host goes through name resolution.
    if (!platform::net::ParseDottedAddress(mHost, &anAddress) &&
        !platform::net::ResolveHost(mHost, &anAddress))
    {
        Fail(RESULT_INVALID_ADDR);
        return;
    }
    switch (platform::net::StartConnect(mSocket, anAddress, static_cast<uint16_t>(mPort)))
    {
    case platform::net::ConnectState::CONNECTED:
        return;
    case platform::net::ConnectState::FAILED:
        Fail(RESULT_CONNECT_FAIL);
        return;
    case platform::net::ConnectState::IN_PROGRESS:
        // An Abort during the wait sets no connect code here; GetThreadProc sets RESULT_ABORTED
        // instead.
        if (!WaitForSocket(false, true) || (!mExitNow && !platform::net::ConnectSucceeded(mSocket)))
            Fail(RESULT_CONNECT_FAIL);
        return;
    }
}

void HTTPTransfer::SendAndReceive()
{
    while (!mRequest.empty() && !mExitNow)
    {
        // Send may take only part of the request: the sent prefix is erased and the rest is
        // retried, and a count of 0 just loops.
        WaitForSocket(false, true);
        if (mExitNow)
            return;
        long aCount = platform::net::Send(mSocket, mRequest.data(), mRequest.size());
        if (aCount > 0)
            mRequest.erase(0, static_cast<size_t>(aCount));
        else if (aCount < 0)
            Fail(RESULT_DISCONNECTED);
    }

    HTTPResponseParser aParser;
    size_t aPublished = 0;
    char aBytes[RECEIVE_SIZE];
    while (!mExitNow)
    {
        WaitForSocket(true, false);
        if (mExitNow)
            return;
        long aCount = platform::net::Receive(mSocket, aBytes, sizeof(aBytes));
        // With no data yet the loop waits again; any other count of zero or below reaches the
        // parser as the close.
        if (aCount == platform::net::RECEIVE_WOULD_BLOCK)
            continue;
        HTTPResponseParser::State aState =
            aCount > 0 ? aParser.Feed(aBytes, static_cast<size_t>(aCount)) : aParser.Close();
        // Only the new tail is copied, under the lock GetContent takes: 300 bytes of parser
        // content with 256 published appends 44.
        if (aParser.GetContent().size() > aPublished)
        {
            std::lock_guard<std::mutex> aLock(mContentMutex);
            mContent.append(aParser.GetContent(), aPublished, std::string::npos);
            aPublished = aParser.GetContent().size();
        }
        mContentLength = aParser.GetContentLength();
        if (aState == HTTPResponseParser::STATE_FAILED)
            Fail(aParser.GetResult());
        if (aState != HTTPResponseParser::STATE_MORE)
            return;
    }
}

void HTTPTransfer::GetThreadProc()
{
    mSocket = platform::net::CreateTcpSocket();
    if (mSocket == platform::net::NO_SOCKET)
        Fail(RESULT_SOCKET_ERROR);
    if (!mExitNow)
        Connect();
    if (!mExitNow)
        SendAndReceive();

    platform::net::CloseSocket(mSocket);
    mSocket = platform::net::NO_SOCKET;
    // An abort overrides any failure code; otherwise a request that never failed becomes
    // RESULT_DONE.
    if (mAborted)
        Fail(RESULT_ABORTED);
    else if (mResult == RESULT_NOT_COMPLETED)
        mResult = RESULT_DONE;
    // The result is final before the pending flag clears, so a waiter woken below reads the
    // finished code.
    mThreadRunning = false;
    {
        // The flag is cleared under the mutex the waiter's predicate uses, so the notify cannot
        // fall between its check and its wait.
        std::lock_guard<std::mutex> aLock(mPendingMutex);
        mTransferPending = false;
    }
    mPendingChanged.notify_all();
}
} // namespace Ovra
