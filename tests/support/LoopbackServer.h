// A one-connection HTTP peer on 127.0.0.1 for the transfer tests: it records the request,
// then sends scripted bytes and closes, keeps the connection open, or stays silent.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ovratest
{
class LoopbackServer
{
public:
    enum Ending
    {
        CLOSE,     // closes after the last piece
        KEEP_OPEN, // keeps the connection until the server goes
    };

    // The pieces go out one by one once the whole request has arrived; with isHeld only
    // after Release as well.
    LoopbackServer(std::vector<std::string> thePieces, Ending theEnding, bool isHeld = false);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return mPort; }
    std::string URL(const std::string& thePath) const;
    // Waits for the whole request (headers and a Content-Length body) and answers it.
    std::string WaitForRequest();
    // Lets a held server answer.
    void Release();
    // Waits until the client closed its end; true when it did.
    bool WaitForClientClose();

private:
    void Run();

    std::vector<std::string> mPieces;
    Ending mEnding;
    int mListen = -1;
    int mConnection = -1;
    int mPort = 0;
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mHeld = false;
    bool mHaveRequest = false;
    bool mClientClosed = false;
    bool mStopping = false;
    std::string mRequest;
    std::thread mThread;
};

// A TCP port on 127.0.0.1 that refuses connections: bound, never listening.
class RefusingPort
{
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int Port() const { return mPort; }

private:
    int mSocket = -1;
    int mPort = 0;
};
} // namespace ovratest
