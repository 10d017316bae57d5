#include "kernel/posix_error.h"

#include <unistd.h>

#include <string>

#include "kernel/folders.h"

DWORD ErrorFromErrno(int error, const char* file) {
  switch (error) {
    case ENOENT:
      if (file && access(FolderOf(file).c_str(), F_OK) == 0) return ERROR_FILE_NOT_FOUND;
      return ERROR_PATH_NOT_FOUND;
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
