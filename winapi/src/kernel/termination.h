// SIGTERM, which is how a screen-saver daemon or a session ends a display
// program, turned into a request that the message loop sees: the signal
// wakes the loop's wait and the backend asks each window of ours to close,
// so the program ends through its own WM_DESTROY path. A second SIGTERM,
// while that close is under way, ends the process at once.
#pragma once

namespace winapi {

// Installs the handler (once per process); false if it cannot.
bool WatchTermination();

// A descriptor that becomes readable when the signal has come; -1 if none.
int TerminationFd();

// Empties the descriptor whenever it is readable, signal or not, so that
// a wait on it cannot return at once for ever; the arrival itself stays
// for TakeTermination.
void DrainTermination();

// True once for each arrival of the signal since the last call.
bool TakeTermination();

// Whether the signal has come and not yet been taken; safe from any thread.
bool TerminationPending();

// Whether the signal ever came. The process then ends by it, once its
// windows have closed (ExitProcess): a daemon that sent it sees it so.
bool TerminationReceived();

// The display went away under the program (a compositor that quit): its
// windows are asked to close as for SIGTERM, and the process then ends
// with 1 whatever its loop returned, as it does when an X server goes.
void NoteDisplayLost();
bool DisplayLost();

}  // namespace winapi
