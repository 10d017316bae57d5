// Copying and replacing whole files. A replacement is a rename, so anyone
// who opens the name sees the old file or the new one, never a part.
//
// Only regular files are copied, opened without waiting (a FIFO with no
// writer) and without following a link under the new name. The copy gets
// the original's mode once it is whole, as the platform gives a copy the
// original's attributes; a failed copy is removed.
#include <windows.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "kernel/folders.h"
#include "kernel/posix_error.h"

namespace {

BOOL Fail(int error, const char* file = nullptr) {
  SetLastError(ErrorFromErrno(error, file));
  return FALSE;
}

// The new name's folder made durable, so that a rename survives a crash.
void SyncFolderOf(const std::string& name) {
  int fd = open(FolderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
  int in = open(existing, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return Fail(errno == ENXIO ? EACCES : errno, existing);
  struct stat info;
  if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(in);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK |
              (fail_if_exists ? O_EXCL : 0);
  int out = open(new_name, flags, 0600);
  if (out < 0) {
    int error = errno;
    close(in);
    return Fail(error, new_name);
  }
  struct stat made;
  if (fstat(out, &made) != 0 || !S_ISREG(made.st_mode)) {
    close(in);
    close(out);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  auto give_up = [&](int error) {
    close(in);
    close(out);
    unlink(new_name);
    return Fail(error);
  };
  // Off the stack, which may be small.
  const size_t kChunk = 65536;
  std::unique_ptr<char[]> chunk(new (std::nothrow) char[kChunk]);
  if (!chunk) return give_up(ENOMEM);
  char* buffer = chunk.get();
  // The copy ends at the size the file had when it was opened (a read past
  // it is one more round trip on a network file system); a file that shows
  // no size, as some special files do, is read to its end.
  for (off_t copied = 0; info.st_size == 0 || copied < info.st_size;) {
    ssize_t got = read(in, buffer, kChunk);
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
      if (put == 0) return give_up(ENOSPC);
      done += put;
    }
    copied += got;
  }
  if (fsync(out) != 0 || fchmod(out, info.st_mode & 07777) != 0) return give_up(errno);
  close(in);
  if (close(out) != 0) {
    int error = errno;
    unlink(new_name);
    return Fail(error);
  }
  return TRUE;
}

BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR new_name, DWORD flags) {
  if (!existing || !new_name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct stat info;
  bool there = lstat(new_name, &info) == 0;
  if (!(flags & MOVEFILE_REPLACE_EXISTING) && there) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  // A link under the new name is the user's way of keeping the file
  // elsewhere: it stays, and the regular file it names is replaced (when
  // that is on the same file system). A link to anything else is not
  // replaced.
  std::string target = new_name;
  if (there && S_ISLNK(info.st_mode) && !RegularFileBehindLink(new_name, &target)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (rename(existing, target.c_str()) != 0) {
    // The name that is missing: the platform looks for the old file first.
    int error = errno;
    return Fail(error, access(existing, F_OK) != 0 ? existing : target.c_str());
  }
  SyncFolderOf(target);
  return TRUE;
}
