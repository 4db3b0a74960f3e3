// A scripted message box responder: while it lives, every MessageBoxA is recorded and
// answered from a queue; with the queue empty a box gets its default button.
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
    std::string mCaption;
    std::string mText;
    UINT mType;
};

class MessageBoxScript
{
public:
    explicit MessageBoxScript(std::initializer_list<int> theAnswers = {});
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    void Answer(int theAnswer);
    std::vector<MessageBoxRecord> Boxes() const;
    size_t PendingAnswers() const;
    void Clear();

private:
    int Respond(const char* theCaption, const char* theText, UINT theType);

    mutable std::mutex mMutex;
    std::deque<int> mAnswers;
    std::vector<MessageBoxRecord> mBoxes;
    platform::MessageBoxResponder mPrevious;
};
} // namespace ovratest
