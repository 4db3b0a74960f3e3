// Particle-file building blocks and an application whose images are counted in-memory ones.
#pragma once

#include "ovraappframework/display/DDImage.h"
#include "tests/ovraappframework/app/TestApp.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ovratest
{
// A display image that counts the live ones.
class CountedImage : public Ovra::DDImage
{
public:
    static inline int sLive = 0;
    explicit CountedImage(const std::string& theName)
    {
        mFilePath = theName;
        mWidth = 32;
        mHeight = 32;
        ++sLive;
    }
    ~CountedImage() override { --sLive; }
};

// Images load by name (a chosen name fails), counted; 3-D acceleration is a setting.
class ParticleTestApp : public TestApp
{
public:
    std::vector<std::string> mLoads;
    std::string mMissing = "missing.png";
    bool mAccelerated = false;

    Ovra::DDImage* GetImage(const std::string& theFileName, bool) override
    {
        mLoads.push_back(theFileName);
        return theFileName == mMissing ? nullptr : new CountedImage(theFileName);
    }
    bool Is3DAccelerated() override { return mAccelerated; }
};

// A ".psi" file in the making: the block's 32 words, then the records.
class PsiBytes
{
public:
    uint32_t mWords[32] = {};
    std::string mRecords;

    void SetFloat(int theWord, float theValue) { std::memcpy(&mWords[theWord], &theValue, 4); }
    void SetInt(int theWord, int32_t theValue) { mWords[theWord] = static_cast<uint32_t>(theValue); }

    PsiBytes& Byte(int theByte)
    {
        mRecords.push_back(static_cast<char>(theByte));
        return *this;
    }
    PsiBytes& Word(uint32_t theWord)
    {
        for (int i = 0; i < 4; i++)
            mRecords.push_back(static_cast<char>(theWord >> (8 * i)));
        return *this;
    }
    PsiBytes& Float(float theValue)
    {
        uint32_t aWord;
        std::memcpy(&aWord, &theValue, 4);
        return Word(aWord);
    }
    PsiBytes& Text(const std::string& theText)
    {
        mRecords += theText;
        return *this;
    }
    PsiBytes& Name(const std::string& theName)
    {
        return Byte(2).Word(static_cast<uint32_t>(theName.size())).Text(theName);
    }
    PsiBytes& Points(int theTag, const std::vector<std::pair<int, int>>& thePoints)
    {
        Byte(theTag).Word(static_cast<uint32_t>(thePoints.size()));
        for (auto [x, y] : thePoints)
            Word(static_cast<uint32_t>(x)).Word(static_cast<uint32_t>(y));
        return *this;
    }

    std::string Block() const
    {
        std::string aBytes;
        for (uint32_t aWord : mWords)
            for (int i = 0; i < 4; i++)
                aBytes.push_back(static_cast<char>(aWord >> (8 * i)));
        return aBytes;
    }
    std::string Bytes() const { return Block() + mRecords; }
};

// Every field of the block set to a distinct value.
inline PsiBytes FullBlock()
{
    PsiBytes aFile;
    aFile.SetInt(1, 200);
    for (int aWord = 2; aWord < 32; aWord++)
        if (aWord != 7)
            aFile.SetFloat(aWord, 0.25f * static_cast<float>(aWord));
    aFile.mWords[7] = 1;
    return aFile;
}
} // namespace ovratest
