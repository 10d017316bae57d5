// `quibex -idle MINUTES [OPTION...]` (Linux): a small resident mode for
// Wayland sessions, where no screen-saver daemon runs. It starts the
// full-screen saver (`quibex [OPTION...] /s`) each time the session has had
// no input for MINUTES (a decimal number above 0, at most a day: 1440), and
// ends with 0 on SIGTERM. The other options are the saver's, checked here
// first; no mode may follow. A compositor that cannot tell idle time ends
// it with one line and 1.
//
// Read apart from the other options, before them: -idle changes what the
// program is, not how a saver runs.
#pragma once

// The status to end with when the command line asks for -idle (after
// running the mode, or at once for a bad value: 2); -1 when it does not.
int RunIdleModeIfAsked(int argc, char** argv);

// For tests: MINUTES as milliseconds, false when it is no such number.
bool ReadIdleMinutes(const char* text, unsigned* ms);
