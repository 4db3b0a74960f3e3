// Responses shared by the parser and the transfer tests: the bytes a peer sends, whether it
// then closes, and the result code and content the transfer ends with.
#pragma once

#include <string>
#include <vector>

namespace ovratest
{
// One peer response. mCloses says whether the peer closes after sending; mResult and mContent are
// the code and body the finished transfer must report.
struct ResponseCase
{
    const char* mName;
    std::string mBytes;
    bool mCloses;
    int mResult;
    std::string mContent;
};

// Chunk sizes 3 and 2, then the zero-size last chunk, give the body abcde.
inline const std::string CHUNKS = "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n";

// Builds a new vector on each call, so each test iterates its own copy.
inline std::vector<ResponseCase> ResponseCases()
{
    const std::string OK = "HTTP/1.1 200 OK\r\n";
    // Non-200 statuses read no body: 404 ends with 3 and 302 with 4. Bodies cut short keep what
    // arrived and end with 10, and any transfer encoding other than identity is read as chunked.
    return {
        {"length kept open", OK + "Content-Length: 5\r\n\r\nhello", false, 0, "hello"},
        {"length zero kept open", OK + "Content-Length: 0\r\n\r\n", false, 0, ""},
        {"not found reads no body", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nabc", false, 3, ""},
        {"redirect reads no body", "HTTP/1.1 302 Found\r\nContent-Length: 3\r\n\r\nabc", false, 4, ""},
        {"chunks", OK + "Transfer-Encoding: chunked\r\n\r\n" + CHUNKS, false, 0, "abcde"},
        {"chunk extension", OK + "Transfer-Encoding: chunked\r\n\r\n3;x=y\r\nabc\r\n2\r\nde\r\n0\r\n\r\n",
         false, 0, "abcde"},
        {"gzip is chunked", OK + "Transfer-Encoding: gzip\r\n\r\n" + CHUNKS, false, 0, "abcde"},
        {"identity is not chunked", OK + "Transfer-Encoding: identity\r\n\r\n3\r\nabc", true, 0, "3\r\nabc"},
        {"lower-case names", OK + "transfer-encoding: CHUNKED\r\n\r\n" + CHUNKS, false, 0, "abcde"},
        {"lower-case length", OK + "content-length: 2\r\n\r\nhi", false, 0, "hi"},
        {"no length reads to close", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\nto the end", true, 0, "to the end"},
        {"body cut short", OK + "Content-Length: 10\r\n\r\nabc", true, 10, "abc"},
        {"last chunk missing", OK + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", true, 10, "abc"},
        {"bad chunk size", OK + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\nzz\r\n", false, 10, "abc"},
        {"no status line", "", true, 10, ""},
        {"headers cut short", OK + "Content-Length: 3\r\n", true, 10, ""},
        {"oversize length", OK + "Content-Length: 99999999999\r\n\r\nabc", false, 10, ""},
        {"oversize chunk", OK + "Transfer-Encoding: chunked\r\n\r\n100000000\r\nabc", false, 10, ""},
    };
}
} // namespace ovratest
