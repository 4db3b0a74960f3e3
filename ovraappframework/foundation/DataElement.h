// Values of the descriptor language: a single token, or a list of values that nests.
// Every copy is deep; a list owns its elements and deletes them with itself.
#pragma once

#include <string>
#include <vector>

namespace Ovra
{
class DataElement
{
public:
    bool mIsList;

public:
    DataElement();
    DataElement(const DataElement& theDataElement);
    virtual ~DataElement();

    // A new deep copy, owned by the caller.
    virtual DataElement* Duplicate() const = 0;
};

class SingleDataElement : public DataElement
{
public:
    // The token as the parser stored it, quote characters included.
    std::string mString;

public:
    SingleDataElement();
    explicit SingleDataElement(std::string theString);
    SingleDataElement(const SingleDataElement& theSingleDataElement);
    ~SingleDataElement() override;

    DataElement* Duplicate() const override;
};

class ListDataElement : public DataElement
{
public:
    std::vector<DataElement*> mElements;

public:
    ListDataElement();
    ListDataElement(const ListDataElement& theListDataElement);
    ~ListDataElement() override;

    // Deep copy; safe when theListDataElement is this list or lies inside it.
    ListDataElement& operator=(const ListDataElement& theListDataElement);

    DataElement* Duplicate() const override;
};
} // namespace Ovra
