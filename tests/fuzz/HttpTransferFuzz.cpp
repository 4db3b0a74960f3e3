// An HTTP response sent whole by a peer on 127.0.0.1, then the connection closed: the
// transfer fetches it on its worker and ends with a result code.
#include "ovraappframework/crash/HTTPTransfer.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/LoopbackServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    ovrafuzz::Folder();
    ovratest::LoopbackServer aServer({std::string(reinterpret_cast<const char*>(theData), theSize)},
                                     ovratest::LoopbackServer::CLOSE);
    Ovra::HTTPTransfer aTransfer;
    aTransfer.Get(aServer.URL("/input"));
    aTransfer.WaitFor();
    const int aResult = aTransfer.GetResultCode();
    if (aResult == Ovra::HTTPTransfer::RESULT_NOT_STARTED ||
        aResult == Ovra::HTTPTransfer::RESULT_NOT_COMPLETED)
        __builtin_trap();
    return 0;
}
