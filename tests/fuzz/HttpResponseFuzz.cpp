// An HTTP response fed to the response parser in pieces, their sizes taken from the first
// byte, then the connection closed; the parser must settle and keep within its limit.
#include "ovraappframework/crash/HTTPResponseParser.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    if (theSize == 0)
        return 0;
    const size_t aPiece = 1 + theData[0] % 64;
    const char* aBytes = reinterpret_cast<const char*>(theData + 1);
    const size_t aSize = theSize - 1;
    Ovra::HTTPResponseParser aParser;
    Ovra::HTTPResponseParser::State aState = Ovra::HTTPResponseParser::STATE_MORE;
    for (size_t aPos = 0; aPos < aSize && aState == Ovra::HTTPResponseParser::STATE_MORE; aPos += aPiece)
        aState = aParser.Feed(aBytes + aPos, std::min(aPiece, aSize - aPos));
    if (aState == Ovra::HTTPResponseParser::STATE_MORE)
        aState = aParser.Close();
    if (aState == Ovra::HTTPResponseParser::STATE_MORE || aParser.GetContent().size() > aSize ||
        (aState == Ovra::HTTPResponseParser::STATE_DONE) != (aParser.GetResult() == 0))
        __builtin_trap();
    return 0;
}
