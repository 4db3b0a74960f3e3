/*
 * Holds the error text given to the constructor in mWhat; the destructor is defaulted.
 */
#include "ovraappframework/media/ResourceManagerException.h"

namespace Ovra
{
ResourceManagerException::ResourceManagerException(const std::string& theWhat) : mWhat(theWhat)
{
}

ResourceManagerException::~ResourceManagerException() = default;
} // namespace Ovra
