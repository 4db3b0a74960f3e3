// make-ogg-fixture <file.ogg> [<hz> <seconds>]: writes a short Ogg Vorbis sound, 44100 Hz
// stereo, each packet on a page of its own, the same bytes on every run.
// With the file alone: the checked-in sound the sound tests decode, 4410 frames of 440 Hz at
// half scale on the left and 1000 Hz at a quarter scale on the right.
// With a pitch and a length: a quiet tone on both channels that fades in and out at its
// ends, so it loops without a click; the sample data's music tracks.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
const int RATE = 44100;
const int FIXTURE_FRAMES = 4410;
const double TONE_LEVEL = 0.2;
const double FADE_SECONDS = 0.05;
const double MAX_SECONDS = 60.0;

bool WritePage(FILE* theFile, const ogg_page& thePage)
{
    return fwrite(thePage.header, 1, thePage.header_len, theFile) ==
               static_cast<size_t>(thePage.header_len) &&
           fwrite(thePage.body, 1, thePage.body_len, theFile) == static_cast<size_t>(thePage.body_len);
}

// A number that fills the whole argument and lies in (0, theMax].
bool ParsePositive(const char* theText, double theMax, double* theValue)
{
    char* anEnd = nullptr;
    *theValue = strtod(theText, &anEnd);
    return anEnd != theText && *anEnd == '\0' && *theValue > 0.0 && *theValue <= theMax;
}

void FillFixture(std::vector<float>* theLeft, std::vector<float>* theRight)
{
    theLeft->resize(FIXTURE_FRAMES);
    theRight->resize(FIXTURE_FRAMES);
    for (int i = 0; i < FIXTURE_FRAMES; ++i)
    {
        double aTime = static_cast<double>(i) / RATE;
        (*theLeft)[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 440.0 * aTime));
        (*theRight)[i] = static_cast<float>(0.25 * std::sin(2.0 * M_PI * 1000.0 * aTime));
    }
}

void FillTone(double theHz, double theSeconds, std::vector<float>* theLeft, std::vector<float>* theRight)
{
    int aFrames = static_cast<int>(std::lround(theSeconds * RATE));
    int aFade = std::min(static_cast<int>(FADE_SECONDS * RATE), aFrames / 2);
    theLeft->resize(aFrames);
    for (int i = 0; i < aFrames; ++i)
    {
        double aLevel = TONE_LEVEL;
        int anEdge = std::min(i, aFrames - 1 - i);
        if (anEdge < aFade)
            aLevel *= static_cast<double>(anEdge) / aFade;
        (*theLeft)[i] = static_cast<float>(aLevel * std::sin(2.0 * M_PI * theHz * i / RATE));
    }
    *theRight = *theLeft;
}

bool Encode(FILE* theFile, const std::vector<float>& theLeft, const std::vector<float>& theRight)
{
    vorbis_info anInfo;
    vorbis_info_init(&anInfo);
    if (vorbis_encode_init_vbr(&anInfo, 2, RATE, 0.1f) != 0)
    {
        fprintf(stderr, "make-ogg-fixture: encoder set-up failed\n");
        vorbis_info_clear(&anInfo);
        return false;
    }
    vorbis_comment aComment;
    vorbis_comment_init(&aComment);
    vorbis_dsp_state aDsp;
    vorbis_analysis_init(&aDsp, &anInfo);
    vorbis_block aBlock;
    vorbis_block_init(&aDsp, &aBlock);
    ogg_stream_state aStream;
    ogg_stream_init(&aStream, 1); // a fixed serial keeps the output reproducible

    bool anOk = true;
    ogg_packet aHeader, aCommentPacket, aCodePacket;
    vorbis_analysis_headerout(&aDsp, &aComment, &aHeader, &aCommentPacket, &aCodePacket);
    ogg_stream_packetin(&aStream, &aHeader);
    ogg_stream_packetin(&aStream, &aCommentPacket);
    ogg_stream_packetin(&aStream, &aCodePacket);
    ogg_page aPage;
    while (ogg_stream_flush(&aStream, &aPage) != 0)
        anOk = WritePage(theFile, aPage) && anOk;

    int aFrames = static_cast<int>(theLeft.size());
    float** aBuffer = vorbis_analysis_buffer(&aDsp, aFrames);
    std::copy(theLeft.begin(), theLeft.end(), aBuffer[0]);
    std::copy(theRight.begin(), theRight.end(), aBuffer[1]);
    vorbis_analysis_wrote(&aDsp, aFrames);
    vorbis_analysis_wrote(&aDsp, 0);

    bool anEnd = false;
    while (!anEnd && vorbis_analysis_blockout(&aDsp, &aBlock) == 1)
    {
        vorbis_analysis(&aBlock, nullptr);
        vorbis_bitrate_addblock(&aBlock);
        ogg_packet aPacket;
        while (vorbis_bitrate_flushpacket(&aDsp, &aPacket) == 1)
        {
            ogg_stream_packetin(&aStream, &aPacket);
            // A page per packet, so a test can damage the middle of the stream.
            while (!anEnd && ogg_stream_flush(&aStream, &aPage) != 0)
            {
                anOk = WritePage(theFile, aPage) && anOk;
                anEnd = ogg_page_eos(&aPage) != 0;
            }
        }
    }
    while (ogg_stream_flush(&aStream, &aPage) != 0)
        anOk = WritePage(theFile, aPage) && anOk;

    ogg_stream_clear(&aStream);
    vorbis_block_clear(&aBlock);
    vorbis_dsp_clear(&aDsp);
    vorbis_comment_clear(&aComment);
    vorbis_info_clear(&anInfo);
    return anOk;
}
} // namespace

int main(int argc, char** argv)
{
    double aHz = 0.0;
    double aSeconds = 0.0;
    if (argc == 4 && (!ParsePositive(argv[2], RATE / 2.0, &aHz) || !ParsePositive(argv[3], MAX_SECONDS, &aSeconds)))
    {
        fprintf(stderr, "make-ogg-fixture: the pitch lies above 0 up to %d Hz, the length above 0 up to %g s\n",
                RATE / 2, MAX_SECONDS);
        return 2;
    }
    if (argc != 2 && argc != 4)
    {
        fprintf(stderr, "usage: make-ogg-fixture <file.ogg> [<hz> <seconds>]\n");
        return 2;
    }

    std::vector<float> aLeft, aRight;
    if (argc == 2)
        FillFixture(&aLeft, &aRight);
    else
        FillTone(aHz, aSeconds, &aLeft, &aRight);
    FILE* aFile = fopen(argv[1], "wb");
    if (aFile == nullptr)
    {
        perror(argv[1]);
        return 1;
    }
    bool anOk = Encode(aFile, aLeft, aRight);
    anOk = fclose(aFile) == 0 && anOk;
    if (!anOk)
    {
        fprintf(stderr, "make-ogg-fixture: writing %s failed\n", argv[1]);
        return 1;
    }
    return 0;
}
