/* A stand-in for libtonvaro-sound.so that lacks FSOUND_SetVolume, for the loader's tests. */
#include "tonvaro/fsound.h"

/* Answers with fixed values or ones computed from the arguments alone: nothing plays, no state is
   kept, and the functions can be called in any order. FSOUND_Stream_Open gives null for every path
   while FSOUND_GetError still returns 0, and stream pointers are only tested for null, never
   followed. */
int FSOUND_Init(int mixrate, int maxchannels, unsigned int flags) {
    return mixrate + maxchannels + (int)flags;
}
int FSOUND_GetError(void) {
    return 0;
}
void FSOUND_Close(void) {}
FSOUND_STREAM* FSOUND_Stream_Open(const char* path, unsigned int mode, int offset, int length) {
    (void)path;
    (void)mode;
    (void)offset;
    (void)length;
    return 0;
}
int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream) {
    return stream ? channel : -1;
}
int FSOUND_Stream_SetTime(FSOUND_STREAM* stream, int ms) {
    return stream && ms;
}
int FSOUND_Stream_GetTime(FSOUND_STREAM* stream) {
    return stream != 0;
}
int FSOUND_Stream_GetLengthMs(FSOUND_STREAM* stream) {
    return stream != 0;
}
int FSOUND_Stream_Close(FSOUND_STREAM* stream) {
    return stream != 0;
}
int FSOUND_IsPlaying(int channel) {
    return channel;
}
int FSOUND_StopSound(int channel) {
    return channel;
}
int FSOUND_SetPaused(int channel, int paused) {
    return channel + paused;
}
