#include "saver/saver.h"

// The flag word is SND_APPLICATION | SND_NODEFAULT, with SND_ASYNC when the
// caller goes on at once; the text goes to the sound call unchanged, "NO"
// included. "NO" names no file and stands for no sound: without
// SND_NODEFAULT the platform would play its default sound in its place.
int PlaySoundFile(const char* text, int wait) {
  return PlaySoundA(text, nullptr, wait == 1 ? 0x82 : 0x83) ? 1 : 0;
}
