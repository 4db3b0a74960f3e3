// One HTTP request at a time over TCP to an IPv4 host, on a worker thread; the caller polls
// a result code. Demo-aware: results are recorded, and replayed without any connection.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace Ovra
{
class HTTPTransfer
{
public:
    enum Result
    {
        RESULT_DONE = 0,
        RESULT_NOT_STARTED = 1,
        RESULT_NOT_COMPLETED = 2,
        RESULT_NOT_FOUND = 3,
        RESULT_HTTP_ERROR = 4,
        RESULT_ABORTED = 5,
        RESULT_SOCKET_ERROR = 6,
        RESULT_INVALID_ADDR = 7,
        RESULT_CONNECT_FAIL = 8,
        RESULT_DISCONNECTED = 9,
        // The response ended early, was malformed or too large; what arrived stays.
        RESULT_INCOMPLETE = 10,
    };

    HTTPTransfer();
    virtual ~HTTPTransfer();
    HTTPTransfer(const HTTPTransfer&) = delete;
    HTTPTransfer& operator=(const HTTPTransfer&) = delete;

    void Get(const std::string& theURL);
    void Get(const std::string& theBaseURL, const std::string& theRelURL);
    // theParams is the form body, already URL-encoded.
    void Post(const std::string& theURL, const std::string& theParams);
    void Post(const std::string& theBaseURL, const std::string& theRelURL, const std::string& theParams);
    // Sends theRequest byte for byte to the host (and port) of theHostURL.
    void SendRequestString(const std::string& theHostURL, const std::string& theRequest);

    int GetResultCode();
    std::string GetContent();
    void Abort();
    void Reset();
    void WaitFor();
    void UpdateStatus();

    static std::string GetAbsURL(const std::string& theBaseURL, const std::string& theRelURL);

    int GetTransferId() const { return mTransferId; }
    const std::string& GetHost() const { return mHost; }
    int GetPort() const { return mPort; }
    const std::string& GetPath() const { return mPath; }
    const std::string& GetProtocol() const { return mProtocol; }
    int GetContentLength() const { return mContentLength.load(); }

protected:
    void PrepareTransfer(const std::string& theURL);
    void StartTransfer();
    void GetHelper(const std::string& theURL);
    void PostHelper(const std::string& theURL, const std::string& theParams);
    void GetThreadProc();
    bool WaitForSocket(bool forRead, bool forWrite);
    void Fail(int theResult);
    void Connect();
    void SendAndReceive();
    void JoinWorker();

    int mTransferId;
    int mSocket;
    std::string mRequest;
    std::string mBaseURL;
    std::string mRelURL;
    std::string mURL;
    std::string mProtocol;
    std::string mHost;
    int mPort = 80;
    std::string mPath;
    std::atomic<int> mContentLength{0};
    std::mutex mContentMutex;
    std::string mContent;
    std::atomic<bool> mTransferPending{false};
    std::atomic<bool> mThreadRunning{false};
    std::atomic<bool> mExitNow{false};
    std::atomic<bool> mAborted{false};
    std::atomic<int> mResult;
    int mLastDemoResult;

    std::thread mThread;
    std::mutex mPendingMutex;
    std::condition_variable mPendingChanged;
};
} // namespace Ovra
