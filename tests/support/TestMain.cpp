// The main of every test program; PrivateUserFolders.cpp, linked beside it, gives the process
// user folders of its own before anything else runs.
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
