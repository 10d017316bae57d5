// The Linux program's own command-line options, read before the host's
// arguments and taken out of the command line the host then sees:
//
//   -speed N            -sound-startup FILE
//   -dynamic N          -sound-change FILE
//   -change N           -sound-exit FILE
//   -effects LIST       effect numbers or names, separated by commas, in
//                       playing order
//   -no-sounds          no sound, whatever the sound options say
//   -h, --help, --version
//
// and XScreenSaver's standard options for its display programs:
//
//   -root, -window-id ID    left for the host (xscreensaver.h)
//   -window, -geometry G    the saver in an ordinary window (saver_frame.h)
//   -fps, -no-fps           the frame-rate box, or not
//   -visual V, -install, -noinstall, -mono, -pair   accepted, no effect
//
// The numbers take the ranges of the dialog's sliders (config/settings.h).
//
// Each takes one dash or two, and its value as the next word or after
// "=". They set the saver's values for this run over those of the settings
// file, which they never write; the settings dialog shows and writes the
// file alone. The host's own arguments are whole words: "/s -s s", "/c -c
// c /c:N", and "/p -p /l /a" with a window number, in either case; they
// stay, in their order, with -root and -window-id. Any other word is
// refused by name (kOptionsBad).
#pragma once
#include <string>
#include <vector>

#include "config/run_settings.h"

enum OptionsVerdict {
  kOptionsRun,      // run the host with the words left over
  kOptionsHelp,     // print the usage, end with 0
  kOptionsVersion,  // print the name and version, end with 0
  kOptionsBad,      // print the message, end with kOptionsBadStatus
};

enum { kOptionsBadStatus = 2 };

// -geometry's value: a size, a place, or both. The place counts from the
// screen's right or bottom edge where `from_right` or `from_bottom` is set.
struct WindowGeometry {
  int32_t has_size, width, height;
  int32_t has_place, x, y, from_right, from_bottom;
};

struct OptionsReading {
  OptionsVerdict verdict;
  std::vector<std::string> host_words;  // for kOptionsRun
  std::string message;                  // for kOptionsBad: one line, no newline
  bool in_window = false;               // -window
  WindowGeometry geometry = {};         // -geometry
};

// Reads `words` (the arguments after the program's name) from left to
// right into `run`; --help, --version and the first bad value end the
// reading there.
OptionsReading ReadOptions(const std::vector<std::string>& words, RunSettings* run);

// The text --help prints, for a program called `program`.
std::string OptionsUsage(const char* program);

// "quibex VERSION".
std::string VersionLine();

#ifndef _WIN32
// The process's options: reads them from `argv`, prints what --help,
// --version or a bad value ask for and returns the exit status then;
// otherwise puts the host's words back as the command line, tells whether
// -window and -geometry were given, and returns -1.
int TakeCommandLineOptions(int argc, char** argv, bool* in_window, WindowGeometry* geometry);

// Once the host's mode is known: the options hold for the saver modes
// only.
void SettleRunSettings();
#endif
