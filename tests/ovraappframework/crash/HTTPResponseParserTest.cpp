/*
 * Tests the incremental HTTP response parser. Each shared response case is parsed whole and in
 * every two-piece split, and a chunked body is fed byte by byte. A body without a length is capped
 * at MAX_RESPONSE_BYTES, and a repeated Content-Length keeps its last value. The Parse helper
 * feeds the pieces in order, calls Close when the peer hangs up, then reads the state, result code
 * and content.
 */
#include "ovraappframework/crash/HTTPResponseParser.h"
#include "tests/ovraappframework/crash/HTTPResponses.h"

#include <gtest/gtest.h>

using Ovra::HTTPResponseParser;

namespace
{
struct Outcome
{
    HTTPResponseParser::State mState;
    int mResult;
    std::string mContent;
};

// theCloses mirrors a peer that closes after sending; without it, only the response's own framing
// can end the parse.
Outcome Parse(const std::vector<std::string>& thePieces, bool theCloses)
{
    HTTPResponseParser aParser;
    for (const std::string& aPiece : thePieces)
        aParser.Feed(aPiece.data(), aPiece.size());
    if (theCloses)
        aParser.Close();
    return {aParser.GetState(), aParser.GetResult(), aParser.GetContent()};
}
} // namespace

// However the bytes are cut, the outcome is the same: whole, and every two-piece split.
TEST(HTTPResponseParserTest, EverySplitGivesTheSameOutcome)
{
    for (const ovratest::ResponseCase& aCase : ovratest::ResponseCases())
    {
        SCOPED_TRACE(aCase.mName);
        Outcome aWhole = Parse({aCase.mBytes}, aCase.mCloses);
        // Once all bytes and any close are in, every case must have settled on done or failed.
        EXPECT_NE(aWhole.mState, HTTPResponseParser::STATE_MORE);
        EXPECT_EQ(aWhole.mResult, aCase.mResult);
        EXPECT_EQ(aWhole.mContent, aCase.mContent);
        // aCut runs up to the size inclusive, so an empty first piece and an empty second piece
        // are both tried.
        for (size_t aCut = 0; aCut <= aCase.mBytes.size(); ++aCut)
        {
            Outcome aSplit = Parse({aCase.mBytes.substr(0, aCut), aCase.mBytes.substr(aCut)}, aCase.mCloses);
            EXPECT_EQ(aSplit.mState, aWhole.mState) << "cut at " << aCut;
            EXPECT_EQ(aSplit.mResult, aWhole.mResult) << "cut at " << aCut;
            EXPECT_EQ(aSplit.mContent, aWhole.mContent) << "cut at " << aCut;
        }
    }
}

// A chunk's trailing line end may arrive long after its data; the next size is read from there.
TEST(HTTPResponseParserTest, ByteByByteChunks)
{
    std::string aBytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + ovratest::CHUNKS;
    std::vector<std::string> aPieces;
    for (char c : aBytes)
        aPieces.push_back(std::string(1, c));
    Outcome anOutcome = Parse(aPieces, false);
    EXPECT_EQ(anOutcome.mState, HTTPResponseParser::STATE_DONE);
    EXPECT_EQ(anOutcome.mContent, "abcde");
}

// A body without a length may not grow past the limit; what came stays.
TEST(HTTPResponseParserTest, ResponsePastTheLimitFails)
{
    HTTPResponseParser aParser;
    std::string aHead = "HTTP/1.0 200 OK\r\n\r\n";
    ASSERT_EQ(aParser.Feed(aHead.data(), aHead.size()), HTTPResponseParser::STATE_MORE);
    std::string aBlock(1024 * 1024, 'x');
    size_t aSent = aHead.size();
    // Sends 1 MiB blocks while the running total, head included, stays within the limit; the next
    // block would cross it.
    while (aSent + aBlock.size() <= HTTPResponseParser::MAX_RESPONSE_BYTES)
    {
        ASSERT_EQ(aParser.Feed(aBlock.data(), aBlock.size()), HTTPResponseParser::STATE_MORE);
        aSent += aBlock.size();
    }
    EXPECT_EQ(aParser.Feed(aBlock.data(), aBlock.size()), HTTPResponseParser::STATE_FAILED);
    // The failure reports code 10, the same code the broken shared response cases end with.
    EXPECT_EQ(aParser.GetResult(), 10);
    // The block that crossed the limit is dropped, so the content is exactly the body bytes
    // accepted before it.
    EXPECT_EQ(aParser.GetContent().size(), aSent - aHead.size());
}

TEST(HTTPResponseParserTest, KeepsTheLastContentLength)
{
    HTTPResponseParser aParser;
    std::string aBytes = "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nContent-Length: 2\r\n\r\nok";
    // The two body bytes match the last length, so the parse is done without a close.
    EXPECT_EQ(aParser.Feed(aBytes.data(), aBytes.size()), HTTPResponseParser::STATE_DONE);
    EXPECT_EQ(aParser.GetContentLength(), 2);
    EXPECT_EQ(aParser.GetContent(), "ok");
}
