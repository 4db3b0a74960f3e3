// The "fmod.dll" stand-in: the thirty entry points the framework's FMOD loader looks up,
// under their decorated names, over our music engine. Samples are decoded whole from WAV or
// Ogg Vorbis files (MP3 is not decoded: loading one fails); modules are whatever libopenmpt
// reads. Nothing works before FSOUND_Init; FSOUND_Close frees every sample, stream and module.
//
// Values: volumes 0..100, 100 full (more is refused); mode bits FSOUND_8BITS 0x08 (else 16
// bits), FSOUND_MONO 0x20 (else stereo) and FSOUND_LOOP_NORMAL 2; 8-bit sample data is
// unsigned, 16-bit is signed little-endian; lengths are frames; loop points are frames with
// the end included. Channel and song loop modes are FSOUND_LOOP_OFF 1 and FSOUND_LOOP_NORMAL 2,
// for FMUSIC_SetLooping too. A paused channel or song still counts as playing.
#pragma once

#include "platform/win32/WinDefs.h"

#include <cstddef>

struct FSOUND_SAMPLE;
struct FSOUND_STREAM;
struct FMUSIC_MODULE;

#define FSOUND_FREE (-1)
#define FSOUND_LOOP_OFF 0x01
#define FSOUND_LOOP_NORMAL 0x02
#define FSOUND_8BITS 0x08
#define FSOUND_16BITS 0x10
#define FSOUND_MONO 0x20
#define FSOUND_STEREO 0x40
#define FSOUND_UNSIGNED 0x80
#define FSOUND_SIGNED 0x100
// The name is a pointer to theMemLength bytes of the file.
#define FSOUND_LOADMEMORY 0x8000

BOOL FSOUND_SetBufferSize(int theLengthMs);
BOOL FSOUND_SetHWND(void* theWindow);
BOOL FSOUND_Init(int theMixRate, int theMaxChannels, unsigned int theFlags);
void FSOUND_Close();
FSOUND_SAMPLE* FSOUND_Sample_Load(int theIndex, const char* theName, unsigned int theMode, int theMemLength);
FSOUND_SAMPLE* FSOUND_Sample_Alloc(int theIndex, int theLength, unsigned int theMode, int theFrequency,
                                   int theVolume, int thePan, int thePriority);
void FSOUND_Sample_Free(FSOUND_SAMPLE* theSample);
// Byte offset and length inside the sample; the whole range comes back in the first block.
BOOL FSOUND_Sample_Lock(FSOUND_SAMPLE* theSample, int theOffset, int theLength, void** thePtr1,
                        void** thePtr2, unsigned int* theLength1, unsigned int* theLength2);
BOOL FSOUND_Sample_Unlock(FSOUND_SAMPLE* theSample, void* thePtr1, void* thePtr2, unsigned int theLength1,
                          unsigned int theLength2);
BOOL FSOUND_Sample_SetLoopPoints(FSOUND_SAMPLE* theSample, int theStart, int theEnd);
unsigned int FSOUND_Sample_GetLength(FSOUND_SAMPLE* theSample);
BOOL FSOUND_Sample_GetDefaults(FSOUND_SAMPLE* theSample, int* theFrequency, int* theVolume, int* thePan,
                               int* thePriority);
unsigned int FSOUND_Sample_GetMode(FSOUND_SAMPLE* theSample);
// Plays from the start on the channel (FSOUND_FREE: the first one not playing) and answers
// it, or -1; whatever played there stops.
int FSOUND_PlaySound(int theChannel, FSOUND_SAMPLE* theSample);
BOOL FSOUND_StopSound(int theChannel);
BOOL FSOUND_SetVolume(int theChannel, int theVolume);
BOOL FSOUND_SetPaused(int theChannel, int thePaused);
BOOL FSOUND_SetLoopMode(int theChannel, unsigned int theLoopMode);
BOOL FSOUND_IsPlaying(int theChannel);
FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* theFileName, unsigned int theMode, int theSize);
BOOL FSOUND_Stream_Close(FSOUND_STREAM* theStream);
int FSOUND_Stream_Play(int theChannel, FSOUND_STREAM* theStream);
FMUSIC_MODULE* FMUSIC_LoadSong(const char* theFileName);
BOOL FMUSIC_PlaySong(FMUSIC_MODULE* theModule);
BOOL FMUSIC_StopSong(FMUSIC_MODULE* theModule);
BOOL FMUSIC_SetLooping(FMUSIC_MODULE* theModule, int theLoopMode);
BOOL FMUSIC_SetOrder(FMUSIC_MODULE* theModule, int theOrder);
BOOL FMUSIC_SetPaused(FMUSIC_MODULE* theModule, int thePaused);
BOOL FMUSIC_SetMasterVolume(FMUSIC_MODULE* theModule, int theVolume);
BOOL FMUSIC_IsPlaying(FMUSIC_MODULE* theModule);

namespace platform
{
// Registers the entries as "fmod.dll".
void RegisterFModModule();
// What the library holds: channels of its engine (playing samples, streams, modules), and
// samples.
size_t FModChannelCount();
size_t FModSampleCount();
} // namespace platform
