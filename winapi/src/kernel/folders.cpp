#include "kernel/folders.h"

#include <windows.h>

#include <winapi_ext_kernel.h>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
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
  // No home at all (a service account): no settings folder. A shared
  // folder such as /tmp would let another user plant it first.
  return std::string();
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool RegularFileBehindLink(const std::string& link, std::string* file) {
  char real[PATH_MAX];
  struct stat st;
  if (!realpath(link.c_str(), real) || stat(real, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *file = real;
  return true;
}

static WinapiTemporaryFileHook g_temporary_hook;
static void* g_temporary_context;

void WinapiSetTemporaryFileHook(WinapiTemporaryFileHook hook, void* context) {
  g_temporary_hook = hook;
  g_temporary_context = context;
}

void TemporaryFileMade(const std::string& path) {
  if (g_temporary_hook) g_temporary_hook(path.c_str(), g_temporary_context);
}

// The platform's way of returning a path: its length when it fits with its
// terminating zero, else the size needed and nothing written.
static UINT CopyPath(const std::string& path, LPSTR buffer, UINT size) {
  if (!buffer || size <= path.size()) return (UINT)path.size() + 1;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return (UINT)path.size();
}

// With no settings folder the answer is 0, the platform's failure, and an
// empty buffer.
UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  std::string path = WindowsDirectoryPath();
  if (path.empty()) {
    if (buffer && size > 0) buffer[0] = 0;
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  return CopyPath(path, buffer, size);
}

DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = tmp && tmp[0] == '/' ? WithoutTrailingSlashes(tmp) : "/tmp";
  if (path != "/") path += "/";
  return CopyPath(path, buffer, size);
}

// "<path>/<up to 3 prefix characters><hex number>.tmp". With `unique` 0 the
// number is chosen so that the file is new, and the file is created, only
// this user's (0600), never through a link, and only in a folder this user
// owns or a sticky one of root's: in another user's folder that user could
// swap it before it is written.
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
  struct stat folder;
  if (stat(path, &folder) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return 0;
  }
  // A sticky folder of root's (/tmp) is as safe: nobody else may rename or
  // remove a file made there.
  bool own = folder.st_uid == geteuid() || (folder.st_uid == 0 && (folder.st_mode & S_ISVTX));
  if (!S_ISDIR(folder.st_mode) || !own) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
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
    int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      TemporaryFileMade(candidate);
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
    SetLastError(name ? ErrorFromErrno(errno, name) : ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}

// The platform's attributes of a file, with a link followed: a regular
// file is "archive", read-only when its mode lets nobody write.
DWORD WINAPI GetFileAttributesA(LPCSTR name) {
  struct stat st;
  if (!name || stat(name, &st) != 0) {
    SetLastError(name ? ErrorFromErrno(errno, name) : ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (!(st.st_mode & 0222)) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

// A search in one folder: the pattern's last part is matched, with * and ?,
// against the folder's names, letter case ignored as the platform ignores it.
namespace {
struct FindState {
  DIR* dir;
  std::string pattern;
};

bool NextMatch(FindState* find, LPWIN32_FIND_DATAA data) {
  while (dirent* entry = readdir(find->dir)) {
    if (fnmatch(find->pattern.c_str(), entry->d_name, FNM_CASEFOLD) != 0) continue;
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes =
        entry->d_type == DT_DIR ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    std::snprintf(data->cFileName, sizeof data->cFileName, "%s", entry->d_name);
    return true;
  }
  return false;
}
}  // namespace

HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  if (!pattern || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string whole = pattern;
  for (char& c : whole) {
    if (c == '\\') c = '/';
  }
  size_t slash = whole.rfind('/');
  DIR* dir = opendir(FolderOf(whole).c_str());
  if (!dir) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  FindState* find = new FindState{dir, whole.substr(slash + 1)};
  if (!NextMatch(find, data)) {
    closedir(dir);
    delete find;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return (HANDLE)find;
}

BOOL WINAPI FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA data) {
  if (!handle || handle == INVALID_HANDLE_VALUE || !data) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (NextMatch((FindState*)handle, data)) return TRUE;
  SetLastError(ERROR_NO_MORE_FILES);
  return FALSE;
}

BOOL WINAPI FindClose(HANDLE handle) {
  if (!handle || handle == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  FindState* find = (FindState*)handle;
  closedir(find->dir);
  delete find;
  return TRUE;
}
