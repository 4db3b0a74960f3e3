/*
 * Stands in for message boxes during a test. The constructor installs a responder that records
 * each box and answers from a queue, and the destructor puts back the responder it replaced. Every
 * access to the queue and the records takes mMutex.
 */
#include "tests/support/MessageBoxScript.h"

#include <gtest/gtest.h>

namespace ovratest
{
MessageBoxScript::MessageBoxScript(std::initializer_list<int> theAnswers) : mAnswers(theAnswers)
{
    mPrevious = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& theRequest)
                                                 { return Respond(theRequest); });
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

void MessageBoxScript::Answer(int theAnswer, int theCount)
{
    std::lock_guard<std::mutex> aLock(mMutex);
    for (int i = 0; i < theCount; ++i)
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

// Drops both the recorded boxes and any unused answers.
void MessageBoxScript::Clear()
{
    std::lock_guard<std::mutex> aLock(mMutex);
    mBoxes.clear();
    mAnswers.clear();
}

int MessageBoxScript::Respond(const platform::MessageBoxRequest& theRequest)
{
    std::lock_guard<std::mutex> aLock(mMutex);
    mBoxes.push_back({theRequest.mCaption, theRequest.mText, theRequest.mType, theRequest.mOwner, theRequest.mWide,
                      theRequest.mWideCaption, theRequest.mWideText});
    // A box with no queued answer fails the test but still returns the type's default answer, so
    // the code under test carries on.
    if (mAnswers.empty())
    {
        ADD_FAILURE() << "A message box without an answer queued: [" << theRequest.CaptionUtf8() << "] "
                      << theRequest.TextUtf8();
        return platform::MessageBoxDefaultAnswer(theRequest.mType);
    }
    // Answers are used first in, first out.
    int anAnswer = mAnswers.front();
    mAnswers.pop_front();
    return anAnswer;
}
} // namespace ovratest
