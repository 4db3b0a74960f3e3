// IPv4 TCP sockets for the HTTP client: non-blocking, waited on in short slices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform::net
{
constexpr int NO_SOCKET = -1;

// A non-blocking TCP socket, or NO_SOCKET.
int CreateTcpSocket();
void CloseSocket(int theSocket);

// A dotted IPv4 address ("a.b.c.d") in network byte order.
bool ParseDottedAddress(const std::string& theText, uint32_t* theAddress);
// The first IPv4 address the resolver gives for a host name, in network byte order.
bool ResolveHost(const std::string& theHost, uint32_t* theAddress);
// Replaces the resolver (tests); an empty function restores the system's.
typedef std::function<bool(const std::string& theHost, uint32_t* theAddress)> Resolver;
void SetResolver(Resolver theResolver);

enum class ConnectState
{
    CONNECTED,
    IN_PROGRESS,
    FAILED,
};
ConnectState StartConnect(int theSocket, uint32_t theAddress, uint16_t thePort);
// After the socket became writable: whether the pending connect succeeded.
bool ConnectSucceeded(int theSocket);

enum class WaitState
{
    READY,
    TIMED_OUT,
    // The wait failed, or the socket shows an error condition.
    FAILED,
};
WaitState WaitForSocket(int theSocket, bool forRead, bool forWrite, int theMillis);

// A count of bytes, 0 when the call would block (or was interrupted), -1 on an error.
long Send(int theSocket, const void* theData, size_t theSize);
// A count of bytes, 0 when the peer closed, -1 on an error, -2 when nothing is there yet.
constexpr long RECEIVE_WOULD_BLOCK = -2;
long Receive(int theSocket, void* theData, size_t theSize);
} // namespace platform::net
