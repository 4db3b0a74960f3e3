/*
 * Wraps POSIX calls for non-blocking IPv4 TCP: socket creation, name resolution, connect,
 * poll-based waiting, and send and receive. Each errno outcome maps to the enums and return codes
 * the header declares; EINTR is retried or counted as a timeout. Name lookups go through a
 * replaceable resolver held under a mutex, and use getaddrinfo when none is set.
 */
#include "platform/net/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace platform::net
{
namespace
{
// Guards gResolver, because SetResolver may replace it while another thread resolves.
std::mutex gResolverMutex;
Resolver gResolver;

bool SystemResolve(const std::string& theHost, uint32_t* theAddress)
{
    addrinfo aHints{};
    aHints.ai_family = AF_INET;
    aHints.ai_socktype = SOCK_STREAM;
    addrinfo* aList = nullptr;
    if (getaddrinfo(theHost.c_str(), nullptr, &aHints, &aList) != 0 || !aList)
        return false;
    bool isFound = false;
    // Only IPv4 stream results are requested, and the first IPv4 entry in the list wins.
    for (addrinfo* anInfo = aList; anInfo; anInfo = anInfo->ai_next)
    {
        if (anInfo->ai_family == AF_INET && anInfo->ai_addr)
        {
            *theAddress = reinterpret_cast<const sockaddr_in*>(anInfo->ai_addr)->sin_addr.s_addr;
            isFound = true;
            break;
        }
    }
    freeaddrinfo(aList);
    return isFound;
}
} // namespace

int CreateTcpSocket()
{
    // The socket is non-blocking from creation, so connect and the data calls return at once;
    // close-on-exec keeps it out of child processes.
    int aSocket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    return aSocket < 0 ? NO_SOCKET : aSocket;
}

void CloseSocket(int theSocket)
{
    if (theSocket != NO_SOCKET)
        close(theSocket);
}

bool ParseDottedAddress(const std::string& theText, uint32_t* theAddress)
{
    in_addr anAddr{};
    if (inet_pton(AF_INET, theText.c_str(), &anAddr) != 1)
        return false;
    *theAddress = anAddr.s_addr;
    return true;
}

bool ResolveHost(const std::string& theHost, uint32_t* theAddress)
{
    Resolver aResolver;
    {
        std::lock_guard<std::mutex> aLock(gResolverMutex);
        // The resolver is copied under the lock and called outside it, so a slow lookup holds no
        // mutex and a concurrent SetResolver cannot swap it mid-call.
        aResolver = gResolver;
    }
    return aResolver ? aResolver(theHost, theAddress) : SystemResolve(theHost, theAddress);
}

void SetResolver(Resolver theResolver)
{
    std::lock_guard<std::mutex> aLock(gResolverMutex);
    gResolver = std::move(theResolver);
}

ConnectState StartConnect(int theSocket, uint32_t theAddress, uint16_t thePort)
{
    sockaddr_in anAddr{};
    anAddr.sin_family = AF_INET;
    anAddr.sin_addr.s_addr = theAddress;
    anAddr.sin_port = htons(thePort);
    for (;;)
    {
        if (connect(theSocket, reinterpret_cast<const sockaddr*>(&anAddr), sizeof(anAddr)) == 0)
            return ConnectState::CONNECTED;
        if (errno == EINTR)
            continue;
        // A connect still under way answers IN_PROGRESS; the caller waits for writability with
        // WaitForSocket and then asks ConnectSucceeded.
        return (errno == EINPROGRESS || errno == EAGAIN) ? ConnectState::IN_PROGRESS : ConnectState::FAILED;
    }
}

bool ConnectSucceeded(int theSocket)
{
    int anError = 0;
    socklen_t aLength = sizeof(anError);
    // SO_ERROR holds the outcome of the pending connect; 0 means it succeeded.
    return getsockopt(theSocket, SOL_SOCKET, SO_ERROR, &anError, &aLength) == 0 && anError == 0;
}

WaitState WaitForSocket(int theSocket, bool forRead, bool forWrite, int theMillis)
{
    pollfd aPoll{};
    aPoll.fd = theSocket;
    aPoll.events = static_cast<short>((forRead ? POLLIN : 0) | (forWrite ? POLLOUT : 0));
    int aCount = poll(&aPoll, 1, theMillis);
    if (aCount < 0)
        return errno == EINTR ? WaitState::TIMED_OUT : WaitState::FAILED;
    if (aCount == 0)
        return WaitState::TIMED_OUT;
    // A hang-up alone is no error: the receive that follows reads the close.
    if (aPoll.revents & (POLLERR | POLLNVAL))
        return WaitState::FAILED;
    if (aPoll.revents & (POLLIN | POLLOUT | POLLHUP))
        return WaitState::READY;
    return WaitState::TIMED_OUT;
}

long Send(int theSocket, const void* theData, size_t theSize)
{
    // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising SIGPIPE.
    ssize_t aCount = send(theSocket, theData, theSize, MSG_NOSIGNAL);
    if (aCount >= 0)
        return static_cast<long>(aCount);
    return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
}

long Receive(int theSocket, void* theData, size_t theSize)
{
    for (;;)
    {
        ssize_t aCount = recv(theSocket, theData, theSize, 0);
        if (aCount >= 0)
            return static_cast<long>(aCount);
        if (errno == EINTR)
            continue;
        // Would-block gets its own code because 0 is how recv reports that the peer closed.
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? RECEIVE_WOULD_BLOCK : -1;
    }
}
} // namespace platform::net
