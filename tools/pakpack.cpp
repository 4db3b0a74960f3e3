// pakpack <folder> <archive>: packs every file below the folder into a pak archive.
#include "tools/PakWriter.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: pakpack <folder> <archive>\n");
        return 2;
    }
    PakWriter aWriter;
    std::string anError;
    if (!aWriter.AddFolder(argv[1], argv[2], anError) || !aWriter.WriteFile(argv[2], anError))
    {
        fprintf(stderr, "pakpack: %s\n", anError.c_str());
        return 1;
    }
    printf("pakpack: %zu files into %s\n", aWriter.Entries().size(), argv[2]);
    return 0;
}
