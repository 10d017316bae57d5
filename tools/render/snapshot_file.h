// The render tool's snapshot files: a SystemSnapshot written down, so that
// the golden frames, the bench and the README's pictures draw System
// Infomation from the same fixed machine in both builds
// (tests/golden/snapshot.txt). The saver itself never reads one.
#pragma once
#include "saver/snapshot.h"

// A snapshot as a text file of "key value" lines, so that a fixed snapshot
// reads the same in both builds. Load zero-fills `out` first; fields the
// file does not name stay zero, over-long texts are cut to their field.
// Both return 1 on success, 0 when the file cannot be opened, written, or
// holds a line that is not a known key with a valid value.
int LoadSnapshotFile(const char* path, SystemSnapshot* out);
int SaveSnapshotFile(const char* path, const SystemSnapshot* snapshot);
