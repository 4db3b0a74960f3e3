/*
 * Provides a one-connection HTTP peer that runs on its own thread, and a port that is bound but
 * never listens. Run accepts one client, reads until RequestComplete says the request is whole,
 * and publishes it. It then waits while held, sends the pieces, and drains until the client
 * closes. The public waits block on mChanged until Run sets a flag or the destructor sets
 * mStopping, and every shared flag changes under mMutex.
 */
#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace ovratest
{
namespace
{
int BindLoopback(int* thePort)
{
    int aSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (aSocket < 0)
        throw std::runtime_error("socket");
    sockaddr_in anAddr{};
    anAddr.sin_family = AF_INET;
    anAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a port, and getsockname then reads the chosen one back.
    anAddr.sin_port = 0;
    socklen_t aLength = sizeof(anAddr);
    if (bind(aSocket, reinterpret_cast<sockaddr*>(&anAddr), sizeof(anAddr)) != 0 ||
        getsockname(aSocket, reinterpret_cast<sockaddr*>(&anAddr), &aLength) != 0)
        throw std::runtime_error("bind");
    *thePort = ntohs(anAddr.sin_port);
    return aSocket;
}

// The request is whole once its headers ended and its Content-Length body arrived.
bool RequestComplete(const std::string& theRequest)
{
    size_t anEnd = theRequest.find("\r\n\r\n");
    if (anEnd == std::string::npos)
        return false;
    std::string aHeaders = theRequest.substr(0, anEnd);
    std::transform(aHeaders.begin(), aHeaders.end(), aHeaders.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    size_t aLength = 0;
    // Headers were lowercased, so any case matches, and 18 is the length of the pattern. With no
    // such header the body is empty. Headers ending at offset 100 with a length of 5 need 109
    // bytes in all.
    size_t aField = aHeaders.find("\r\ncontent-length: ");
    if (aField != std::string::npos)
        aLength = std::strtoul(aHeaders.c_str() + aField + 18, nullptr, 10);
    return theRequest.size() >= anEnd + 4 + aLength;
}
} // namespace

LoopbackServer::LoopbackServer(std::vector<std::string> thePieces, Ending theEnding, bool isHeld)
    : mPieces(std::move(thePieces)), mEnding(theEnding), mHeld(isHeld)
{
    mListen = BindLoopback(&mPort);
    if (listen(mListen, 4) != 0)
        throw std::runtime_error("listen");
    // The thread starts last, after mListen and mPort are set.
    mThread = std::thread([this] { Run(); });
}

LoopbackServer::~LoopbackServer()
{
    {
        std::lock_guard<std::mutex> aLock(mMutex);
        mStopping = true;
        // Wakes a blocked accept or receive.
        shutdown(mListen, SHUT_RDWR);
        if (mConnection >= 0)
            shutdown(mConnection, SHUT_RDWR);
    }
    mChanged.notify_all();
    // Descriptors are closed only after the join, so Run never uses one that has been closed.
    mThread.join();
    if (mConnection >= 0)
        close(mConnection);
    close(mListen);
}

std::string LoopbackServer::URL(const std::string& thePath) const
{
    return "http://127.0.0.1:" + std::to_string(mPort) + thePath;
}

std::string LoopbackServer::WaitForRequest()
{
    std::unique_lock<std::mutex> aLock(mMutex);
    mChanged.wait(aLock, [this] { return mHaveRequest || mStopping; });
    // The request is empty if the server stopped before any request arrived.
    return mRequest;
}

void LoopbackServer::Release()
{
    {
        std::lock_guard<std::mutex> aLock(mMutex);
        mHeld = false;
    }
    mChanged.notify_all();
}

bool LoopbackServer::WaitForClientClose()
{
    std::unique_lock<std::mutex> aLock(mMutex);
    mChanged.wait(aLock, [this] { return mClientClosed || mStopping; });
    return mClientClosed;
}

void LoopbackServer::Run()
{
    int aConnection = accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC);
    {
        std::lock_guard<std::mutex> aLock(mMutex);
        // On a failed accept or a stop, mStopping is set and waiters are woken, so none of them
        // blocks.
        if (aConnection < 0 || mStopping)
        {
            if (aConnection >= 0)
                close(aConnection);
            mStopping = true;
            mChanged.notify_all();
            return;
        }
        mConnection = aConnection;
    }
    std::string aRequest;
    char aBytes[4096];
    bool isClosed = false;
    while (!RequestComplete(aRequest))
    {
        ssize_t aCount = recv(aConnection, aBytes, sizeof(aBytes), 0);
        if (aCount <= 0)
        {
            // A client that closes or errors mid-request still has its partial request published,
            // and nothing is sent back.
            isClosed = true;
            break;
        }
        aRequest.append(aBytes, static_cast<size_t>(aCount));
    }
    {
        std::lock_guard<std::mutex> aLock(mMutex);
        mRequest = aRequest;
        mHaveRequest = true;
    }
    mChanged.notify_all();
    {
        std::unique_lock<std::mutex> aLock(mMutex);
        mChanged.wait(aLock, [this] { return !mHeld || mStopping; });
    }
    if (!isClosed)
    {
        for (const std::string& aPiece : mPieces)
            if (send(aConnection, aPiece.data(), aPiece.size(), MSG_NOSIGNAL) < 0)
                break;
        if (mEnding == CLOSE)
        {
            // Half-close: the client reads end of file but can still send.
            shutdown(aConnection, SHUT_WR);
        }
        // Reads until the client closes (or the server stops).
        while (recv(aConnection, aBytes, sizeof(aBytes), 0) > 0)
        {
        }
    }
    std::lock_guard<std::mutex> aLock(mMutex);
    // The destructor's shutdown also ends the drain, and this keeps that from counting as a client
    // close.
    mClientClosed = !mStopping;
    mChanged.notify_all();
}

RefusingPort::RefusingPort()
{
    // The socket never listens, so connections to mPort are refused.
    mSocket = BindLoopback(&mPort);
}

RefusingPort::~RefusingPort()
{
    close(mSocket);
}
} // namespace ovratest
