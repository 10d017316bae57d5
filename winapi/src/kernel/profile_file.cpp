#include "kernel/profile_file.h"

#include <winbase.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "kernel/folders.h"
#include "kernel/posix_error.h"

namespace profile {

std::string ProfilePath(const char* file) {
  std::string name = file ? file : "win.ini";
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  if (name.find('/') == std::string::npos) return WindowsDirectoryPath() + "/" + name;
  return name;
}

static bool ReadWhole(const std::string& path, std::string* bytes) {
  // Non-blocking, so that a FIFO under the file's name cannot hang the call;
  // only a regular file is a profile.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char chunk[16384];
  while (ok) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
      bytes->append(chunk, (size_t)n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      ok = false;
    }
  }
  close(fd);
  return ok;
}

Profile ReadProfile(const std::string& path) {
  std::string bytes;
  if (!ReadWhole(path, &bytes)) bytes.clear();
  return ParseProfile(bytes);
}

static std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A settings file that is a link to one kept elsewhere stays a link: the
// file it points to is the one replaced.
static std::string ReplacedFile(const std::string& path) {
  struct stat st;
  char real[PATH_MAX];
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(path.c_str(), real)) {
    return real;
  }
  return path;
}

static bool MakeFolders(const std::string& folder) {
  for (size_t slash = 1; slash != std::string::npos;) {
    slash = folder.find('/', slash + 1);
    std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// The settings folder must be this user's own: the fallback one in /tmp
// could otherwise be planted by someone else, who could then swap its files.
static bool OwnFolder(const std::string& folder) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
    errno = EACCES;
    return false;
  }
  return true;
}

// The folder's lock; released when the descriptor closes, also when the
// process dies.
struct FolderLock {
  int fd;
  explicit FolderLock(const std::string& folder)
      : fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    while (fd >= 0 && flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~FolderLock() {
    if (fd >= 0) close(fd);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
};

static const size_t kSuffixLength = 6;

static std::string TemporaryPrefix(const std::string& file) {
  return "." + file.substr(file.rfind('/') + 1) + ".new-";
}

static std::string RandomSuffix() {
  static unsigned long counter = 0;
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  unsigned long long mix = (unsigned long long)now.tv_nsec * 2654435761u ^
                           (unsigned long long)getpid() << 20 ^ ++counter * 40503u;
  std::string suffix;
  for (size_t i = 0; i < kSuffixLength; ++i, mix /= 36) suffix += "0123456789abcdefghijklmnopqrstuvwxyz"[mix % 36];
  return suffix;
}

// Only called with the folder locked, when no other writer is at work: any
// temporary file of ours that is there was left by a writer that died.
static void RemoveLeftovers(const FolderLock& lock, const std::string& prefix) {
  if (lock.fd < 0) return;
  int fd = dup(lock.fd);
  DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
  if (!dir) {
    if (fd >= 0) close(fd);
    return;
  }
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.size() == prefix.size() + kSuffixLength && name.compare(0, prefix.size(), prefix) == 0) {
      unlinkat(lock.fd, entry->d_name, 0);
    }
  }
  closedir(dir);
}

static bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += (size_t)n;
  }
  return true;
}

static DWORD Replace(const FolderLock& lock, const std::string& folder, const std::string& file,
                     const std::string& bytes) {
  std::string prefix = TemporaryPrefix(file);
  RemoveLeftovers(lock, prefix);
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = folder + "/" + prefix + RandomSuffix();
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return ErrorFromErrno(errno);
  struct stat old;
  if (stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(temporary.c_str(), file.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temporary.c_str());
    return ErrorFromErrno(error);
  }
  // The rename itself reaches the disk with the folder.
  if (lock.fd >= 0) fsync(lock.fd);
  return ERROR_SUCCESS;
}

DWORD UpdateProfile(const std::string& path, const std::function<bool(Profile&)>& change) {
  std::string file = ReplacedFile(path);
  std::string folder = FolderOf(file);
  bool settings_folder = folder == WindowsDirectoryPath();
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) {
    if (errno != ENOENT || !settings_folder) return ErrorFromErrno(errno);
    Profile empty = ParseProfile(std::string());
    if (!change(empty)) return ERROR_SUCCESS;
    if (!MakeFolders(folder)) return ErrorFromErrno(errno);
  }
  if (settings_folder && !OwnFolder(folder)) return ErrorFromErrno(errno);
  // The platform cannot open a folder as a file either.
  if (stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
  FolderLock lock(folder);
  Profile profile = ReadProfile(file);
  if (!change(profile)) return ERROR_SUCCESS;
  return Replace(lock, folder, file, FormatProfile(profile));
}

}  // namespace profile
