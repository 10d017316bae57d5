// The user's and the machine's names, and the two folders that are not the
// settings folder.
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/ascii_case.h"
#include "kernel/sysinfo_linux.h"

namespace {

// The platform's computer names are NetBIOS names: at most 15 characters,
// upper case.
const size_t kMaxComputerName = 15;

// The folder that holds the system's shared libraries: what a program
// would look in for the system's own modules.
const char kSystemDirectory[] = "/usr/lib";

std::string UserName() {
  if (const passwd* pw = getpwuid(geteuid()))
    if (pw->pw_name && *pw->pw_name) return pw->pw_name;
  if (const char* name = std::getenv("LOGNAME"))
    if (*name) return name;
  if (const char* name = std::getenv("USER"))
    if (*name) return name;
  return "";
}

std::string ComputerName() {
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) != 0) return "";
  std::string name;
  for (const char* c = host; *c && *c != '.' && name.size() < kMaxComputerName; ++c)
    name += winapi::ascii::Upper(*c);
  return name;
}

// The folder calls' convention: the length without the zero when it fits,
// else the size needed with it, and nothing written.
UINT CopyFolder(const std::string& path, LPSTR buffer, UINT size) {
  if (path.empty()) return 0;
  if (!buffer || size <= path.size()) return (UINT)path.size() + 1;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return (UINT)path.size();
}

}  // namespace

// The size on success counts the zero; on a short buffer it is the size
// needed.
BOOL WINAPI GetUserNameA(LPSTR buffer, LPDWORD size) {
  if (!size) return FALSE;
  const std::string name = UserName();
  if (name.empty()) {
    SetLastError(winapi::kErrorNotReady);
    return FALSE;
  }
  if (!buffer || *size < name.size() + 1) {
    *size = (DWORD)name.size() + 1;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = (DWORD)name.size() + 1;
  return TRUE;
}

// Unlike the user name, the size on success leaves out the zero.
BOOL WINAPI GetComputerNameA(LPSTR buffer, LPDWORD size) {
  if (!size) return FALSE;
  const std::string name = ComputerName();
  if (name.empty()) {
    SetLastError(winapi::kErrorNotReady);
    return FALSE;
  }
  if (!buffer || *size < name.size() + 1) {
    *size = (DWORD)name.size() + 1;
    SetLastError(winapi::kErrorBufferOverflow);
    return FALSE;
  }
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = (DWORD)name.size();
  return TRUE;
}

DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  char path[PATH_MAX];
  if (!getcwd(path, sizeof path)) return 0;
  return CopyFolder(path, buffer, size);
}

UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size) {
  return CopyFolder(kSystemDirectory, buffer, size);
}
