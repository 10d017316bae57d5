// The platform's error code for a failed POSIX call.
#pragma once
#include <windef.h>
#include <winbase.h>

#include <cerrno>

inline DWORD ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
      return ERROR_PATH_NOT_FOUND;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // past the file size limit: for the writer, a full disk
      return ERROR_DISK_FULL;
    case EIO:
      return ERROR_GEN_FAILURE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:  // EACCES, EPERM, EROFS, EISDIR and the rest: the platform says "denied"
      return ERROR_ACCESS_DENIED;
  }
}
