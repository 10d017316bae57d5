// Profile files on disk: which file a call names, reading it whole, and
// replacing it so that no reader ever sees half a file.
//
// A replacement writes a temporary file beside the old one, syncs it and
// renames it over the old one, so that a crash or a kill at any point leaves
// either the old file or the new one. Writers in one folder take turns: each
// holds a lock on the folder from its read to its rename, so two processes
// that change different keys of one file both keep their change, and the
// temporary files of a writer that was killed are removed by the next one.
#pragma once
#include <windef.h>

#include <functional>
#include <string>

#include "kernel/profile_text.h"

namespace profile {

// The path a profile call's file name stands for: either separator, and a
// name without one is in the Windows directory. NULL is "win.ini".
std::string ProfilePath(const char* file);

// The parsed file; a file that cannot be read (missing, a folder) is empty.
Profile ReadProfile(const std::string& path);

// Reads the file, lets `change` edit it and, when `change` says it changed
// something, replaces the file. Returns ERROR_SUCCESS or the platform's code
// for the failure. The Windows directory is created when it is missing.
DWORD UpdateProfile(const std::string& path, const std::function<bool(Profile&)>& change);

}  // namespace profile
