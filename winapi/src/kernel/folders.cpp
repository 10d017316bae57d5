#include "kernel/folders.h"

#include <windows.h>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "kernel/posix_error.h"

static std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

static std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  if (const passwd* entry = getpwuid(getuid())) {
    if (entry->pw_dir && entry->pw_dir[0] == '/') return entry->pw_dir;
  }
  return std::string();
}

std::string WindowsDirectoryPath() {
  // The base directory rules say a relative XDG_CONFIG_HOME is to be ignored.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return WithoutTrailingSlashes(config) + "/quibex";
  std::string home = HomeDirectory();
  if (!home.empty()) return WithoutTrailingSlashes(home) + "/.config/quibex";
  // No home at all (a service account): a folder of this user's own; the
  // profile writer refuses it unless this user owns it.
  return "/tmp/quibex-" + std::to_string((unsigned long)getuid());
}

// The platform's way of returning a path: its length when it fits with its
// terminating zero, else the size needed and nothing written.
static UINT CopyPath(const std::string& path, LPSTR buffer, UINT size) {
  if (!buffer || size <= path.size()) return (UINT)path.size() + 1;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return (UINT)path.size();
}

UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  return CopyPath(WindowsDirectoryPath(), buffer, size);
}

DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = tmp && tmp[0] == '/' ? WithoutTrailingSlashes(tmp) : "/tmp";
  if (path != "/") path += "/";
  return CopyPath(path, buffer, size);
}

// "<path>/<up to 3 prefix characters><hex number>.tmp". With `unique` 0 the
// number is chosen so that the file is new, and the file is created.
UINT WINAPI GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR name) {
  if (!path || !name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string base = path;
  if (base.empty() || base.back() != '/') base += "/";
  base.append(prefix ? prefix : "", prefix ? strnlen(prefix, 3) : 0);
  auto full_name = [&](UINT number) {
    char tail[16];
    std::snprintf(tail, sizeof tail, "%X.tmp", number & 0xFFFF);
    return base + tail;
  };
  if (unique != 0) {
    std::string result = full_name(unique);
    if (result.size() >= MAX_PATH) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    std::memcpy(name, result.c_str(), result.size() + 1);
    return unique & 0xFFFF;
  }
  UINT start = (UINT)(time(nullptr) ^ getpid()) & 0xFFFF;
  for (UINT i = 0; i < 0x10000; ++i) {
    UINT number = (start + i) & 0xFFFF;
    if (number == 0) continue;
    std::string candidate = full_name(number);
    if (candidate.size() >= MAX_PATH) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      std::memcpy(name, candidate.c_str(), candidate.size() + 1);
      return number;
    }
    if (errno != EEXIST) {
      SetLastError(ErrorFromErrno(errno));
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

BOOL WINAPI DeleteFileA(LPCSTR name) {
  if (!name || unlink(name) != 0) {
    SetLastError(name ? ErrorFromErrno(errno) : ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}
