// A player profile stream, read into a new player.
#include "brisklet/shell/ItemImageSource.h"
#include "brisklet/shell/ProfileStore.h"
#include "brisklet/shell/User.h"
#include "ovraappframework/foundation/Buffer.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "tests/fuzz/FuzzInput.h"

#include <memory>
#include <vector>

namespace
{
// Answers every image request with a fresh, empty MemoryImage and keeps ownership of them all. The
// pointers it hands out therefore stay valid for as long as the Pictures object lives.
class Pictures : public ItemImageSource
{
public:
    Ovra::Image* GetImage(int, const std::string&) override
    {
        mImages.push_back(std::make_unique<Ovra::MemoryImage>());
        return mImages.back().get();
    }

private:
    std::vector<std::unique_ptr<Ovra::MemoryImage>> mImages;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    // Called only for its side effect: the environment and hooks are set up before the profile is
    // read.
    ovrafuzz::Folder();
    Pictures aPictures;
    // aPictures is declared first, so it outlives aUser and the images the user holds.
    User aUser(nullptr, &aPictures);
    Ovra::Buffer aBuffer;
    aBuffer.SetData(std::vector<uint8_t>(theData, theData + theSize));
    ProfileStore::ReadUser(&aBuffer, &aUser);
    return 0;
}
