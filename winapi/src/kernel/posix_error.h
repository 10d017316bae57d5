// The platform's error code for a failed POSIX call.
#pragma once
#include <windef.h>
#include <winbase.h>

#include <cerrno>

// With `file`, the name the call was given: a missing file in a folder that
// is there is the platform's "file not found", where a missing folder on the
// way is "path not found". Without it (the call named a folder) ENOENT is
// always "path not found".
DWORD ErrorFromErrno(int error, const char* file = nullptr);
