// An application for font-data tests: layer images are made in memory for the paths a
// test registers, and every fatal-error box is recorded by the scripted responder.
#pragma once

#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/graphics/FontData.h"
#include "tests/support/MessageBoxScript.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ovratest
{
class FontDataTestApp : public Ovra::OvraAppBase
{
public:
    std::map<std::string, std::pair<int, int>> mImageSizes; // path -> width, height
    std::vector<std::string> mImageRequests;

    // A pattern of 128 colours, few enough for a palette.
    Ovra::DDImage* GetImage(const std::string& theFileName, bool) override
    {
        mImageRequests.push_back(theFileName);
        auto anIt = mImageSizes.find(theFileName);
        if (anIt == mImageSizes.end())
            return nullptr;
        Ovra::DDImage* anImage = new Ovra::DDImage(nullptr);
        anImage->mFilePath = theFileName;
        anImage->Create(anIt->second.first, anIt->second.second);
        uint32_t* aBits = anImage->GetBits();
        for (int y = 0; y < anImage->mHeight; ++y)
            for (int x = 0; x < anImage->mWidth; ++x)
                aBits[y * anImage->mWidth + x] =
                    0xFF000000u | (static_cast<uint32_t>(y % 8) << 12) | (x % 16);
        anImage->MarkBitsChanged();
        return anImage;
    }
};

// A fresh folder, an application and a scripted message box for each test.
class FontDataTest : public TempDirTest
{
protected:
    FontDataTestApp mApp;
    MessageBoxScript mBoxes;

    // Error boxes are expected here; the tests check their texts.
    FontDataTest() { mBoxes.Answer(IDOK, 64); }

    // Writes theText as a descriptor in the test folder and loads it into theData.
    bool LoadText(Ovra::FontData& theData, const std::string& theText,
                  const std::string& theName = "font.txt")
    {
        EXPECT_TRUE(theData.Load(&mApp, mDir.Write(theName, theText)));
        return theData.mInitialized;
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> aTexts;
        for (const MessageBoxRecord& aBox : mBoxes.Boxes())
            aTexts.push_back(aBox.mText);
        return aTexts;
    }

    // The messages shown, without the header, line number and command text.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> aMessages;
        for (const std::string& aText : Texts())
        {
            size_t aStart = aText.find("\r\n");
            size_t anEnd = aText.find(" on Line ");
            aStart = aStart == std::string::npos ? 0 : aStart + 2;
            aMessages.push_back(
                aText.substr(aStart, anEnd == std::string::npos ? std::string::npos : anEnd - aStart));
        }
        return aMessages;
    }
};

inline Ovra::FontLayer* Layer(Ovra::FontData& theData, const std::string& theUpperName)
{
    auto anIt = theData.mFontLayerMap.find(theUpperName);
    return anIt == theData.mFontLayerMap.end() ? nullptr : anIt->second;
}
} // namespace ovratest
