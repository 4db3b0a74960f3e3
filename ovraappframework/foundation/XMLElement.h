// One item read by the XML pull parser: a start or end tag, a run of text, a processing
// instruction or a comment. Strings are byte strings (characters cut to their low 8 bits).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Ovra
{
enum XMLElementType
{
    TYPE_NONE = 0,
    TYPE_START = 1,
    TYPE_END = 2,
    TYPE_ELEMENT = 3, // text between tags
    TYPE_INSTRUCTION = 4,
    TYPE_COMMENT = 5
};

class XMLElement
{
public:
    XMLElementType mType = TYPE_NONE;
    // Names of the elements open when the item began, joined by '/'; an end item's path
    // still ends with its own name.
    std::string mSection;
    // Tag name, text, instruction name, or "!--" for a comment.
    std::string mValue;
    // The rest of an instruction after its name, or the text of a comment.
    std::string mInstruction;
    std::map<std::string, std::string> mAttributes;
    // The same attributes in document order (a repeated name appears each time).
    std::vector<std::pair<std::string, std::string>> mAttributeVector;
};
} // namespace Ovra
