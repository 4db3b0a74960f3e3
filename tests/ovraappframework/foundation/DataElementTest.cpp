#include "ovraappframework/foundation/DataElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Ovra::DataElement;
using Ovra::ListDataElement;
using Ovra::SingleDataElement;

namespace
{
// The contents as "(a, (b, c))", read only through the value classes.
std::string Render(const DataElement* theElement)
{
    if (!theElement->mIsList)
        return static_cast<const SingleDataElement*>(theElement)->mString;
    std::string aText = "(";
    for (const DataElement* anElement : static_cast<const ListDataElement*>(theElement)->mElements)
        aText += (aText.size() > 1 ? ", " : "") + Render(anElement);
    return aText + ")";
}

// (1, (2, 3)) on the heap.
std::unique_ptr<ListDataElement> MakeNested()
{
    auto aList = std::make_unique<ListDataElement>();
    aList->mElements.push_back(new SingleDataElement("1"));
    ListDataElement* anInner = new ListDataElement();
    anInner->mElements.push_back(new SingleDataElement("2"));
    anInner->mElements.push_back(new SingleDataElement("3"));
    aList->mElements.push_back(anInner);
    return aList;
}
} // namespace

// Duplicate and the copy constructor both copy deeply: no element is shared, and the copy
// outlives its source (a shared element would be read after free under ASan).
TEST(DataElementTest, CopiesAreDeepAndOutliveTheSource)
{
    for (const char* aWay : {"Duplicate", "copy constructor"})
    {
        SCOPED_TRACE(aWay);
        std::unique_ptr<ListDataElement> aSource = MakeNested();
        std::unique_ptr<ListDataElement> aCopy(std::string(aWay) == "Duplicate"
                                                   ? static_cast<ListDataElement*>(aSource->Duplicate())
                                                   : new ListDataElement(*aSource));
        ASSERT_EQ(aCopy->mElements.size(), 2u);
        EXPECT_NE(aCopy->mElements[0], aSource->mElements[0]);
        EXPECT_NE(aCopy->mElements[1], aSource->mElements[1]);
        auto* aSourceInner = static_cast<ListDataElement*>(aSource->mElements[1]);
        auto* aCopyInner = static_cast<ListDataElement*>(aCopy->mElements[1]);
        EXPECT_NE(aCopyInner->mElements[0], aSourceInner->mElements[0]);

        aSource.reset();
        EXPECT_EQ(Render(aCopy.get()), "(1, (2, 3))");
        EXPECT_TRUE(aCopy->mElements[1]->mIsList);
    }
}

TEST(DataElementTest, AssignmentReplacesTheContents)
{
    std::unique_ptr<ListDataElement> aSource = MakeNested();
    ListDataElement aTarget;
    aTarget.mElements.push_back(new SingleDataElement("old"));
    aTarget = *aSource;
    aSource.reset();
    EXPECT_EQ(Render(&aTarget), "(1, (2, 3))");

    // The former elements are deleted, not forgotten (LeakSanitizer reports otherwise).
    ListDataElement anEmpty;
    aTarget = anEmpty;
    EXPECT_TRUE(aTarget.mElements.empty());
}

TEST(DataElementTest, AssigningItselfOrAnOwnElementKeepsTheData)
{
    std::unique_ptr<ListDataElement> aList = MakeNested();
    ListDataElement& aSame = *aList;
    *aList = aSame;
    EXPECT_EQ(Render(aList.get()), "(1, (2, 3))");

    // The source dies with the old contents; it must be copied before they go.
    *aList = *static_cast<ListDataElement*>(aList->mElements[1]);
    EXPECT_EQ(Render(aList.get()), "(2, 3)");
}

TEST(DataElementTest, QuoteCharactersStayAsStored)
{
    for (const std::string aText : {"'it''s'", "\"a;b\"", "''", "\"\\\"\"", ""})
    {
        SingleDataElement aSingle(aText);
        std::unique_ptr<DataElement> aDuplicate(aSingle.Duplicate());
        SingleDataElement aCopy(aSingle);
        EXPECT_EQ(aSingle.mString, aText);
        EXPECT_EQ(static_cast<SingleDataElement*>(aDuplicate.get())->mString, aText);
        EXPECT_EQ(aCopy.mString, aText);
    }
}
