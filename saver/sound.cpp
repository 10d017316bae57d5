#include "saver/saver.h"

// The flag word is SND_APPLICATION, with SND_ASYNC when the caller goes on
// at once; the text goes to the sound call unchanged, "NO" included.
void PlaySoundFile(const char* text, int wait) {
  PlaySoundA(text, nullptr, wait == 1 ? 0x80 : 0x81);
}
