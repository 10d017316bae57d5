// Effect 15's pieces that tests reach: the lines it prints and the bob of
// its two blocks.
#pragma once
#include <cstdint>

#include "saver/snapshot.h"

enum : int {
  kInfoLineSize = 256,     // every printed line is formatted into this many bytes
  kMachineLineCount = 17,  // the battery line, the last, only with valid power facts
  kDriveLineCount = 7,
};

// A bounded printf for the effect's formats: %s, %c, %d, %X and %%, with an
// optional 0 flag and width (%02d). Writes at most kInfoLineSize - 1
// characters and a zero into `out`, cutting a longer line, and reads no
// more of a %s argument than still fits. Returns the length written.
int FormatInfoLine(char* out, const char* format, ...);

// Line `line` (0 to 16) of the machine block, into `out` (kInfoLineSize
// bytes). Returns its length, or -1 for a line that is not shown.
int FormatMachineLine(const SystemSnapshot& snapshot, int line, char* out);

// Line `line` (0 to 6) of the block about drive letter A + `drive`.
int FormatDriveLine(const SystemSnapshot& snapshot, int drive, int line, char* out);

// The vertical bob of the machine block at `step`, in pixels:
// sin(step * pi / 12) * (64 * dynamic + 32), truncated toward zero.
int32_t InfoBob(int32_t step, int32_t dynamic);
