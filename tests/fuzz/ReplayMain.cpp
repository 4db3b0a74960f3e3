// Feeds every file named on the command line, or found below a folder named there, to the
// fuzz target once, in name order: the corpus replays as a plain test in any build.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize);

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> aFiles;
    for (int i = 1; i < argc; ++i)
    {
        std::filesystem::path aPath(argv[i]);
        if (std::filesystem::is_directory(aPath))
        {
            for (const auto& anEntry : std::filesystem::recursive_directory_iterator(aPath))
                if (anEntry.is_regular_file())
                    aFiles.push_back(anEntry.path());
        }
        else
            aFiles.push_back(aPath);
    }
    std::sort(aFiles.begin(), aFiles.end());
    if (aFiles.empty())
    {
        std::fprintf(stderr, "no input files\n");
        return 1;
    }
    for (const std::filesystem::path& aFile : aFiles)
    {
        std::ifstream aStream(aFile, std::ios::binary);
        if (!aStream)
        {
            std::fprintf(stderr, "cannot read %s\n", aFile.c_str());
            return 1;
        }
        std::vector<uint8_t> aBytes((std::istreambuf_iterator<char>(aStream)),
                                    std::istreambuf_iterator<char>());
        std::printf("%s (%zu bytes)\n", aFile.c_str(), aBytes.size());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(aBytes.data(), aBytes.size());
    }
    std::printf("%zu inputs replayed\n", aFiles.size());
    return 0;
}
