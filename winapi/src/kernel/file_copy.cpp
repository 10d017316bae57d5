// Copying and replacing whole files. A replacement is a rename, so anyone
// who opens the name sees the old file or the new one, never a part.
#include <windows.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "kernel/posix_error.h"

namespace {

BOOL Fail(int error) {
  SetLastError(ErrorFromErrno(error));
  return FALSE;
}

// The new name's folder made durable, so that a rename survives a crash.
void SyncFolderOf(const char* name) {
  std::string folder = name;
  size_t slash = folder.rfind('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

}  // namespace

BOOL WINAPI CopyFileA(LPCSTR existing, LPCSTR new_name, BOOL fail_if_exists) {
  if (!existing || !new_name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int in = open(existing, O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail(errno);
  struct stat info;
  if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(in);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (fail_if_exists ? O_EXCL : 0);
  int out = open(new_name, flags, 0600);
  if (out < 0) {
    int error = errno;
    close(in);
    if (error == EEXIST) {
      SetLastError(ERROR_FILE_EXISTS);
      return FALSE;
    }
    return Fail(error);
  }
  auto give_up = [&](int error) {
    close(in);
    close(out);
    return Fail(error);
  };
  char buffer[65536];
  for (;;) {
    ssize_t got = read(in, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return give_up(errno);
    }
    for (ssize_t done = 0; done < got;) {
      ssize_t put = write(out, buffer + done, (size_t)(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return give_up(errno);
      }
      done += put;
    }
  }
  close(in);
  if (fsync(out) != 0 || close(out) != 0) return Fail(errno);
  return TRUE;
}

BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR new_name, DWORD flags) {
  if (!existing || !new_name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct stat info;
  if (!(flags & MOVEFILE_REPLACE_EXISTING) && lstat(new_name, &info) == 0) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (rename(existing, new_name) != 0) return Fail(errno);
  SyncFolderOf(new_name);
  return TRUE;
}
