// A scripted message box responder: while it lives, every MessageBoxA and MessageBoxW is
// recorded and answered from a queue. A box with no answer queued fails the running test
// (and gets its default button), so no test shows a box it did not expect.
#pragma once

#include "platform/win32/MessageBox.h"

#include <deque>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace ovratest
{
struct MessageBoxRecord
{
    std::string mCaption; // a wide box's texts in Windows-1252 here, as given in mWide…
    std::string mText;
    UINT mType;
    HWND mOwner;
    bool mWide;
    std::u16string mWideCaption;
    std::u16string mWideText;
};

class MessageBoxScript
{
public:
    explicit MessageBoxScript(std::initializer_list<int> theAnswers = {});
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    void Answer(int theAnswer);
    // Queues theCount answers of theAnswer.
    void Answer(int theAnswer, int theCount);
    std::vector<MessageBoxRecord> Boxes() const;
    size_t PendingAnswers() const;
    void Clear();

private:
    int Respond(const platform::MessageBoxRequest& theRequest);

    mutable std::mutex mMutex;
    std::deque<int> mAnswers;
    std::vector<MessageBoxRecord> mBoxes;
    platform::MessageBoxResponder mPrevious;
};
} // namespace ovratest
