// winapi's own extension of WINMM for Linux, for tests: a record of the
// PlaySoundA calls, which can stand in for playback, and a look at the
// sound that plays. Nothing here exists on Windows; code that uses it
// builds natively only.
#pragma once
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// Starts a new, empty record of PlaySoundA calls. With `play` TRUE the
// calls still play as usual; with FALSE the record replaces playback:
// nothing is opened or played and every call returns TRUE at once.
void WinapiSoundRecord(BOOL play);

// Ends the recording; calls play as usual again. The record stays readable
// until the next WinapiSoundRecord.
void WinapiSoundStopRecording(void);

// The recorded calls, oldest first: their count, and the text (NULL for a
// NULL text) and flag word of call `index`. An index out of range gives NULL
// and 0.
int WinapiSoundCallCount(void);
const char* WinapiSoundCallText(int index);
DWORD WinapiSoundCallFlags(int index);

// Called at every PlaySoundA while recording, before the call does
// anything else, so that a test can look at the program's state at that
// moment. NULL removes it.
typedef void (*WinapiSoundObserver)(const char* text, DWORD flags);
void WinapiSoundSetObserver(WinapiSoundObserver observer);

// Bytes of the current sound that the audio device has not taken yet, as
// the audio library counts them: 0 once a sound has ended or been stopped.
DWORD WinapiSoundPendingBytes(void);

#ifdef __cplusplus
}
#endif
