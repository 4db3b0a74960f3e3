/*
 * Reads an XML properties document into the settings of an OvraAppBase. Either entry point makes a
 * fresh XMLParser, and DoParseProperties walks the top level, where it accepts only Properties
 * sections. ParseProperties sends each child by tag name to a typed setter of the app, while
 * ParseStringArray and ParseSingleElement take nested content up to its matching end. Every error
 * goes through Fail, which keeps the first message only and adds the parser's line and file. The
 * parser is released at the end of each parse, so Fail works only while one runs.
 */
#include "ovraappframework/foundation/PropertiesParser.h"

#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/foundation/Buffer.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/XMLParser.h"

namespace Ovra
{
namespace
{
// Empty when the element has no id attribute, so such a value is stored under an empty key.
std::string IdOf(const XMLElement& theElement)
{
    auto anIt = theElement.mAttributes.find("id");
    return anIt != theElement.mAttributes.end() ? anIt->second : std::string();
}
} // namespace

PropertiesParser::PropertiesParser(OvraAppBase* theApp) : mApp(theApp), mHasFailed(false) {}

PropertiesParser::~PropertiesParser() = default;

bool PropertiesParser::ParsePropertiesBuffer(const Buffer& theBuffer)
{
    mXMLParser = std::make_unique<XMLParser>();
    // The buffer is decoded from UTF-8 to a wide string before the parser sees it.
    mXMLParser->SetStringSource(theBuffer.UTF8ToWideString());
    return DoParseProperties();
}

bool PropertiesParser::ParsePropertiesFile(const std::string& theFileName)
{
    mXMLParser = std::make_unique<XMLParser>();
    // A failed open is not checked here; DoParseProperties finds it through HasFailed.
    mXMLParser->OpenFile(theFileName);
    return DoParseProperties();
}

bool PropertiesParser::DoParseProperties()
{
    if (!mXMLParser->HasFailed())
    {
        for (;;)
        {
            XMLElement anElement;
            // A false return is either the end of input or a parser error, which is checked after
            // the loop.
            if (!mXMLParser->NextElement(&anElement))
                break;
            if (anElement.mType == TYPE_START)
            {
                if (anElement.mValue != "Properties")
                {
                    Fail("Invalid Section '" + anElement.mValue + "'");
                    break;
                }
                // ParseProperties reads up to and including the section's end; false means an
                // error has already been recorded.
                if (!ParseProperties())
                    break;
            }
            else if (anElement.mType == TYPE_ELEMENT)
            {
                Fail("Element Not Expected '" + anElement.mValue + "'");
                break;
            }
        }
    }

    // Reported through Fail, so an earlier message of this parser takes precedence.
    if (mXMLParser->HasFailed())
        Fail(mXMLParser->GetErrorText());
    // Fail reads mXMLParser, so it must not be called after this release.
    mXMLParser.reset();
    return !mHasFailed;
}

bool PropertiesParser::ParseProperties()
{
    for (;;)
    {
        XMLElement anElement;
        // End of input inside a section fails without a message of its own; a parser error, if
        // any, is reported by DoParseProperties.
        if (!mXMLParser->NextElement(&anElement))
            return false;
        if (anElement.mType == TYPE_END)
            return true;
        if (anElement.mType == TYPE_ELEMENT)
        {
            Fail("Element Not Expected '" + anElement.mValue + "'");
            return false;
        }
        // Element types other than start, end and text are skipped.
        if (anElement.mType != TYPE_START)
            continue;

        const std::string& aName = anElement.mValue;
        std::string anId = IdOf(anElement);
        if (aName == "StringArray")
        {
            std::vector<std::string> anArray;
            if (!ParseStringArray(&anArray))
                return false;
            // insert leaves an existing entry alone, so the first array given for an id is the one
            // kept.
            mApp->mStringVectorProperties.insert({anId, anArray});
            continue;
        }
        if (aName != "String" && aName != "Boolean" && aName != "Integer" && aName != "Double")
        {
            Fail("Invalid Section '" + aName + "'");
            return false;
        }

        std::string aText;
        if (!ParseSingleElement(&aText))
            return false;
        if (aName == "String")
        {
            mApp->SetString(anId, StringToWString(aText));
        }
        else if (aName == "Boolean")
        {
            // Case is ignored, e.g. "yes" becomes "YES" and sets true, while "maybe" fails and the
            // message quotes "MAYBE".
            std::string anUpper = Upper(aText);
            bool aValue;
            if (anUpper == "1" || anUpper == "YES" || anUpper == "ON" || anUpper == "TRUE")
                aValue = true;
            else if (anUpper == "0" || anUpper == "NO" || anUpper == "OFF" || anUpper == "FALSE")
                aValue = false;
            else
            {
                Fail("Invalid Boolean Value: '" + anUpper + "'");
                return false;
            }
            mApp->SetBoolean(anId, aValue);
        }
        else if (aName == "Integer")
        {
            int aValue;
            if (!StringToInt(aText, &aValue))
            {
                Fail("Invalid Integer Value: '" + aText + "'");
                return false;
            }
            mApp->SetInteger(anId, aValue);
        }
        else
        {
            double aValue;
            if (!StringToDouble(aText, &aValue))
            {
                Fail("Invalid Double Value: '" + aText + "'");
                return false;
            }
            mApp->SetDouble(anId, aValue);
        }
    }
}

bool PropertiesParser::ParseStringArray(std::vector<std::string>* theStringVector)
{
    // Cleared first; on failure the vector keeps the strings read so far.
    theStringVector->clear();
    for (;;)
    {
        XMLElement anElement;
        if (!mXMLParser->NextElement(&anElement))
            return false;
        if (anElement.mType == TYPE_END)
            return true;
        if (anElement.mType == TYPE_START)
        {
            if (anElement.mValue != "String")
            {
                Fail("Invalid Section '" + anElement.mValue + "'");
                return false;
            }
            std::string aText;
            if (!ParseSingleElement(&aText))
                return false;
            // Each String child adds one entry, in document order.
            theStringVector->push_back(aText);
        }
        else if (anElement.mType == TYPE_ELEMENT)
        {
            Fail("Element Not Expected '" + anElement.mValue + "'");
            return false;
        }
    }
}

bool PropertiesParser::ParseSingleElement(std::string* theString)
{
    theString->clear();
    for (;;)
    {
        XMLElement anElement;
        if (!mXMLParser->NextElement(&anElement))
            return false;
        // The matching end closes the value; with no text inside, the string stays empty.
        if (anElement.mType == TYPE_END)
            return true;
        if (anElement.mType == TYPE_ELEMENT)
            *theString = anElement.mValue;
        else if (anElement.mType == TYPE_START)
        {
            Fail("Unexpected Section: '" + anElement.mValue + "'");
            return false;
        }
    }
}

void PropertiesParser::Fail(const std::string& theErrorText)
{
    // Only the first error is kept; later ones, the parser's own included, are dropped.
    if (mHasFailed)
        return;
    mHasFailed = true;
    mError = theErrorText;
    int aLineNum = mXMLParser->GetCurrentLineNum();
    // The line is added only when positive and the file only when the name is not empty, so an
    // error in a parsed buffer carries no file name.
    if (aLineNum > 0)
        mError += StrFormat(" on Line %d", aLineNum);
    std::string aFileName = mXMLParser->GetFileName();
    if (!aFileName.empty())
        mError += StrFormat(" in File '%s'", aFileName.c_str());
}
} // namespace Ovra
