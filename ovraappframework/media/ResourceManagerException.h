// Thrown by the resource manager's throwing lookups; the group extractors catch it and read
// mWhat, the manager's error text at the time of the throw.
#pragma once

#include <exception>
#include <string>

namespace Ovra
{
class ResourceManagerException : public std::exception
{
public:
    std::string mWhat;

    explicit ResourceManagerException(const std::string& theWhat);
    ~ResourceManagerException() override;
};
} // namespace Ovra
