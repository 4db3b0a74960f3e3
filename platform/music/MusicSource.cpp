/*
 * Picks a decoder for a byte stream from its first twelve bytes: the WAV reader for RIFF/WAVE
 * tags, the Ogg reader for an Ogg page tag, and null for anything else.
 */
#include "platform/music/MusicSource.h"

#include "platform/music/OggSource.h"
#include "platform/music/WavSource.h"

namespace platform
{
std::unique_ptr<MusicSource> MusicSource::OpenStream(std::unique_ptr<MusicBytes> theBytes)
{
    uint8_t aHead[12];
    if (theBytes == nullptr || !theBytes->Seek(0))
        return nullptr;
    size_t aSize = theBytes->Read(aHead, sizeof(aHead));
    if (WavSource::Sniff(aHead, aSize))
        return WavSource::Open(std::move(theBytes));
    if (OggSource::Sniff(aHead, aSize))
        return OggSource::Open(std::move(theBytes));
    return nullptr;
}
} // namespace platform
