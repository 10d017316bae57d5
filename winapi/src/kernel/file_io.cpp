// A file's contents through a handle: open or create, read, write, move
// the position, cut or flush. A handle is a descriptor of a regular file;
// opening never waits for another process (a FIFO with nobody at the other
// end) and a device, FIFO or folder is refused, as the platform refuses
// them to these calls for a path that names no file. Links are followed,
// as the platform follows them.
#include <windows.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "kernel/posix_error.h"

namespace {

// Handles of files are their descriptors with a mark above any descriptor
// number, so that neither NULL nor INVALID_HANDLE_VALUE is ever one.
const intptr_t kFileMark = (intptr_t)1 << 30;

HANDLE FromDescriptor(int fd) { return (HANDLE)(kFileMark | fd); }

int Descriptor(HANDLE handle) {
  intptr_t value = (intptr_t)handle;
  if (handle == INVALID_HANDLE_VALUE || (value & ~(kFileMark - 1)) != kFileMark) return -1;
  int fd = (int)(value & (kFileMark - 1));
  return fcntl(fd, F_GETFD) >= 0 ? fd : -1;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition,
                          DWORD, HANDLE) {
  if (!name || !name[0]) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  int flags = O_CLOEXEC | O_NONBLOCK;
  bool reads = access & GENERIC_READ, writes = access & GENERIC_WRITE;
  flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
  switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
  }
  // The read-only attribute holds for every user, root included: such a
  // file is refused for writing before anything of it changes.
  struct stat st;
  if (writes && stat(name, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  int fd = open(name, flags, 0666);
  if (fd < 0) {
    int error = errno == ENXIO ? EACCES : errno;
    SetLastError(error == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(error, name));
    return INVALID_HANDLE_VALUE;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // Reading and writing wait for the file as on any other file.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return FromDescriptor(fd);
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED) {
  if (read) *read = 0;
  int fd = Descriptor(file);
  if (fd < 0) return Fail(ERROR_INVALID_HANDLE);
  DWORD done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, (char*)buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(ErrorFromErrno(errno));
    if (n == 0) break;
    done += (DWORD)n;
  }
  if (read) *read = done;
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED) {
  if (written) *written = 0;
  int fd = Descriptor(file);
  if (fd < 0) return Fail(ERROR_INVALID_HANDLE);
  DWORD done = 0;
  while (done < size) {
    ssize_t n = write(fd, (const char*)buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (written) *written = done;
      return Fail(n == 0 ? ERROR_DISK_FULL : ErrorFromErrno(errno));
    }
    done += (DWORD)n;
  }
  if (written) *written = done;
  return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method) {
  int fd = Descriptor(file);
  if (fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_SET_FILE_POINTER;
  }
  off_t offset = distance_high ? (off_t)((uint64_t)(uint32_t)*distance_high << 32 | (uint32_t)distance)
                               : (off_t)distance;
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : SEEK_END;
  off_t at = lseek(fd, offset, whence);
  if (at < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (distance_high) *distance_high = (LONG)(at >> 32);
  SetLastError(ERROR_SUCCESS);
  return (DWORD)at;
}

BOOL WINAPI SetEndOfFile(HANDLE file) {
  int fd = Descriptor(file);
  if (fd < 0) return Fail(ERROR_INVALID_HANDLE);
  off_t at = lseek(fd, 0, SEEK_CUR);
  if (at < 0 || ftruncate(fd, at) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE file) {
  int fd = Descriptor(file);
  if (fd < 0) return Fail(ERROR_INVALID_HANDLE);
  if (fsync(fd) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE file, LPDWORD size_high) {
  int fd = Descriptor(file);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
  }
  if (size_high) *size_high = (DWORD)((uint64_t)st.st_size >> 32);
  SetLastError(ERROR_SUCCESS);
  return (DWORD)st.st_size;
}

BOOL WINAPI CloseHandle(HANDLE handle) {
  int fd = Descriptor(handle);
  if (fd < 0) return Fail(ERROR_INVALID_HANDLE);
  // A file system that reports a failed write only at the close (a network
  // one) has its error seen here.
  if (close(fd) != 0 && errno != EINTR) return Fail(ErrorFromErrno(errno));
  return TRUE;
}
