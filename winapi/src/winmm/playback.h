// Wave playback on the audio device, which is opened on first use.
#pragma once
#include <windef.h>

#include <string>

// Plays the wave file in `bytes`, stopping the sound that plays; with
// `wait`, returns only after the sound has ended. False when the bytes are
// no wave the audio library can play or there is no audio device.
bool PlayWave(const std::string& bytes, bool wait);

void StopWave();

DWORD PendingWaveBytes();
