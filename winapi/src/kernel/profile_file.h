// Profile files on disk: which file a call names, reading it whole (once,
// while it stays as it was), and replacing it so that no reader ever sees
// half a file.
//
// A replacement writes a temporary file beside the old one, syncs it and
// renames it over the old one, so that a crash or a kill at any point leaves
// either the old file or the new one. Writers in one folder take turns: each
// holds a lock on the folder from its read to its rename, so two processes
// that change different keys of one file both keep their change, and the
// temporary files of a writer that was killed are removed by the next one.
//
// Only a regular file is written. A link is followed to the regular file it
// names, which is replaced in its own folder, and the link stays. Devices,
// FIFOs, sockets and folders are never opened for writing, and no open
// waits for another process. A file whose mode lets nobody write is
// refused, as the platform refuses a read-only file. New files, the
// temporary ones included, are only made in folders this user owns; in
// another folder (and where the rename cannot be made) the file is written
// in place, as the platform's own writer does, after its room on the disk
// has been reserved.
#pragma once
#include <windef.h>

#include <functional>
#include <memory>
#include <string>

#include "kernel/profile_text.h"

namespace profile {

// The path a profile call's file name stands for: either separator, and a
// name without one is in the Windows directory. NULL is "win.ini".
std::string ProfilePath(const char* file);

// The parsed file; a file that cannot be read (missing, a folder) is empty.
// The last few files read are kept while their size, modification time and
// identity stay the same, as the platform keeps them; a file changed so
// lately that a change within the same tick of its clock would not show is
// read again.
std::shared_ptr<const Profile> ReadProfile(const std::string& path);

// Drops the kept copy of a file, so that the next call reads it.
void ForgetProfile(const std::string& path);

// Reads the file, lets `change` edit it and, when `change` says it changed
// something, replaces the file. Returns ERROR_SUCCESS or the platform's code
// for the failure. The Windows directory is created when it is missing. An
// empty path (there is no Windows directory) is ERROR_PATH_NOT_FOUND.
DWORD UpdateProfile(const std::string& path, const std::function<bool(Profile&)>& change);

}  // namespace profile
