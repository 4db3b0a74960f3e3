/*
 * Turns raw response bytes into body content, however the bytes are split. Feed appends to one
 * growing buffer, and Parse walks that buffer from mPos: header lines up to the blank line, then
 * the body by chunks, by Content-Length or until Close. While the state is STATE_MORE, the next
 * Feed or Close may still change the outcome. Any other state is final and ignores further input.
 * A failure keeps whatever body was already copied into mContent.
 */
#include "ovraappframework/crash/HTTPResponseParser.h"

#include "ovraappframework/foundation/Common.h"

#include <algorithm>
#include <climits>

namespace Ovra
{
namespace
{
// These match HTTPTransfer's RESULT_NOT_FOUND, RESULT_HTTP_ERROR and RESULT_INCOMPLETE, which
// receive them through GetResult.
constexpr int RESULT_NOT_FOUND = 3;
constexpr int RESULT_BAD_STATUS = 4;
constexpr int RESULT_INCOMPLETE = 10;

bool StartsWithNoCase(const std::string& theText, const char* thePrefix)
{
    // Compares only the prefix's length of theText with case ignored, so "content-length: 5"
    // matches "Content-Length: ".
    size_t aLength = std::char_traits<char>::length(thePrefix);
    return theText.size() >= aLength && Lower(theText.substr(0, aLength)) == Lower(thePrefix);
}

// The leading decimal digits; false when they do not fit an int.
bool LeadingDecimal(const std::string& theText, int64_t* theValue, bool* hasDigits)
{
    // Text with no leading digits still returns true, with value 0 and hasDigits false.
    int64_t aValue = 0;
    size_t i = 0;
    for (; i < theText.size() && theText[i] >= '0' && theText[i] <= '9'; ++i)
    {
        aValue = aValue * 10 + (theText[i] - '0');
        // Checked after every digit, so "2147483648" fails on its last digit while the int64_t can
        // still hold it.
        if (aValue > INT_MAX)
            return false;
    }
    *theValue = aValue;
    *hasDigits = i > 0;
    return true;
}
} // namespace

HTTPResponseParser::State HTTPResponseParser::Feed(const char* theData, size_t theSize)
{
    if (mState != STATE_MORE)
        return mState;
    // Written as a subtraction so the sum cannot wrap; mBuffer grows only here and never past the
    // cap. mBuffer keeps every byte ever fed, so headers and body share the cap.
    if (theSize > MAX_RESPONSE_BYTES - mBuffer.size())
    {
        Fail(RESULT_INCOMPLETE);
        return mState;
    }
    mBuffer.append(theData, theSize);
    Parse();
    return mState;
}

HTTPResponseParser::State HTTPResponseParser::Close()
{
    if (mState != STATE_MORE)
        return mState;
    // Only a body without a length or chunks ends with the connection.
    if (mStatusSeen && mInBody && !mChunked && !mHasLength)
        mState = STATE_DONE;
    else
        Fail(RESULT_INCOMPLETE);
    return mState;
}

void HTTPResponseParser::Fail(int theResult)
{
    mResult = theResult;
    mState = STATE_FAILED;
}

void HTTPResponseParser::Parse()
{
    // Each pass handles one header line or one slice of body; a step that needs more bytes returns
    // and waits for the next Feed.
    while (mState == STATE_MORE)
    {
        if (!mInBody)
        {
            if (!ParseHeaderLine())
                return;
            continue;
        }
        if (mChunked)
        {
            if (!ParseChunked())
                return;
            continue;
        }
        if (mHasLength)
        {
            // Takes what is buffered, up to what the length still allows; bytes past the length
            // stay unread in mBuffer.
            int64_t aCount = std::min<int64_t>(mLengthLeft, static_cast<int64_t>(mBuffer.size() - mPos));
            mContent.append(mBuffer, mPos, static_cast<size_t>(aCount));
            mPos += static_cast<size_t>(aCount);
            mLengthLeft -= aCount;
            if (mLengthLeft == 0)
                mState = STATE_DONE;
            return;
        }
        // With no length and no chunks, everything is body until Close.
        mContent.append(mBuffer, mPos, std::string::npos);
        mPos = mBuffer.size();
        return;
    }
}

bool HTTPResponseParser::ParseHeaderLine()
{
    size_t anEnd = mBuffer.find("\r\n", mPos);
    if (anEnd == std::string::npos)
        return false;
    std::string aLine = mBuffer.substr(mPos, anEnd - mPos);
    // Skips the CRLF so the next search starts on the following line.
    mPos = anEnd + 2;
    HeaderLine(aLine);
    return true;
}

void HTTPResponseParser::HeaderLine(const std::string& theLine)
{
    // Any line starting this way counts as the status line. The code sits at offsets 9 to 11, so
    // "HTTP/1.1 200 OK" gives "200"; a line too short for it fails as a bad status.
    if (theLine.compare(0, 7, "HTTP/1.") == 0)
    {
        mStatusSeen = true;
        std::string aCode = theLine.size() > 9 ? theLine.substr(9, 3) : std::string();
        if (aCode == "404")
            Fail(RESULT_NOT_FOUND);
        else if (aCode != "200")
            Fail(RESULT_BAD_STATUS);
        return;
    }
    if (StartsWithNoCase(theLine, "Transfer-Encoding: "))
    {
        // Any value other than identity, case ignored, turns on chunk reading; "chunked" is one
        // such value.
        if (Lower(theLine.substr(19)) != "identity")
            mChunked = true;
        return;
    }
    if (StartsWithNoCase(theLine, "Content-Length: "))
    {
        int64_t aValue = 0;
        bool hasDigits = false;
        // A value beyond INT_MAX fails the response. A value with no digits leaves mHasLength
        // false, so the body then runs to Close.
        if (!LeadingDecimal(theLine.substr(16), &aValue, &hasDigits))
        {
            Fail(RESULT_INCOMPLETE);
            return;
        }
        mContentLength = static_cast<int>(aValue);
        mLengthLeft = aValue;
        mHasLength = hasDigits;
        return;
    }
    if (theLine.empty())
    {
        // The blank line ends the headers. With Content-Length 0 the response is complete at once,
        // since no body byte will arrive to finish it in Parse.
        mInBody = true;
        if (!mStatusSeen)
            Fail(RESULT_INCOMPLETE);
        else if (!mChunked && mHasLength && mLengthLeft == 0)
            mState = STATE_DONE;
    }
}

bool HTTPResponseParser::ParseChunked()
{
    // The two bytes after each chunk's data are passed over without being read.
    if (mSkipLeft > 0)
    {
        size_t aSkip = std::min(mSkipLeft, mBuffer.size() - mPos);
        mPos += aSkip;
        mSkipLeft -= aSkip;
        return mSkipLeft == 0;
    }
    if (!mInChunk)
    {
        size_t anEnd = mBuffer.find("\r\n", mPos);
        if (anEnd == std::string::npos)
            return false;
        std::string aSizeText = mBuffer.substr(mPos, anEnd - mPos);
        size_t anExtension = aSizeText.find(';');
        if (anExtension != std::string::npos)
            aSizeText.resize(anExtension);
        aSizeText = Trim(aSizeText);
        // Leading zeros do not count toward the eight-digit limit: "0000001A" has two digits and
        // gives 26.
        size_t aFirst = aSizeText.find_first_not_of('0');
        size_t aDigits = aFirst == std::string::npos ? 0 : aSizeText.size() - aFirst;
        int aSize = 0;
        if (aSizeText.empty() || !StringToInt("0x" + aSizeText, &aSize) || aDigits > 8 || aSize < 0)
        {
            Fail(RESULT_INCOMPLETE);
            return false;
        }
        mPos = anEnd + 2;
        // The zero-size chunk ends the body; any trailer lines after it are not read.
        if (aSize == 0)
        {
            mState = STATE_DONE;
            return false;
        }
        mInChunk = true;
        mChunkLeft = aSize;
    }
    int64_t aCount = std::min<int64_t>(mChunkLeft, static_cast<int64_t>(mBuffer.size() - mPos));
    // The count is zero when the chunk's data has not arrived yet, and the loop then waits for
    // more.
    if (aCount <= 0)
        return false;
    mContent.append(mBuffer, mPos, static_cast<size_t>(aCount));
    mPos += static_cast<size_t>(aCount);
    mChunkLeft -= aCount;
    if (mChunkLeft == 0)
    {
        // With the chunk finished, the next call skips its CRLF before reading the next size line.
        mInChunk = false;
        mSkipLeft = 2;
    }
    return true;
}
} // namespace Ovra
