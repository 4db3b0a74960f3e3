/*
 * Encodes 8-bit interleaved samples into a lossless JPEG 2000 codestream or JP2 file with
 * OpenJPEG, collecting the output in memory. EncodeJ2K copies the samples into a planar
 * opj_image_t and sets the encoder parameters. It then drives the codec through a stream whose
 * write, skip and seek callbacks all act on one MemoryOut.
 */
#include "tests/support/J2KTestEncoder.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>

namespace ovratest
{
namespace
{
// This is a growing output buffer. mPos is where the next write lands, and Seek can move it back.
struct MemoryOut
{
    std::string mBytes;
    size_t mPos = 0;
};

OPJ_SIZE_T Write(void* theBuffer, OPJ_SIZE_T theCount, void* theUser)
{
    MemoryOut* anOut = static_cast<MemoryOut*>(theUser);
    // The buffer grows only when a write reaches past its end, so a write after a backward seek
    // overwrites in place.
    if (anOut->mBytes.size() < anOut->mPos + theCount)
        anOut->mBytes.resize(anOut->mPos + theCount);
    memcpy(&anOut->mBytes[anOut->mPos], theBuffer, theCount);
    anOut->mPos += theCount;
    return theCount;
}

OPJ_OFF_T Skip(OPJ_OFF_T theCount, void* theUser)
{
    MemoryOut* anOut = static_cast<MemoryOut*>(theUser);
    anOut->mPos += static_cast<size_t>(theCount);
    // Skipping past the end zero-fills the gap.
    if (anOut->mBytes.size() < anOut->mPos)
        anOut->mBytes.resize(anOut->mPos);
    return theCount;
}

OPJ_BOOL Seek(OPJ_OFF_T theOffset, void* theUser)
{
    // Moves the position without growing the buffer; the next Write or Skip grows it as needed.
    static_cast<MemoryOut*>(theUser)->mPos = static_cast<size_t>(theOffset);
    return OPJ_TRUE;
}

void Quiet(const char*, void*) {}
} // namespace

std::string EncodeJ2K(int theWidth, int theHeight, int theComponents, const std::vector<uint8_t>& theSamples,
                      bool theJP2)
{
    // A sample count that does not match width * height * components gives an empty result.
    if (theSamples.size() != static_cast<size_t>(theWidth) * theHeight * theComponents)
        return "";
    std::vector<opj_image_cmptparm_t> aParams(theComponents);
    for (opj_image_cmptparm_t& aParam : aParams)
    {
        memset(&aParam, 0, sizeof(aParam));
        aParam.dx = aParam.dy = 1;
        aParam.w = static_cast<OPJ_UINT32>(theWidth);
        aParam.h = static_cast<OPJ_UINT32>(theHeight);
        aParam.prec = 8;
    }
    opj_image_t* anImage = opj_image_create(static_cast<OPJ_UINT32>(theComponents), aParams.data(),
                                            theComponents >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
    if (!anImage)
        return "";
    anImage->x1 = static_cast<OPJ_UINT32>(theWidth);
    anImage->y1 = static_cast<OPJ_UINT32>(theHeight);
    for (int c = 0; c < theComponents; ++c)
        for (size_t i = 0; i < static_cast<size_t>(theWidth) * theHeight; ++i)
            anImage->comps[c].data[i] = theSamples[i * theComponents + c];

    opj_cparameters_t aParameters;
    opj_set_default_encoder_parameters(&aParameters);
    // One layer at rate 0 with the reversible wavelet: lossless.
    aParameters.tcp_numlayers = 1;
    aParameters.tcp_rates[0] = 0;
    aParameters.cp_disto_alloc = 1;
    int aResolutions = 1;
    // Adds levels while 2^n fits within the smaller side, up to 6: 16x8 gets 4, and 1x1 gets just
    // 1.
    while (aResolutions < 6 && (1 << aResolutions) <= std::min(theWidth, theHeight))
        ++aResolutions;
    aParameters.numresolution = aResolutions;

    bool anEncoded = false;
    opj_codec_t* aCodec = opj_create_compress(theJP2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    // OPJ_FALSE makes an output stream. No free function is given, since anOut lives on this
    // stack.
    opj_stream_t* aStream = opj_stream_create(65536, OPJ_FALSE);
    MemoryOut anOut;
    if (aCodec && aStream)
    {
        opj_set_info_handler(aCodec, Quiet, nullptr);
        opj_set_warning_handler(aCodec, Quiet, nullptr);
        opj_set_error_handler(aCodec, Quiet, nullptr);
        opj_stream_set_user_data(aStream, &anOut, nullptr);
        opj_stream_set_write_function(aStream, Write);
        opj_stream_set_skip_function(aStream, Skip);
        opj_stream_set_seek_function(aStream, Seek);
        // All four steps must succeed; any failure leaves anEncoded false and the result empty.
        if (opj_setup_encoder(aCodec, &aParameters, anImage) &&
            opj_start_compress(aCodec, anImage, aStream) && opj_encode(aCodec, aStream) &&
            opj_end_compress(aCodec, aStream))
            anEncoded = true;
    }
    if (aStream)
        opj_stream_destroy(aStream);
    if (aCodec)
        opj_destroy_codec(aCodec);
    // The image is destroyed last, after the stream and codec that used it.
    opj_image_destroy(anImage);
    return anEncoded ? anOut.mBytes : std::string();
}
} // namespace ovratest
