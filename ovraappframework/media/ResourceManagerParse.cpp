// Reading the resource manifest into records and groups.
#include "ovraappframework/media/ResourceManager.h"

#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/XMLParser.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace Ovra
{
namespace
{
typedef std::map<std::string, std::string> AttributeMap;

bool Has(const AttributeMap& theAttributes, const char* theName)
{
    return theAttributes.find(theName) != theAttributes.end();
}

// What an animated cel strip may hold: more cels than this cannot be told apart on any
// image, and a delay (or list) past these is damage; with them no sum of delays nears INT_MAX.
constexpr int MAX_CELS = 1024;
constexpr int MAX_ANIM_DELAY = 1000000;
// Taken together, 2048 delays of 1000000 plus a begin delay and an end delay come to 2050000000,
// which stays under INT_MAX of 2147483647.
constexpr size_t MAX_ANIM_LIST = 2 * MAX_CELS;

// Leading blanks, a sign and digits; a value without digits reads as 0.
int ReadDecimal(const char* theValue)
{
    // strtol gives 0 when it finds no digits, and the clamp narrows a 64-bit long. So "-12abc"
    // reads as -12, "abc" as 0 and "99999999999" as INT_MAX.
    long aValue = std::strtol(theValue, nullptr, 10);
    return static_cast<int>(std::clamp<long>(aValue, INT_MIN, INT_MAX));
}

int ReadDecimal(const std::string& theValue)
{
    return ReadDecimal(theValue.c_str());
}

// A delay of the manifest, held to MAX_ANIM_DELAY; Compute gives those below 1 the frame delay.
int ReadDelay(const std::string& theValue)
{
    // Only the upper end is held here; negative delays pass through.
    return std::min(ReadDecimal(theValue), MAX_ANIM_DELAY);
}

// The scanning readers leave *theValue alone when the text does not begin with a number.
bool ScanInt(const std::string& theValue, int* theResult)
{
    // Unlike ReadDecimal, this tells "no digits" apart from 0, so an unreadable attribute keeps
    // the field's default.
    char* anEnd = nullptr;
    long aValue = std::strtol(theValue.c_str(), &anEnd, 10);
    if (anEnd == theValue.c_str())
        return false;
    *theResult = static_cast<int>(std::clamp<long>(aValue, INT_MIN, INT_MAX));
    return true;
}

bool ScanHex(const std::string& theValue, int* theResult)
{
    char* anEnd = nullptr;
    // Only the low 32 bits are kept, reinterpreted as int: "FF00FF" gives 0x00FF00FF, and
    // "123456789" keeps 0x23456789.
    unsigned long long aValue = std::strtoull(theValue.c_str(), &anEnd, 16);
    if (anEnd == theValue.c_str())
        return false;
    *theResult = static_cast<int>(static_cast<uint32_t>(aValue));
    return true;
}

bool ScanDouble(const std::string& theValue, double* theResult)
{
    char* anEnd = nullptr;
    double aValue = std::strtod(theValue.c_str(), &anEnd);
    if (anEnd == theValue.c_str())
        return false;
    *theResult = aValue;
    return true;
}

// Comments and processing instructions are skipped wherever the manifest is read.
bool NextItem(XMLParser* theParser, XMLElement* theElement)
{
    // The element is reset on each pass, so attributes of a skipped comment or an earlier element
    // never carry over.
    for (;;)
    {
        *theElement = XMLElement();
        if (!theParser->NextElement(theElement))
            return false;
        if (theElement->mType != TYPE_COMMENT && theElement->mType != TYPE_INSTRUCTION)
            return true;
    }
}
} // namespace

// Each comma-separated piece is read with ReadDecimal from its start, so the result always has at
// least one entry. For example, "10, 20" gives {10, 20}, "" gives {0}, "1,,3" gives {1, 0, 3} and
// "1,2," gives {1, 2, 0}.
void ReadIntVector(const std::string& theVal, std::vector<int>& theVector)
{
    theVector.clear();
    std::string::size_type aPos = 0;
    for (;;)
    {
        theVector.push_back(ReadDecimal(theVal.c_str() + aPos));
        aPos = theVal.find(',', aPos);
        if (aPos == std::string::npos)
            break;
        ++aPos;
    }
}

// Keeps only the first error; later calls change nothing. While a parser exists, its current line
// and file name are appended to the text. It always returns false, so callers can write return
// Fail(...).
bool ResourceManager::Fail(const std::string& theErrorText)
{
    if (mHasFailed)
        return false;
    mHasFailed = true;
    mError = theErrorText;
    if (mXMLParser != nullptr)
    {
        int aLineNum = mXMLParser->GetCurrentLineNum();
        if (aLineNum > 0)
            mError += StrFormat(" on Line %d", aLineNum);
        if (!mXMLParser->GetFileName().empty())
            mError += " in File '" + mXMLParser->GetFileName() + "'";
    }
    return false;
}

// Fills the fields every resource kind shares, then registers the record under its id in theMap
// and in the current group's list. A path starting with '!' is kept as given, while any other path
// gets the default path in front. So after SetDefaults path "gfx", the path "hero.png" becomes
// "gfx/hero.png". Without an id the path's file name is used, and the default id prefix goes in
// front either way. On a missing path or a duplicate id, false comes back and the record is in
// neither theMap nor the group, so the caller still owns it.
bool ResourceManager::ParseCommonResource(XMLElement& theElement, BaseRes* theRes, ResMap& theMap)
{
    // Cleared first so the flag describes only this element.
    mHadDuplicate = false;
    const AttributeMap& anAttributes = theElement.mAttributes;
    AttributeMap::const_iterator aPathItr = anAttributes.find("path");
    if (aPathItr == anAttributes.end() || aPathItr->second.empty())
        return Fail("No path specified.");

    theRes->mXMLAttributes = anAttributes;
    theRes->mFromProgram = false;
    const std::string& aPath = aPathItr->second;
    if (aPath[0] != '!')
        theRes->mPath = mDefaultPath + aPath;
    else
    {
        theRes->mPath = aPath;
        theRes->mFromProgram = aPath == "!program";
    }

    AttributeMap::const_iterator anIdItr = anAttributes.find("id");
    std::string anId = mDefaultIdPrefix +
                       (anIdItr != anAttributes.end() ? anIdItr->second : GetFileName(theRes->mPath, true));
    theRes->mResGroup = mCurResGroup;
    theRes->mId = anId;

    // insert leaves an existing entry in place, so the first definition of an id stays in the map.
    if (!theMap.insert(ResMap::value_type(anId, theRes)).second)
    {
        mHadDuplicate = true;
        return Fail("Resource already defined.");
    }
    mCurResGroupList->push_back(theRes);
    return true;
}

// A duplicate met while reparsing: the known record takes the new path and attributes and
// is parsed again in place, keeping its group, its place and its loaded resource.
template <class Res>
static Res* AdoptOrDrop(ResourceManager& theMgr, Res* theNewRes, ResourceManager::ResMap& theMap,
                        bool theParsed)
{
    // Returns the record the caller should fill. That is the new record when it was registered, or
    // the earlier record when a duplicate id may be redefined. Otherwise the unregistered new
    // record is deleted and null comes back. Adopting clears the failure ParseCommonResource just
    // recorded, so parsing can go on.
    if (theParsed)
        return theNewRes;
    if (!(theMgr.mHadDuplicate && theMgr.mAllowRedefinition))
    {
        delete theNewRes;
        return nullptr;
    }
    theMgr.mError.clear();
    theMgr.mHasFailed = false;
    // The failed insert shows that an entry under this id is already in the map.
    Res* anOld = static_cast<Res*>(theMap[theNewRes->mId]);
    anOld->mPath = theNewRes->mPath;
    anOld->mXMLAttributes = theNewRes->mXMLAttributes;
    delete theNewRes;
    return anOld;
}

// Volume and pan keep their defaults when the attributes are absent or unreadable.
bool ResourceManager::ParseSoundResource(XMLElement& theElement)
{
    SoundRes* aRes = new SoundRes;
    aRes = AdoptOrDrop(*this, aRes, mSoundMap, ParseCommonResource(theElement, aRes, mSoundMap));
    if (aRes == nullptr)
        return false;

    const AttributeMap& anAttributes = theElement.mAttributes;
    AttributeMap::const_iterator anItr = anAttributes.find("volume");
    if (anItr != anAttributes.end())
        ScanDouble(anItr->second, &aRes->mVolume);
    anItr = anAttributes.find("pan");
    if (anItr != anAttributes.end())
        ScanInt(anItr->second, &aRes->mPanning);
    return true;
}

bool ResourceManager::ParseImageResource(XMLElement& theElement)
{
    ImageRes* aRes = new ImageRes;
    aRes = AdoptOrDrop(*this, aRes, mImageMap, ParseCommonResource(theElement, aRes, mImageMap));
    if (aRes == nullptr)
        return false;

    const AttributeMap& anAttributes = theElement.mAttributes;
    AttributeMap::const_iterator anItr;
    // These flags depend only on whether the attribute is present; its value is never read.
    aRes->mWantPalette = !Has(anAttributes, "nopal");
    aRes->mA4R4G4B4 = Has(anAttributes, "a4r4g4b4");
    aRes->mDDSurface = Has(anAttributes, "ddsurface");
    if (Has(anAttributes, "nobits"))
        aRes->mNoBits = true;
    else
    {
        // With no app the image is treated as not 3D accelerated, so only "nobits2d" can apply.
        bool is3D = mApp != nullptr && mApp->Is3DAccelerated();
        aRes->mNoBits = (Has(anAttributes, "nobits3d") && is3D) || (Has(anAttributes, "nobits2d") && !is3D);
    }
    aRes->mA8R8G8B8 = Has(anAttributes, "a8r8g8b8");
    aRes->mMinSubdivide = Has(anAttributes, "minsubdivide");
    aRes->mAutoFindAlpha = !Has(anAttributes, "noalpha");
    if ((anItr = anAttributes.find("alphaimage")) != anAttributes.end())
        aRes->mAlphaImage = mDefaultPath + anItr->second;
    aRes->mAlphaColor = 0xFFFFFF;
    if ((anItr = anAttributes.find("alphacolor")) != anAttributes.end())
        ScanHex(anItr->second, &aRes->mAlphaColor);
    if ((anItr = anAttributes.find("variant")) != anAttributes.end())
        aRes->mVariant = anItr->second;
    if ((anItr = anAttributes.find("alphagrid")) != anAttributes.end())
        aRes->mAlphaGridImage = mDefaultPath + anItr->second;
    // Below 1 the cel grid and the alpha grid would divide by zero.
    aRes->mRows = 1;
    // "0" and unreadable text give 1, and "5000" gives MAX_CELS. The defaults are set again
    // because a redefined record arrives still holding its old values.
    if ((anItr = anAttributes.find("rows")) != anAttributes.end())
        aRes->mRows = std::clamp(ReadDecimal(anItr->second), 1, MAX_CELS);
    aRes->mCols = 1;
    if ((anItr = anAttributes.find("cols")) != anAttributes.end())
        aRes->mCols = std::clamp(ReadDecimal(anItr->second), 1, MAX_CELS);

    // Reset so a redefined record does not keep the animation of its earlier definition.
    aRes->mAnimInfo = CelAnimation();
    CelAnimation& anAnim = aRes->mAnimInfo;
    if ((anItr = anAttributes.find("anim")) != anAttributes.end())
    {
        // The kind is matched without regard to case, and any other word fails the element.
        std::string aKind = StringToLower(anItr->second);
        if (aKind == "none")
            anAnim.mKind = CelAnimNone;
        else if (aKind == "once")
            anAnim.mKind = CelAnimOnce;
        else if (aKind == "loop")
            anAnim.mKind = CelAnimLoop;
        else if (aKind == "pingpong")
            anAnim.mKind = CelAnimPingPong;
        else
            return Fail("Invalid animation type.");
    }

    // Begin and end delays are not stored on the record; they only feed Compute.
    int aBeginDelay = 0;
    int anEndDelay = 0;
    if (anAnim.mKind != CelAnimNone)
    {
        if ((anItr = anAttributes.find("framedelay")) != anAttributes.end())
            anAnim.mFrameDelay = ReadDelay(anItr->second);
        if ((anItr = anAttributes.find("begindelay")) != anAttributes.end())
            aBeginDelay = ReadDelay(anItr->second);
        if ((anItr = anAttributes.find("enddelay")) != anAttributes.end())
            anEndDelay = ReadDelay(anItr->second);
        if ((anItr = anAttributes.find("perframedelay")) != anAttributes.end())
            ReadIntVector(anItr->second, anAnim.mFrameDelays);
        if ((anItr = anAttributes.find("framemap")) != anAttributes.end())
            ReadIntVector(anItr->second, anAnim.mFrameOrder);
        // Lists longer than a strip can be are cut; the delays are held like the others.
        if (anAnim.mFrameDelays.size() > MAX_ANIM_LIST)
            anAnim.mFrameDelays.resize(MAX_ANIM_LIST);
        if (anAnim.mFrameOrder.size() > MAX_ANIM_LIST)
            anAnim.mFrameOrder.resize(MAX_ANIM_LIST);
        for (int& aDelay : anAnim.mFrameDelays)
            aDelay = std::min(aDelay, MAX_ANIM_DELAY);
    }
    // Compute runs for every kind, including none. The cel count passed is the larger of rows and
    // cols, so a 1-row by 8-column strip has 8 cels.
    anAnim.Compute(std::max(aRes->mRows, aRes->mCols), aBeginDelay, anEndDelay);
    return true;
}

// A path starting with "!sys:" names a system font. Because it starts with '!', no default path
// was prepended, and only the part after the prefix is kept. So "!sys:Mono" with size "12" gives
// mPath "Mono" and mSize 12. Such a font needs a size of at least 1, and its style flags depend
// only on presence. The image path is stored without the default path.
bool ResourceManager::ParseFontResource(XMLElement& theElement)
{
    FontRes* aRes = new FontRes;
    aRes = AdoptOrDrop(*this, aRes, mFontMap, ParseCommonResource(theElement, aRes, mFontMap));
    if (aRes == nullptr)
        return false;

    const AttributeMap& anAttributes = theElement.mAttributes;
    AttributeMap::const_iterator anItr;
    if ((anItr = anAttributes.find("image")) != anAttributes.end())
        aRes->mImagePath = anItr->second;
    if ((anItr = anAttributes.find("tags")) != anAttributes.end())
        aRes->mTags = anItr->second;

    static const std::string SYS_PREFIX = "!sys:";
    aRes->mSysFont = aRes->mPath.compare(0, SYS_PREFIX.size(), SYS_PREFIX) == 0;
    if (aRes->mSysFont)
    {
        aRes->mPath = aRes->mPath.substr(SYS_PREFIX.size());
        anItr = anAttributes.find("size");
        aRes->mSize = anItr != anAttributes.end() ? ReadDecimal(anItr->second) : 0;
        if (aRes->mSize < 1)
            return Fail("SysFont needs point size");
        aRes->mBold = Has(anAttributes, "bold");
        aRes->mItalic = Has(anAttributes, "italic");
        aRes->mShadow = Has(anAttributes, "shadow");
        aRes->mUnderline = Has(anAttributes, "underline");
    }
    return true;
}

// Both defaults apply to every element that follows, in this group and later ones, until they are
// changed again. The path gets one '/' added after RemoveTrailingSlash; the id prefix gets none.
bool ResourceManager::ParseSetDefaults(XMLElement& theElement)
{
    const AttributeMap& anAttributes = theElement.mAttributes;
    AttributeMap::const_iterator anItr;
    if ((anItr = anAttributes.find("path")) != anAttributes.end())
        mDefaultPath = RemoveTrailingSlash(anItr->second) + '/';
    if ((anItr = anAttributes.find("idprefix")) != anAttributes.end())
        mDefaultIdPrefix = RemoveTrailingSlash(anItr->second);
    return true;
}

// Reads one group's elements up to its closing tag and dispatches each start tag by name; true
// means the closing tag was reached. Running out of input inside the group gives false, and any
// other element type is passed over.
bool ResourceManager::ParseResources()
{
    for (;;)
    {
        XMLElement anElement;
        if (!NextItem(mXMLParser, &anElement))
            return false;

        if (anElement.mType == TYPE_START)
        {
            bool aParsed;
            if (anElement.mValue == "Image")
                aParsed = ParseImageResource(anElement);
            else if (anElement.mValue == "Sound")
                aParsed = ParseSoundResource(anElement);
            else if (anElement.mValue == "Font")
                aParsed = ParseFontResource(anElement);
            else if (anElement.mValue == "SetDefaults")
                aParsed = ParseSetDefaults(anElement);
            else
                return Fail("Invalid Section '" + anElement.mValue + "'");
            if (!aParsed)
                return false;

            // Resource elements have no children.
            XMLElement anEnd;
            if (!NextItem(mXMLParser, &anEnd))
                return false;
            if (anEnd.mType != TYPE_END)
                return Fail("Unexpected element found.");
        }
        else if (anElement.mType == TYPE_ELEMENT)
            return Fail("Element Not Expected '" + anElement.mValue + "'");
        else if (anElement.mType == TYPE_END)
            return true;
    }
}

// Parses every group up to the end of input and stops at the first error. It always deletes the
// parser at the end, so later Fail calls no longer append a line or file. A group id met twice
// reuses its list in mResGroupMap, so its records are added after the earlier ones. A parser error
// becomes the recorded error only when nothing was recorded before it.
bool ResourceManager::ParseManifestGroups()
{
    if (!mXMLParser->HasFailed())
    {
        XMLElement anElement;
        while (NextItem(mXMLParser, &anElement))
        {
            if (anElement.mType == TYPE_START)
            {
                if (anElement.mValue != "Resources")
                {
                    Fail("Invalid Section '" + anElement.mValue + "'");
                    break;
                }
                AttributeMap::const_iterator anIdItr = anElement.mAttributes.find("id");
                if (anIdItr == anElement.mAttributes.end() || anIdItr->second.empty())
                {
                    Fail("No id specified.");
                    break;
                }
                mCurResGroup = anIdItr->second;
                mCurResGroupList = &mResGroupMap[mCurResGroup];
                // Nothing of this group is being loaded: the load position stays at its end.
                mCurResGroupItr = mCurResGroupList->end();
                if (!ParseResources())
                    break;
            }
            else if (anElement.mType == TYPE_ELEMENT)
            {
                Fail("Element Not Expected '" + anElement.mValue + "'");
                break;
            }
        }
    }

    if (mXMLParser->HasFailed())
        Fail(mXMLParser->GetErrorText());
    delete mXMLParser;
    mXMLParser = nullptr;
    return !mHasFailed;
}

// Replaces any earlier parser, looks for the first start tag and requires it to be
// ResourceManifest before parsing groups.
bool ResourceManager::ParseResourcesFile(const std::string& theFilename)
{
    delete mXMLParser;
    mXMLParser = new XMLParser();
    if (!mXMLParser->OpenFile(theFilename))
        Fail("Resource file not found: " + theFilename);

    XMLElement anElement;
    bool aFoundStart = false;
    while (!mXMLParser->HasFailed())
    {
        if (!NextItem(mXMLParser, &anElement))
        {
            Fail(mXMLParser->GetErrorText());
            break;
        }
        if (anElement.mType == TYPE_START)
        {
            aFoundStart = true;
            break;
        }
    }

    if (aFoundStart && anElement.mValue == "ResourceManifest")
        return ParseManifestGroups();
    Fail("Expecting ResourceManifest tag");
    // Called even on failure so that the parser is deleted and mXMLParser cleared. The failure
    // recorded above stands, so false is returned.
    ParseManifestGroups();
    return false;
}

// Parses with redefinition allowed, so ids that are already known take the new definitions instead
// of failing. The earlier setting is restored afterwards.
bool ResourceManager::ReparseResourcesFile(const std::string& theFilename)
{
    bool anOldAllow = mAllowRedefinition;
    mAllowRedefinition = true;
    bool aResult = ParseResourcesFile(theFilename);
    mAllowRedefinition = anOldAllow;
    return aResult;
}
} // namespace Ovra
