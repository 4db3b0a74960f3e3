// The travel blog's text file: read into texts, the candidates of every mission picked from
// them, and each text wrapped into lines that join back into it.
#include "brisklet/views/StageBlogView.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    using ViewManagement::StageBlogView;
    const std::string aPath = ovrafuzz::WriteInput("blog.txt", theData, theSize);
    const std::vector<std::string> aTexts = StageBlogView::ReadBlogTexts(aPath);
    for (int aMission : {-1, 0, 1, 2, 3, 5, 8, 13, 21, 34, 99, 100, 101})
        for (int anIndex : StageBlogView::Candidates(aMission, aTexts.size()))
            if (anIndex < 0 || static_cast<size_t>(anIndex) >= aTexts.size())
                __builtin_trap();
    for (const std::string& aText : aTexts)
    {
        const std::vector<std::string> aLines = StageBlogView::WrapEntry(aText);
        std::string aJoined = aLines.front();
        for (size_t i = 1; i < aLines.size(); ++i)
            aJoined += ' ' + aLines[i];
        if (aJoined != aText)
            __builtin_trap();
    }
    return 0;
}
