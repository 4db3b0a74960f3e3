// Before anything else of the program runs (the crash handler's static instance prepares its
// folder under the user's data folder), the process gets user folders of its own: an empty
// HOME, the XDG folders and OVRA_HOME in a fresh temporary folder, removed when the process
// ends. Tests run side by side never share them, and none reaches the machine's own.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace
{
class PrivateUserFolders
{
public:
    PrivateUserFolders()
    {
        const char* aTemp = std::getenv("TMPDIR");
        std::string aTemplate = std::string(aTemp && aTemp[0] == '/' ? aTemp : "/tmp") + "/ovra-test-XXXXXX";
        if (!mkdtemp(aTemplate.data()))
            throw std::runtime_error("cannot make the test's user folders under " + aTemplate);
        mRoot = aTemplate;
        const struct
        {
            const char* mVariable;
            const char* mFolder;
        } FOLDERS[] = {
            {"HOME", "home"},
            {"XDG_DATA_HOME", "xdg-data"},
            {"XDG_CONFIG_HOME", "xdg-config"},
            {"XDG_CACHE_HOME", "xdg-cache"},
            {"XDG_STATE_HOME", "xdg-state"},
            {"XDG_RUNTIME_DIR", "xdg-runtime"},
            {"OVRA_HOME", "ovra-home"},
        };
        for (const auto& aFolder : FOLDERS)
        {
            const std::string aPath = mRoot + "/" + aFolder.mFolder;
            mkdir(aPath.c_str(), 0700);
            setenv(aFolder.mVariable, aPath.c_str(), 1);
        }
    }

    ~PrivateUserFolders()
    {
        // A forked child that ends normally leaves them to its parent.
        if (getpid() != mOwner)
            return;
        std::error_code anError;
        std::filesystem::remove_all(mRoot, anError);
    }

private:
    std::string mRoot;
    pid_t mOwner = getpid();
};

// Before every static object of default priority, in whatever file it lives.
__attribute__((init_priority(101))) PrivateUserFolders gPrivateUserFolders;
} // namespace
