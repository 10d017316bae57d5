// The settings' wave sounds: at the start, at each change, at the end.
#pragma once

// Plays the wave sound that `text` names: at once, or to its end when
// `wait` is 1.
int PlaySoundFile(const char* text, int wait);  // 1: the sound call succeeded
