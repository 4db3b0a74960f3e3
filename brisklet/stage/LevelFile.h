// Reads a stage's level file into missions.
//
// Format: XML as Ovra::XMLParser reads it. Up to five top-level elements "Section1" ..
// "Section5" (no root element around them), each holding one mission: every key is an element
// named after the key, case included, with its integer in the attribute "text":
//   <Section1><Budget text="2150"/><PassLine text="0x866"></PassLine></Section1>
// Values are whole integers, decimal with an optional minus or hexadecimal after "0x"; anything
// else reads 0. Elements nested deeper, other names, text, comments and instructions are
// ignored; a key or a section given twice keeps the last value.
#pragma once

#include <string>

namespace StageManagement
{
class MissionList;
class Stage;

// Appends one mission per section 1..5, each with its section and, unless the file says
// otherwise, its section as mission number. A file that cannot be opened adds nothing and
// returns false; a parse error ends that section's reading where it happened (logged).
bool ReadLevelFile(const std::string& thePath, Stage* theOwner, MissionList& theMissions);
} // namespace StageManagement
