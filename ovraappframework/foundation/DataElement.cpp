/*
 * Gives descriptor values their deep-copy and ownership rules. Duplicate returns a fresh heap
 * copy. A list copies itself by calling Duplicate on each child, so nested lists copy recursively.
 * Each copy owns only its own children, which its destructor deletes.
 */
#include "ovraappframework/foundation/DataElement.h"

#include <utility>

namespace Ovra
{
DataElement::DataElement() : mIsList(false) {}

// Copies only the list flag; each subclass copies its own content.
DataElement::DataElement(const DataElement& theDataElement) : mIsList(theDataElement.mIsList) {}

DataElement::~DataElement() = default;

SingleDataElement::SingleDataElement() = default;

SingleDataElement::SingleDataElement(std::string theString) : mString(std::move(theString)) {}

SingleDataElement::SingleDataElement(const SingleDataElement& theSingleDataElement)
    : DataElement(theSingleDataElement), mString(theSingleDataElement.mString)
{
}

SingleDataElement::~SingleDataElement() = default;

DataElement* SingleDataElement::Duplicate() const
{
    return new SingleDataElement(*this);
}

ListDataElement::ListDataElement()
{
    // The base constructor sets the flag to false, so a list sets it here; code that casts
    // elements relies on this flag.
    mIsList = true;
}

ListDataElement::ListDataElement(const ListDataElement& theListDataElement) : DataElement(theListDataElement)
{
    mElements.reserve(theListDataElement.mElements.size());
    for (DataElement* anElement : theListDataElement.mElements)
        mElements.push_back(anElement->Duplicate());
}

ListDataElement::~ListDataElement()
{
    for (DataElement* anElement : mElements)
        delete anElement;
}

ListDataElement& ListDataElement::operator=(const ListDataElement& theListDataElement)
{
    if (&theListDataElement == this)
        return *this;

    // Copy before deleting: the source may be one of our own elements.
    std::vector<DataElement*> aCopies;
    aCopies.reserve(theListDataElement.mElements.size());
    for (DataElement* anElement : theListDataElement.mElements)
        aCopies.push_back(anElement->Duplicate());

    for (DataElement* anElement : mElements)
        delete anElement;
    // Swapping hands the copies to the list; aCopies then holds only the freed pointers, which it
    // never dereferences.
    mElements.swap(aCopies);
    return *this;
}

DataElement* ListDataElement::Duplicate() const
{
    return new ListDataElement(*this);
}
} // namespace Ovra
