// The commands of the font descriptor language. Each command has a fixed number of
// arguments; a bad argument count, argument kind or pair of list lengths is flagged and
// reported once the command is done, in that order. Loops over parallel lists apply the
// good items and flag the bad ones.
#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/graphics/FontData.h"
#include "ovraappframework/graphics/MemoryImage.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Ovra
{
namespace
{
// Picks the handler HandleCommand runs; several table rows share one value and differ only in the
// member pointer they carry.
enum class FontCommand
{
    Define,
    CreateHorzSpanRectList,
    SetDefaultPointSize,
    SetCharMap,
    CreateLayer,
    CreateLayerFrom,
    LayerRequireTags,
    LayerExcludeTags,
    LayerPointRange,
    LayerSetInt,
    LayerSetImage,
    LayerSetDrawMode,
    LayerSetColorMult,
    LayerSetColorAdd,
    LayerSetOffset,
    LayerSetCharInts,
    LayerSetImageMap,
    LayerSetCharOffsets,
    LayerSetKerningPairs,
};

// One row of the command table: mNumParams counts the arguments after the command word, and the
// member pointers let one case set any int field of a layer or of each listed character.
struct FontCommandInfo
{
    const char* mName; // upper case
    int mNumParams;
    FontCommand mCommand;
    int FontLayer::*mLayerField;   // for LayerSetInt
    int FontCharData::*mCharField; // for LayerSetCharInts
};

// Searched in order by FindFontCommand; a new row also needs a case in HandleCommand, or it only
// has its layer argument checked and then does nothing.
const FontCommandInfo FONT_COMMANDS[] = {
    {"DEFINE", 2, FontCommand::Define, nullptr, nullptr},
    {"CREATEHORZSPANRECTLIST", 3, FontCommand::CreateHorzSpanRectList, nullptr, nullptr},
    {"SETDEFAULTPOINTSIZE", 1, FontCommand::SetDefaultPointSize, nullptr, nullptr},
    {"SETCHARMAP", 2, FontCommand::SetCharMap, nullptr, nullptr},
    {"CREATELAYER", 1, FontCommand::CreateLayer, nullptr, nullptr},
    {"CREATELAYERFROM", 2, FontCommand::CreateLayerFrom, nullptr, nullptr},
    {"LAYERREQUIRETAGS", 2, FontCommand::LayerRequireTags, nullptr, nullptr},
    {"LAYEREXCLUDETAGS", 2, FontCommand::LayerExcludeTags, nullptr, nullptr},
    {"LAYERPOINTRANGE", 3, FontCommand::LayerPointRange, nullptr, nullptr},
    {"LAYERSETPOINTSIZE", 2, FontCommand::LayerSetInt, &FontLayer::mPointSize, nullptr},
    {"LAYERSETHEIGHT", 2, FontCommand::LayerSetInt, &FontLayer::mHeight, nullptr},
    {"LAYERSETIMAGE", 2, FontCommand::LayerSetImage, nullptr, nullptr},
    {"LAYERSETDRAWMODE", 2, FontCommand::LayerSetDrawMode, nullptr, nullptr},
    {"LAYERSETCOLORMULT", 2, FontCommand::LayerSetColorMult, nullptr, nullptr},
    {"LAYERSETCOLORADD", 2, FontCommand::LayerSetColorAdd, nullptr, nullptr},
    {"LAYERSETASCENT", 2, FontCommand::LayerSetInt, &FontLayer::mAscent, nullptr},
    {"LAYERSETASCENTPADDING", 2, FontCommand::LayerSetInt, &FontLayer::mAscentPadding, nullptr},
    {"LAYERSETLINESPACINGOFFSET", 2, FontCommand::LayerSetInt, &FontLayer::mLineSpacingOffset, nullptr},
    {"LAYERSETOFFSET", 2, FontCommand::LayerSetOffset, nullptr, nullptr},
    {"LAYERSETCHARWIDTHS", 3, FontCommand::LayerSetCharInts, nullptr, &FontCharData::mWidth},
    {"LAYERSETSPACING", 2, FontCommand::LayerSetInt, &FontLayer::mSpacing, nullptr},
    {"LAYERSETIMAGEMAP", 3, FontCommand::LayerSetImageMap, nullptr, nullptr},
    {"LAYERSETCHAROFFSETS", 3, FontCommand::LayerSetCharOffsets, nullptr, nullptr},
    {"LAYERSETKERNINGPAIRS", 3, FontCommand::LayerSetKerningPairs, nullptr, nullptr},
    {"LAYERSETBASEORDER", 2, FontCommand::LayerSetInt, &FontLayer::mBaseOrder, nullptr},
    {"LAYERSETCHARORDERS", 3, FontCommand::LayerSetCharInts, nullptr, &FontCharData::mOrder},
};

const FontCommandInfo* FindFontCommand(const std::string& theWord)
{
    // Upper-casing makes command words case-insensitive: "layersetoffset" and "LayerSetOffset"
    // both find the LAYERSETOFFSET row.
    std::string anUpper = StringToUpper(theWord);
    for (const FontCommandInfo& anInfo : FONT_COMMANDS)
        if (anUpper == anInfo.mName)
            return &anInfo;
    return nullptr;
}

// A name or an int argument: a single element, taken as written.
bool ReadName(DataElement* theSource, std::string* theName)
{
    // The name is upper-cased, so define and layer names match whatever case the file uses, like
    // the upper-case keys of mFontLayerMap.
    if (theSource->mIsList)
        return false;
    *theName = StringToUpper(static_cast<SingleDataElement*>(theSource)->mString);
    return true;
}

bool ReadInt(DataElement* theSource, int* theValue)
{
    // False for a list or for text StringToInt rejects; theValue is only used by callers when this
    // returns true.
    return !theSource->mIsList && StringToInt(static_cast<SingleDataElement*>(theSource)->mString, theValue);
}

// Widths, offsets, spacing and ascents place glyphs; beyond any image they are held to its
// largest size.
int Extent(int theValue)
{
    // With MAX_FONT_EXTENT at 1 << 24, a width of 20000000 becomes 16777216 and -30000000 becomes
    // -16777216.
    return std::clamp(theValue, -MAX_FONT_EXTENT, MAX_FONT_EXTENT);
}

bool PlacesGlyphs(int FontLayer::*theField)
{
    // Only these four LayerSetInt fields are clamped; point size, height and base order are stored
    // as read.
    return theField == &FontLayer::mAscent || theField == &FontLayer::mAscentPadding ||
           theField == &FontLayer::mSpacing || theField == &FontLayer::mLineSpacingOffset;
}

// A character item is exactly one byte; its code counts as unsigned.
bool ReadCharItem(const std::string& theItem, int* theCode)
{
    // A multi-byte UTF-8 character is rejected, and reading the byte as unsigned keeps codes from
    // 128 to 255 as valid indices into the 256-entry tables instead of negative ones.
    if (theItem.size() != 1)
        return false;
    *theCode = static_cast<uint8_t>(theItem[0]);
    return true;
}
} // namespace

// mDefineMap holds pointers this code deletes, so the element is freed before its entry goes; an
// absent name is ignored, which lets callers call this before every store.
void FontData::RemoveDefine(const std::string& theUpperName)
{
    auto anIt = mDefineMap.find(theUpperName);
    if (anIt == mDefineMap.end())
        return;
    delete anIt->second;
    mDefineMap.erase(anIt);
}

// Looks up the command, checks its argument count, runs it, then reports at most one deferred
// problem; a false return comes from a handler that failed or from Error.
bool FontData::HandleCommand(ListDataElement& theParams)
{
    // The parser hands over only lists that start with a single element.
    const FontCommandInfo* anInfo =
        FindFontCommand(static_cast<SingleDataElement*>(theParams.mElements[0])->mString);
    if (anInfo == nullptr)
        return Error("Unknown Command");

    std::vector<DataElement*>& anArgs = theParams.mElements;
    // Arguments are counted after the command word: "LayerSetOffset Main (1 2)" has three
    // elements, so two arguments, matching its row.
    bool aCountError = static_cast<int>(anArgs.size()) - 1 != anInfo->mNumParams;
    bool aTypeError = false;
    bool aSizeError = false;

    // A command that fails with a message of its own (or after the parser's) returns at once.
    auto aRun = [&]() -> bool
    {
        // Returns before any anArgs index is read, since a short list would put them out of range;
        // the count error is reported after the lambda.
        if (aCountError)
            return true;

        FontLayer* aLayer = nullptr;
        switch (anInfo->mCommand)
        {
        case FontCommand::Define:
            return HandleDefine(anArgs[1], anArgs[2], &aTypeError);

        case FontCommand::CreateHorzSpanRectList:
            return HandleCreateHorzSpanRectList(theParams, &aTypeError);

        case FontCommand::SetDefaultPointSize:
        {
            int aValue;
            if (!ReadInt(anArgs[1], &aValue))
                aTypeError = true;
            else
                mDefaultPointSize = aValue;
            return true;
        }

        case FontCommand::SetCharMap:
        {
            std::vector<std::string> aFrom;
            std::vector<std::string> aTo;
            // A list that fails to convert, or lists of different lengths, leave the map
            // unchanged.
            if (!DataToStringVector(anArgs[1], &aFrom) || !DataToStringVector(anArgs[2], &aTo))
                aTypeError = true;
            else if (aFrom.size() != aTo.size())
                aSizeError = true;
            else
                for (size_t i = 0; i < aFrom.size(); ++i)
                {
                    int aFromCode;
                    int aToCode;
                    // Each pair applies on its own: from ("a" "bc") to ("A" "B") maps 'a' to 'A'
                    // while the two-byte "bc" flags a type error.
                    if (ReadCharItem(aFrom[i], &aFromCode) && ReadCharItem(aTo[i], &aToCode))
                        mCharMap[aFromCode] = static_cast<uint8_t>(aToCode);
                    else
                        aTypeError = true;
                }
            return true;
        }

        case FontCommand::CreateLayer:
        case FontCommand::CreateLayerFrom:
        {
            std::string aName;
            FontLayer* aSource = nullptr;
            // CREATELAYERFROM needs an existing source; GetLayer reports an undefined source
            // itself, and the failure is also flagged as a type error.
            if (!ReadName(anArgs[1], &aName) ||
                (anInfo->mCommand == FontCommand::CreateLayerFrom && !GetLayer(anArgs[2], &aSource)))
            {
                aTypeError = true;
                return true;
            }
            // A duplicate name is reported at once and the existing layer is kept, since AddLayer
            // needs a free name.
            if (mFontLayerMap.count(aName) != 0)
            {
                Error("Layer Already Exists");
                return true;
            }
            // A null aSource gives default values; otherwise the new layer copies the source's
            // fields and shares its image.
            AddLayer(aName, aSource);
            return true;
        }

        default:
            break;
        }

        // Every other command names a layer first.
        if (!GetLayer(anArgs[1], &aLayer))
        {
            aTypeError = true;
            return true;
        }

        switch (anInfo->mCommand)
        {
        case FontCommand::LayerRequireTags:
        case FontCommand::LayerExcludeTags:
        {
            std::vector<std::string> aTags;
            if (!DataToStringVector(anArgs[2], &aTags))
            {
                aTypeError = true;
                return true;
            }
            // Tags are appended, so repeating the command adds to the list rather than replacing
            // it.
            std::vector<std::string>& aTarget = anInfo->mCommand == FontCommand::LayerRequireTags
                                                    ? aLayer->mRequiredTags
                                                    : aLayer->mExcludedTags;
            for (const std::string& aTag : aTags)
                aTarget.push_back(StringToUpper(aTag));
            return true;
        }

        case FontCommand::LayerPointRange:
        {
            int aMin;
            int aMax;
            if (!ReadInt(anArgs[2], &aMin) || !ReadInt(anArgs[3], &aMax))
            {
                aTypeError = true;
                return true;
            }
            // Stored only when both parse, and as given: nothing ties min to max, and a max of -1
            // leaves the range open.
            aLayer->mMinPointSize = aMin;
            aLayer->mMaxPointSize = aMax;
            return true;
        }

        case FontCommand::LayerSetInt:
        {
            int aValue;
            // The row's member pointer picks the field: LAYERSETSPACING 20000000 stores 16777216
            // in mSpacing, while LAYERSETHEIGHT stores any value as read.
            if (!ReadInt(anArgs[2], &aValue))
                aTypeError = true;
            else
                aLayer->*(anInfo->mLayerField) = PlacesGlyphs(anInfo->mLayerField) ? Extent(aValue) : aValue;
            return true;
        }

        case FontCommand::LayerSetImage:
            return HandleLayerSetImage(aLayer, anArgs[2], &aTypeError);

        case FontCommand::LayerSetDrawMode:
        {
            int aValue;
            // Only 0 and 1 are accepted; anything else, including -1, is flagged, so a file cannot
            // return a layer to the context's draw mode.
            if (!ReadInt(anArgs[2], &aValue) || (aValue != 0 && aValue != 1))
                aTypeError = true;
            else
                aLayer->mDrawMode = aValue;
            return true;
        }

        case FontCommand::LayerSetColorMult:
        case FontCommand::LayerSetColorAdd:
        {
            Color& aTarget =
                anInfo->mCommand == FontCommand::LayerSetColorMult ? aLayer->mColorMult : aLayer->mColorAdd;
            // A bad colour flags the command and leaves the previous colour in place.
            if (!DataToColor(anArgs[2], &aTarget))
                aTypeError = true;
            return true;
        }

        case FontCommand::LayerSetOffset:
        {
            std::vector<int> aValues;
            if (!DataToIntVector(anArgs[2], &aValues) || aValues.size() != 2)
                aTypeError = true;
            else
                aLayer->mOffset = TPoint<int>(Extent(aValues[0]), Extent(aValues[1]));
            return true;
        }

        case FontCommand::LayerSetCharInts:
        case FontCommand::LayerSetKerningPairs:
        {
            std::vector<std::string> anItems;
            std::vector<int> aValues;
            if (!DataToStringVector(anArgs[2], &anItems) || !DataToIntVector(anArgs[3], &aValues))
            {
                aTypeError = true;
                return true;
            }
            if (anItems.size() != aValues.size())
            {
                aSizeError = true;
                return true;
            }
            for (size_t i = 0; i < anItems.size(); ++i)
            {
                const std::string& anItem = anItems[i];
                // An item is the character and then the one that follows it: "AV" with -2 sets
                // mCharData['A'].mKerningOffsets['V']; 300 stores 44 and 200 stores -56.
                if (anInfo->mCommand == FontCommand::LayerSetKerningPairs)
                {
                    if (anItem.size() != 2)
                    {
                        aTypeError = true;
                        continue;
                    }
                    // Stored as a signed byte: the low eight bits of the offset.
                    aLayer->mCharData[static_cast<uint8_t>(anItem[0])]
                        .mKerningOffsets[static_cast<uint8_t>(anItem[1])] =
                        static_cast<int8_t>(static_cast<uint8_t>(aValues[i] & 0xFF));
                    continue;
                }
                int aCode;
                if (!ReadCharItem(anItem, &aCode))
                {
                    aTypeError = true;
                    continue;
                }
                // Widths go through Extent, orders are stored as read; bad items are skipped while
                // the good ones still apply.
                aLayer->mCharData[aCode].*(anInfo->mCharField) =
                    anInfo->mCharField == &FontCharData::mWidth ? Extent(aValues[i]) : aValues[i];
            }
            return true;
        }

        case FontCommand::LayerSetImageMap:
            return HandleLayerSetImageMap(aLayer, anArgs[2], anArgs[3], &aTypeError, &aSizeError);

        case FontCommand::LayerSetCharOffsets:
        {
            std::vector<std::string> anItems;
            ListDataElement anOffsets;
            // Each offset is its own two-int list, so the values argument is a list of lists, such
            // as ("a" "b") with ((1 2) (0 -3)).
            if (!DataToStringVector(anArgs[2], &anItems) || !DataToList(anArgs[3], &anOffsets))
            {
                aTypeError = true;
                return true;
            }
            if (anItems.size() != anOffsets.mElements.size())
            {
                aSizeError = true;
                return true;
            }
            for (size_t i = 0; i < anItems.size(); ++i)
            {
                int aCode;
                std::vector<int> anOffset;
                if (!ReadCharItem(anItems[i], &aCode) ||
                    !DataToIntVector(anOffsets.mElements[i], &anOffset) || anOffset.size() != 2)
                {
                    aTypeError = true;
                    continue;
                }
                aLayer->mCharData[aCode].mOffset = TPoint<int>(Extent(anOffset[0]), Extent(anOffset[1]));
            }
            return true;
        }

        default:
            return true;
        }
    };

    // A false result means a message has already been shown, so no flag is reported after it.
    if (!aRun())
        return false;
    // Only the first flag set is shown, checked in the order count, type, size.
    if (aCountError)
        return Error("Invalid Number of Parameters");
    if (aTypeError)
        return Error("Invalid Paramater Type");
    if (aSizeError)
        return Error("List Size Mismatch");
    return true;
}

bool FontData::HandleDefine(DataElement* theName, DataElement* theValue, bool* theTypeError)
{
    std::string aName;
    // A name that IsLiteral accepts cannot be defined; the command is flagged rather than failed.
    if (!ReadName(theName, &aName) || IsLiteral(aName))
    {
        *theTypeError = true;
        return true;
    }

    // The old value goes first, so a list that names the define itself fails to dereference.
    RemoveDefine(aName);
    // A list value is stored with its defines resolved now, in a new list that mDefineMap then
    // holds.
    if (theValue->mIsList)
    {
        ListDataElement* aList = new ListDataElement();
        // A failed dereference frees the partial list and fails the command at once, skipping the
        // deferred flags.
        if (!DereferenceList(static_cast<ListDataElement*>(theValue), aList))
        {
            delete aList;
            return false;
        }
        mDefineMap[aName] = aList;
        return true;
    }

    // A word naming an existing define stores a duplicate of that define's element, any other word
    // a duplicate of itself; as the old value is already gone, "DEFINE X X" stores the word X.
    DataElement* aDefine = FindDefine(static_cast<SingleDataElement*>(theValue)->mString);
    mDefineMap[aName] = aDefine != nullptr ? aDefine->Duplicate() : theValue->Duplicate();
    return true;
}

bool FontData::HandleCreateHorzSpanRectList(ListDataElement& theParams, bool* theTypeError)
{
    std::string aName;
    std::vector<int> aRect;
    std::vector<int> aWidths;
    // The rectangle must be exactly four ints; the widths list may have any length, and an empty
    // one defines an empty list.
    if (!ReadName(theParams.mElements[1], &aName) || !DataToIntVector(theParams.mElements[2], &aRect) ||
        aRect.size() != 4 || !DataToIntVector(theParams.mElements[3], &aWidths))
    {
        *theTypeError = true;
        return true;
    }

    // Each entry is x, y, width, height, with x starting at the rectangle's x and advancing by
    // each width: rect (10 20 0 16) and widths (5 7 3) give (10 20 5 16) (15 20 7 16) (22 20 3
    // 16).
    ListDataElement* aList = new ListDataElement();
    // 32-bit wrap-around, written out as it would come back from the text.
    uint32_t aX = static_cast<uint32_t>(aRect[0]);
    for (int aWidth : aWidths)
    {
        ListDataElement* anEntry = new ListDataElement();
        anEntry->mElements.push_back(new SingleDataElement(std::to_string(static_cast<int32_t>(aX))));
        anEntry->mElements.push_back(new SingleDataElement(std::to_string(aRect[1])));
        anEntry->mElements.push_back(new SingleDataElement(std::to_string(aWidth)));
        anEntry->mElements.push_back(new SingleDataElement(std::to_string(aRect[3])));
        aList->mElements.push_back(anEntry);
        // Adding in uint32_t wraps: x 2147483647 plus width 1 writes -2147483648 for the next
        // entry.
        aX += static_cast<uint32_t>(aWidth);
    }

    // Any old define of the name is freed only here, so a type error above leaves it in place.
    RemoveDefine(aName);
    mDefineMap[aName] = aList;
    return true;
}

bool FontData::HandleLayerSetImage(FontLayer* theLayer, DataElement* theFile, bool* theTypeError)
{
    std::string aFileName;
    if (!DataToString(theFile, &aFileName))
    {
        *theTypeError = true;
        return true;
    }

    // Relative to the descriptor's folder.
    std::string aPath = ResolveRelativePath(aFileName, GetFileDir(mSourceFile, false));
    bool isNew = false;
    SharedImageHandle anImage;
    // Data loaded without an application has nothing to load images with.
    if (mApp != nullptr)
        anImage = mApp->GetSharedImage(aPath, "", &isNew);
    // A failed load is reported at once and the layer keeps its previous image.
    if (anImage.GetImage() == nullptr)
        return Error("Failed to Load Image");

    // Only an image this call loaded is converted; one already shared through GetSharedImage is
    // used as it is.
    if (isNew)
        anImage.GetImage()->ConvertToPalette();
    theLayer->mImage = anImage;
    return true;
}

bool FontData::HandleLayerSetImageMap(FontLayer* theLayer, DataElement* theChars, DataElement* theRects,
                                      bool* theTypeError, bool* theSizeError)
{
    std::vector<std::string> aChars;
    ListDataElement aRects;
    if (!DataToStringVector(theChars, &aChars) || !DataToList(theRects, &aRects))
    {
        *theTypeError = true;
        return true;
    }
    if (aChars.size() != aRects.mElements.size())
    {
        *theSizeError = true;
        return true;
    }

    // LAYERSETIMAGE must come earlier in the file, since each rectangle is checked against this
    // image's size.
    MemoryImage* anImage = theLayer->mImage.GetImage();
    if (anImage == nullptr)
        return Error("Layer image not set");

    // A bad item is flagged and skipped, but an out-of-bounds rectangle stops the command with
    // earlier items already stored.
    for (size_t i = 0; i < aChars.size(); ++i)
    {
        int aCode;
        std::vector<int> aRect;
        if (!ReadCharItem(aChars[i], &aCode) || !DataToIntVector(aRects.mElements[i], &aRect) ||
            aRect.size() != 4)
        {
            *theTypeError = true;
            continue;
        }

        // Sums in 64 bits and no negative sizes: either would let a rectangle reach outside.
        int64_t aX = aRect[0];
        int64_t aY = aRect[1];
        int64_t aWidth = aRect[2];
        int64_t aHeight = aRect[3];
        // With an image 64 pixels wide, (60 0 8 8) reaches x 68 and fails, while (56 0 8 8) ends
        // exactly at 64 and is accepted.
        if (aX < 0 || aY < 0 || aWidth < 0 || aHeight < 0 || aX + aWidth > anImage->mWidth ||
            aY + aHeight > anImage->mHeight)
            return Error("Image rectangle out of bounds");
        theLayer->mCharData[aCode].mImageRect = TRectangle<int>(aRect[0], aRect[1], aRect[2], aRect[3]);
    }

    // Taken over all 256 entries, not only those just set: each character counts its height plus
    // its y offset, so a height of 12 with offset 3 gives 15.
    int64_t aDefaultHeight = 0;
    for (const FontCharData& aCharData : theLayer->mCharData)
        aDefaultHeight =
            std::max<int64_t>(aDefaultHeight, int64_t(aCharData.mImageRect.mHeight) + aCharData.mOffset.mY);
    // Starting from 0 keeps the result at 0 or more; the cap brings the int64 maximum back into
    // int range.
    theLayer->mDefaultHeight = static_cast<int>(std::min<int64_t>(aDefaultHeight, INT32_MAX));
    return true;
}
} // namespace Ovra
