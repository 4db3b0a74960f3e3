// Reads an HTTP response as its bytes arrive, in any pieces: the status line, the headers
// that shape the body, then a body sized by Content-Length, by chunks or by the close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Ovra
{
class HTTPResponseParser
{
public:
    enum State
    {
        STATE_MORE,   // wants more bytes
        STATE_DONE,   // the body is complete
        STATE_FAILED, // ended with GetResult's code
    };

    // The most a response may take, headers and body together.
    static constexpr size_t MAX_RESPONSE_BYTES = 16 * 1024 * 1024;

    // Appends received bytes and reads as far as they go.
    State Feed(const char* theData, size_t theSize);
    // The peer closed the connection.
    State Close();

    State GetState() const { return mState; }
    // 0 when done; 3 (404), 4 (another status than 200) or 10 (cut short, malformed, too
    // large) when failed.
    int GetResult() const { return mResult; }
    const std::string& GetContent() const { return mContent; }
    // The last Content-Length value read, 0 when there was none.
    int GetContentLength() const { return mContentLength; }

private:
    void Parse();
    bool ParseHeaderLine();
    void HeaderLine(const std::string& theLine);
    bool ParseChunked();
    void Fail(int theResult);

    std::string mBuffer;
    size_t mPos = 0;
    std::string mContent;
    State mState = STATE_MORE;
    int mResult = 0;
    bool mStatusSeen = false;
    bool mInBody = false;
    bool mChunked = false;
    bool mHasLength = false;
    int64_t mLengthLeft = 0;
    int mContentLength = 0;
    bool mInChunk = false;
    int64_t mChunkLeft = 0;
    // Bytes of a chunk's line end still to skip.
    size_t mSkipLeft = 0;
};
} // namespace Ovra
