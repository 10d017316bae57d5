#include "kernel/profile_file.h"

#include <winbase.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <vector>

#include "kernel/folders.h"
#include "kernel/posix_error.h"

namespace profile {

std::string ProfilePath(const char* file) {
  std::string name = file ? file : "win.ini";
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  if (name.find('/') != std::string::npos) return name;
  // Without a Windows directory a bare name names no file.
  std::string folder = WindowsDirectoryPath();
  return folder.empty() ? std::string() : folder + "/" + name;
}

// Opens a file that is to be read or written without waiting for another
// process (a FIFO with nobody at the other end) and without following a
// link; -1 with errno EACCES when it is not a regular file.
static int OpenRegular(const std::string& path, int flags, struct stat* st) {
  int fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ELOOP || errno == ENXIO) errno = EACCES;
    return -1;
  }
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

// Reads to the end, or to `size` bytes: the size the file had when it was
// opened, which saves the round trip that would only find the end. Straight
// into the string, as the caller's stack may be small.
static bool ReadWhole(int fd, off_t size, std::string* bytes) {
  if (size > 0) bytes->reserve((size_t)size);
  const size_t kStep = 65536;
  for (;;) {
    size_t have = bytes->size();
    bytes->resize(have + kStep);
    ssize_t n = read(fd, &(*bytes)[have], kStep);
    bytes->resize(have + (n > 0 ? (size_t)n : 0));
    if (n > 0) {
      if (size > 0 && bytes->size() == (size_t)size) return true;
    } else if (n == 0) {
      return true;
    } else if (errno != EINTR) {
      return false;
    }
  }
}

static Profile ReadOpen(int fd, const struct stat& st) {
  std::string bytes;
  if (!ReadWhole(fd, st.st_size, &bytes)) bytes.clear();
  return ParseProfile(bytes);
}

namespace {

struct CachedFile {
  std::string path;
  dev_t device;
  ino_t inode;
  off_t size;
  timespec modified, changed;
  bool settled;  // its last change was a tick or more before it was read
  std::shared_ptr<const Profile> profile;
};

// As many as the platform keeps; the latest first.
const size_t kCachedFiles = 10;

std::vector<CachedFile>& Cache() {
  static std::vector<CachedFile> cache;
  return cache;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameFile(const CachedFile& c, const struct stat& st) {
  return c.device == st.st_dev && c.inode == st.st_ino && c.size == st.st_size &&
         SameTime(c.modified, st.st_mtim) && SameTime(c.changed, st.st_ctim);
}

// A file's times move in ticks of its file system's clock (a second or
// two on some): one changed again within the tick of its last change would
// look unchanged. So a copy is kept for use only when the file's last
// change was older than that when it was read: any later change then
// shows in its times. Then each call costs one stat, not a read.
bool SettledFile(const struct stat& st) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - st.st_mtim.tv_sec > 2 && now.tv_sec - st.st_ctim.tv_sec > 2;
}

}  // namespace

void ForgetProfile(const std::string& path) {
  std::vector<CachedFile>& cache = Cache();
  for (size_t i = 0; i < cache.size(); ++i) {
    if (cache[i].path == path) {
      cache.erase(cache.begin() + (long)i);
      return;
    }
  }
}

// A SIGTERM that comes while a file is read ends the process at once, as
// the signal's default action does: a read from a network or FUSE file
// system that does not answer cannot be interrupted, and the message loop
// would see the request only once the file system answers. Nothing is
// being written then. A handler that has already given way to the
// default, or an ignored signal, is left as it is.
namespace {
struct TerminationEndsRead {
  struct sigaction saved = {};
  bool changed = false;
  TerminationEndsRead() {
    struct sigaction current = {};
    if (sigaction(SIGTERM, nullptr, &current) != 0) return;
    if (!(current.sa_flags & SA_SIGINFO) &&
        (current.sa_handler == SIG_IGN || current.sa_handler == SIG_DFL))
      return;
    struct sigaction plain = {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    changed = sigaction(SIGTERM, &plain, &saved) == 0;
  }
  ~TerminationEndsRead() {
    if (changed) sigaction(SIGTERM, &saved, nullptr);
  }
  TerminationEndsRead(const TerminationEndsRead&) = delete;
  TerminationEndsRead& operator=(const TerminationEndsRead&) = delete;
};
}  // namespace

// On a slow network file system every lookup of the name costs a round
// trip: a file with no kept copy is opened at once (without waiting, and
// never as a controlling terminal) and only a regular one is read; a kept
// copy costs one stat while the file stays as it was.
std::shared_ptr<const Profile> ReadProfile(const std::string& path) {
  static const std::shared_ptr<const Profile> empty =
      std::make_shared<const Profile>(ParseProfile(std::string()));
  if (path.empty()) return empty;
  TerminationEndsRead termination;
  std::vector<CachedFile>& cache = Cache();
  struct stat st;
  for (size_t i = 0; i < cache.size(); ++i) {
    if (cache[i].path != path) continue;
    if (stat(path.c_str(), &st) == 0 && SameFile(cache[i], st) && cache[i].settled) {
      std::rotate(cache.begin(), cache.begin() + (long)i, cache.begin() + (long)i + 1);
      return cache[0].profile;
    }
    cache.erase(cache.begin() + (long)i);
    break;
  }
  // A link is followed for reading; the file read is the one described.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return empty;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return empty;
  }
  bool settled = SettledFile(st);
  auto profile = std::make_shared<const Profile>(ReadOpen(fd, st));
  close(fd);
  if (cache.size() >= kCachedFiles) cache.pop_back();
  cache.insert(cache.begin(),
               CachedFile{path, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, settled, profile});
  return profile;
}

// Each missing folder is made only inside one of this user's own.
static bool MakeFolders(const std::string& folder) {
  for (size_t slash = 1; slash != std::string::npos;) {
    slash = folder.find('/', slash + 1);
    std::string part = folder.substr(0, slash);
    struct stat st;
    if (stat(part.c_str(), &st) == 0) continue;
    if (stat(FolderOf(part).c_str(), &st) != 0 || st.st_uid != geteuid()) {
      errno = EACCES;
      return false;
    }
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// A folder where this user may make files: one of this user's own that
// this user can write. Another user's folder could be planted, and its
// files swapped by that user between two calls.
static bool OwnWritableFolder(const std::string& folder) {
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         access(folder.c_str(), W_OK | X_OK) == 0;
}

// The platform's read-only attribute: a mode that lets nobody write, or
// one that does not let this user write.
static bool WritableFile(const std::string& file, const struct stat& st) {
  return (st.st_mode & 0222) != 0 && faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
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

// Writes all of `bytes` at `offset`; false with errno on a failed or short
// write (a full disk, a file size limit, an I/O error).
static bool WriteAll(int fd, const std::string& bytes, off_t offset) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, offset + (off_t)done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += (size_t)n;
  }
  return true;
}

// The room the file is to take, taken before its old bytes are touched,
// without changing its length; file systems that cannot reserve it (most
// FUSE and network ones) just go on. The C library's posix_fallocate is no
// use here: where the file system has no fallocate it writes every block
// itself, which needs a descriptor that can read.
static bool Reserve(int fd, size_t size) {
  if (size == 0) return true;
  if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, (off_t)size) == 0) return true;
  return errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL;
}

static mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The outcome of a replacement: done, failed (the file is as it was), or
// not possible here, so that the file is to be written in place.
enum class Replaced { kDone, kFailed, kNotPossible };

static Replaced Replace(const FolderLock& lock, const std::string& folder, const std::string& file,
                        const struct stat* old, const std::string& bytes, DWORD* error) {
  std::string prefix = TemporaryPrefix(file);
  RemoveLeftovers(lock, prefix);
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = folder + "/" + prefix + RandomSuffix();
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return Replaced::kNotPossible;
  TemporaryFileMade(temporary);
  struct stat made;
  bool ok = WriteAll(fd, bytes, 0) && fsync(fd) == 0 && fstat(fd, &made) == 0;
  int failure = errno;
  if (ok && old) {
    // A file that root saves for its owner stays the owner's.
    if (old->st_uid != made.st_uid || old->st_gid != made.st_gid)
      (void)!fchown(fd, old->st_uid, old->st_gid);
    fchmod(fd, old->st_mode & 07777);
  } else if (ok) {
    fchmod(fd, NewFileMode());
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  // The name must still be the file written: the rename moves whatever
  // the name holds.
  struct stat named;
  if (ok && (lstat(temporary.c_str(), &named) != 0 || named.st_dev != made.st_dev ||
             named.st_ino != made.st_ino)) {
    *error = ERROR_ACCESS_DENIED;
    return Replaced::kFailed;
  }
  if (!ok) {
    unlink(temporary.c_str());
    *error = ErrorFromErrno(failure);
    return Replaced::kFailed;
  }
  if (rename(temporary.c_str(), file.c_str()) != 0) {
    unlink(temporary.c_str());
    return Replaced::kNotPossible;
  }
  // The rename itself reaches the disk with the folder.
  if (lock.fd >= 0) fsync(lock.fd);
  return Replaced::kDone;
}

// The platform's way: the file's own bytes rewritten in one pass, once the
// room for them is reserved, so that a full disk leaves the file as it
// was. Any step that fails puts the old bytes back: the file is wholly old
// or wholly new.
static DWORD WriteInPlace(const std::string& file, const struct stat& old,
                          const std::string& old_bytes, const std::string& bytes) {
  struct stat st;
  int fd = OpenRegular(file, O_WRONLY, &st);
  if (fd < 0) return ErrorFromErrno(errno);
  if (st.st_dev != old.st_dev || st.st_ino != old.st_ino) {
    close(fd);
    return ERROR_ACCESS_DENIED;
  }
  if (!Reserve(fd, bytes.size())) {
    int failure = errno;
    close(fd);
    return ErrorFromErrno(failure);
  }
  auto put = [fd](const std::string& whole) {
    return WriteAll(fd, whole, 0) && ftruncate(fd, (off_t)whole.size()) == 0 && fsync(fd) == 0;
  };
  bool ok = put(bytes);
  int failure = errno;
  if (!ok) put(old_bytes);
  // A file system that reports a failed write only at the close (a network
  // one) has the old bytes put back through a new descriptor.
  if (close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
    fd = OpenRegular(file, O_WRONLY, &st);
    if (fd >= 0) {
      put(old_bytes);
      close(fd);
    }
  }
  return ok ? ERROR_SUCCESS : ErrorFromErrno(failure);
}

DWORD UpdateProfile(const std::string& path, const std::function<bool(Profile&)>& change) {
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  ForgetProfile(path);
  std::string file = path;
  struct stat st;
  bool exists = lstat(path.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return ErrorFromErrno(errno);
  // Followed only to a regular file; a dangling link makes nothing.
  if (exists && S_ISLNK(st.st_mode) && !RegularFileBehindLink(path, &file)) return ERROR_ACCESS_DENIED;
  std::string folder = FolderOf(file);
  if (!exists) {
    struct stat folder_st;
    if (stat(folder.c_str(), &folder_st) != 0) {
      // Only the Windows directory is made when it is missing.
      if (errno != ENOENT || folder != WindowsDirectoryPath()) return ErrorFromErrno(errno);
      Profile empty = ParseProfile(std::string());
      if (!change(empty)) return ERROR_SUCCESS;
      if (!MakeFolders(folder)) return ErrorFromErrno(errno);
    }
  }
  FolderLock lock(folder);
  // Another writer may have made the file while this one waited for the
  // lock: its keys are kept.
  if (!exists && lstat(file.c_str(), &st) == 0) exists = true;
  Profile profile = ParseProfile(std::string());
  std::string old_bytes;
  if (exists) {
    int fd = OpenRegular(file, O_RDONLY, &st);
    if (fd < 0) {
      if (errno != ENOENT) return ErrorFromErrno(errno);
      exists = false;
    } else {
      bool read = ReadWhole(fd, st.st_size, &old_bytes);
      int failure = errno;
      close(fd);
      // A file that cannot be read whole is not written over.
      if (!read) return ErrorFromErrno(failure);
      profile = ParseProfile(old_bytes);
      if (!WritableFile(file, st)) return ERROR_ACCESS_DENIED;
    }
  }
  if (!change(profile)) return ERROR_SUCCESS;
  std::string bytes = FormatProfile(profile);
  if (OwnWritableFolder(folder)) {
    DWORD error = ERROR_SUCCESS;
    Replaced replaced = Replace(lock, folder, file, exists ? &st : nullptr, bytes, &error);
    if (replaced == Replaced::kDone) return ERROR_SUCCESS;
    if (replaced == Replaced::kFailed) return error;
  }
  // Nothing new is made in a folder of another user's, or one this user
  // cannot write.
  if (!exists) return ERROR_ACCESS_DENIED;
  return WriteInPlace(file, st, old_bytes, bytes);
}

}  // namespace profile
