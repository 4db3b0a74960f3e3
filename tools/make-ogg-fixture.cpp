// make-ogg-fixture <file.ogg>: writes the short Ogg Vorbis sound the sound tests decode:
// 4410 stereo frames at 44100 Hz, 440 Hz at half scale on the left, 1000 Hz at a quarter
// scale on the right, each packet on a page of its own. Run by hand; its output is checked in.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
const int RATE = 44100;
const int FRAMES = 4410;

bool WritePage(FILE* theFile, const ogg_page& thePage)
{
    return fwrite(thePage.header, 1, thePage.header_len, theFile) ==
               static_cast<size_t>(thePage.header_len) &&
           fwrite(thePage.body, 1, thePage.body_len, theFile) == static_cast<size_t>(thePage.body_len);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: make-ogg-fixture <file.ogg>\n");
        return 2;
    }
    FILE* aFile = fopen(argv[1], "wb");
    if (aFile == nullptr)
    {
        perror(argv[1]);
        return 1;
    }

    vorbis_info anInfo;
    vorbis_info_init(&anInfo);
    if (vorbis_encode_init_vbr(&anInfo, 2, RATE, 0.1f) != 0)
    {
        fprintf(stderr, "make-ogg-fixture: encoder set-up failed\n");
        return 1;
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
        anOk = WritePage(aFile, aPage) && anOk;

    float** aBuffer = vorbis_analysis_buffer(&aDsp, FRAMES);
    for (int i = 0; i < FRAMES; ++i)
    {
        double aTime = static_cast<double>(i) / RATE;
        aBuffer[0][i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 440.0 * aTime));
        aBuffer[1][i] = static_cast<float>(0.25 * std::sin(2.0 * M_PI * 1000.0 * aTime));
    }
    vorbis_analysis_wrote(&aDsp, FRAMES);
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
                anOk = WritePage(aFile, aPage) && anOk;
                anEnd = ogg_page_eos(&aPage) != 0;
            }
        }
    }
    while (ogg_stream_flush(&aStream, &aPage) != 0)
        anOk = WritePage(aFile, aPage) && anOk;

    ogg_stream_clear(&aStream);
    vorbis_block_clear(&aBlock);
    vorbis_dsp_clear(&aDsp);
    vorbis_comment_clear(&aComment);
    vorbis_info_clear(&anInfo);
    anOk = fclose(aFile) == 0 && anOk;
    if (!anOk)
    {
        fprintf(stderr, "make-ogg-fixture: writing %s failed\n", argv[1]);
        return 1;
    }
    return 0;
}
