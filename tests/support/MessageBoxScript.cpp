#include "tests/support/MessageBoxScript.h"

namespace ovratest
{
MessageBoxScript::MessageBoxScript(std::initializer_list<int> theAnswers) : mAnswers(theAnswers)
{
    mPrevious =
        platform::SetMessageBoxResponder([this](const char* theCaption, const char* theText, UINT theType)
                                         { return Respond(theCaption, theText, theType); });
}

MessageBoxScript::~MessageBoxScript()
{
    platform::SetMessageBoxResponder(mPrevious);
}

void MessageBoxScript::Answer(int theAnswer)
{
    std::lock_guard<std::mutex> aLock(mMutex);
    mAnswers.push_back(theAnswer);
}

std::vector<MessageBoxRecord> MessageBoxScript::Boxes() const
{
    std::lock_guard<std::mutex> aLock(mMutex);
    return mBoxes;
}

size_t MessageBoxScript::PendingAnswers() const
{
    std::lock_guard<std::mutex> aLock(mMutex);
    return mAnswers.size();
}

void MessageBoxScript::Clear()
{
    std::lock_guard<std::mutex> aLock(mMutex);
    mBoxes.clear();
    mAnswers.clear();
}

int MessageBoxScript::Respond(const char* theCaption, const char* theText, UINT theType)
{
    std::lock_guard<std::mutex> aLock(mMutex);
    mBoxes.push_back({theCaption, theText, theType});
    if (mAnswers.empty())
        return platform::MessageBoxDefaultAnswer(theType);
    int anAnswer = mAnswers.front();
    mAnswers.pop_front();
    return anAnswer;
}
} // namespace ovratest
