// A FUSE file system over a plain folder that misbehaves on command, for
// the tests of saves on network and FUSE file systems:
//
//   faulty_fs BACKING MOUNTPOINT [MODE...]
//
//   no-create        new files and folders are refused (EACCES)
//   rename-eio       every rename fails with EIO
//   write-eio-once   the first write stores half its bytes, then fails (EIO)
//   fsync-eio-once   the first fsync fails (EIO)
//   flush-eio-once   the first close of a file written to fails (EIO)
//   truncate-eio-once the first change of a file's size fails (EIO)
//   enospc-writes    every write that would grow a file fails (ENOSPC)
//   fallocate        fallocate is offered (by default it is not, as on
//                    most FUSE file systems)
//   old-times        every file's times are shown an hour older than they are
//   slow=MIN-MAX     every operation first sleeps MIN to MAX milliseconds
//                    (a fixed seed)
//   log=FILE         each operation on a file is appended to FILE as
//                    "op name" lines
//
// It runs in the foreground, single-threaded, until it is unmounted.
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

struct Modes {
  bool no_create = false, rename_eio = false, write_eio_once = false, fsync_eio_once = false,
       flush_eio_once = false, truncate_eio_once = false, enospc_writes = false, fallocate = false,
       old_times = false;
  int slow_min = 0, slow_max = 0;
  FILE* log = nullptr;
};

Modes g_modes;
int g_backing = -1;
std::vector<uint64_t> g_written;  // open files written to
std::mt19937 g_random(33);

// The backing folder's relative name for a path of the mount.
std::string Inner(const char* path) {
  std::string inner = path[1] ? path + 1 : ".";
  return inner;
}

void Step(const char* op, const char* path) {
  if (g_modes.slow_max > 0) {
    std::uniform_int_distribution<int> ms(g_modes.slow_min, g_modes.slow_max);
    timespec pause = {0, 0};
    long wait = ms(g_random);
    pause.tv_sec = wait / 1000;
    pause.tv_nsec = wait % 1000 * 1000000L;
    nanosleep(&pause, nullptr);
  }
  if (g_modes.log && path) {
    std::fprintf(g_modes.log, "%s %s\n", op, path[1] ? path + 1 : ".");
    std::fflush(g_modes.log);
  }
}

bool Once(bool& flag) {
  if (!flag) return false;
  flag = false;
  return true;
}

int Errno(int result) { return result < 0 ? -errno : result; }

int GetAttr(const char* path, struct stat* st, fuse_file_info* fi) {
  Step("getattr", path);
  int result = fi ? Errno(fstat((int)fi->fh, st))
                  : Errno(fstatat(g_backing, Inner(path).c_str(), st, AT_SYMLINK_NOFOLLOW));
  if (result == 0 && g_modes.old_times) {
    st->st_mtim.tv_sec -= 3600;
    st->st_ctim.tv_sec -= 3600;
  }
  return result;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
  Step("readdir", path);
  int fd = openat(g_backing, Inner(path).c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return -errno;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return -EIO;
  }
  while (dirent* entry = readdir(dir)) fill(buffer, entry->d_name, nullptr, 0, (fuse_fill_dir_flags)0);
  closedir(dir);
  return 0;
}

int Open(const char* path, fuse_file_info* fi) {
  Step("open", path);
  int fd = openat(g_backing, Inner(path).c_str(), fi->flags & ~O_NOFOLLOW);
  if (fd < 0) return -errno;
  fi->fh = (uint64_t)fd;
  fi->direct_io = 1;  // every read and write reaches this process
  return 0;
}

int Create(const char* path, mode_t mode, fuse_file_info* fi) {
  Step("create", path);
  if (g_modes.no_create) return -EACCES;
  int fd = openat(g_backing, Inner(path).c_str(), fi->flags | O_CREAT, mode);
  if (fd < 0) return -errno;
  fi->fh = (uint64_t)fd;
  fi->direct_io = 1;
  return 0;
}

int MakeNode(const char* path, mode_t mode, dev_t device) {
  Step("mknod", path);
  if (g_modes.no_create) return -EACCES;
  return Errno(mknodat(g_backing, Inner(path).c_str(), mode, device));
}

int MakeFolder(const char* path, mode_t mode) {
  Step("mkdir", path);
  if (g_modes.no_create) return -EACCES;
  return Errno(mkdirat(g_backing, Inner(path).c_str(), mode));
}

bool Written(uint64_t fh) {
  for (uint64_t w : g_written) {
    if (w == fh) return true;
  }
  return false;
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
  Step("read", path);
  return Errno((int)pread((int)fi->fh, buffer, size, offset));
}

int Write(const char* path, const char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
  Step("write", path);
  if (!Written(fi->fh)) g_written.push_back(fi->fh);
  if (g_modes.enospc_writes) {
    struct stat st;
    if (fstat((int)fi->fh, &st) == 0 && offset + (off_t)size > st.st_size) return -ENOSPC;
  }
  if (Once(g_modes.write_eio_once)) {
    if (pwrite((int)fi->fh, buffer, size / 2, offset) < 0) return -errno;
    return -EIO;
  }
  return Errno((int)pwrite((int)fi->fh, buffer, size, offset));
}

int Flush(const char* path, fuse_file_info* fi) {
  Step("flush", path);
  return Written(fi->fh) && Once(g_modes.flush_eio_once) ? -EIO : 0;
}

int Release(const char* path, fuse_file_info* fi) {
  Step("release", path);
  for (size_t i = 0; i < g_written.size(); ++i) {
    if (g_written[i] == fi->fh) g_written.erase(g_written.begin() + (long)i);
  }
  close((int)fi->fh);
  return 0;
}

int Fsync(const char* path, int, fuse_file_info* fi) {
  Step("fsync", path);
  if (Once(g_modes.fsync_eio_once)) return -EIO;
  return fi ? Errno(fsync((int)fi->fh)) : 0;
}

int Truncate(const char* path, off_t size, fuse_file_info* fi) {
  Step("truncate", path);
  if (Once(g_modes.truncate_eio_once)) return -EIO;
  if (fi) return Errno(ftruncate((int)fi->fh, size));
  int fd = openat(g_backing, Inner(path).c_str(), O_WRONLY);
  if (fd < 0) return -errno;
  int result = Errno(ftruncate(fd, size));
  close(fd);
  return result;
}

int Unlink(const char* path) {
  Step("unlink", path);
  return Errno(unlinkat(g_backing, Inner(path).c_str(), 0));
}

int RemoveFolder(const char* path) {
  Step("rmdir", path);
  return Errno(unlinkat(g_backing, Inner(path).c_str(), AT_REMOVEDIR));
}

int Rename(const char* from, const char* to, unsigned int flags) {
  Step("rename", from);
  if (flags) return -EINVAL;
  if (g_modes.rename_eio) return -EIO;
  return Errno(renameat(g_backing, Inner(from).c_str(), g_backing, Inner(to).c_str()));
}

int ChangeMode(const char* path, mode_t mode, fuse_file_info* fi) {
  Step("chmod", path);
  if (fi) return Errno(fchmod((int)fi->fh, mode));
  return Errno(fchmodat(g_backing, Inner(path).c_str(), mode, 0));
}

int ChangeOwner(const char* path, uid_t uid, gid_t gid, fuse_file_info* fi) {
  Step("chown", path);
  if (fi) return Errno(fchown((int)fi->fh, uid, gid));
  return Errno(fchownat(g_backing, Inner(path).c_str(), uid, gid, AT_SYMLINK_NOFOLLOW));
}

int SetTimes(const char* path, const timespec times[2], fuse_file_info* fi) {
  Step("utimens", path);
  if (fi) return Errno(futimens((int)fi->fh, times));
  return Errno(utimensat(g_backing, Inner(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int Access(const char* path, int mask) {
  Step("access", path);
  return Errno(faccessat(g_backing, Inner(path).c_str(), mask, 0));
}

int StatFs(const char* path, struct statvfs* st) {
  Step("statfs", path);
  return Errno(fstatvfs(g_backing, st));
}

int Allocate(const char* path, int mode, off_t offset, off_t length, fuse_file_info* fi) {
  Step("fallocate", path);
  return fallocate((int)fi->fh, mode, offset, length) != 0 ? -errno : 0;
}

void* Init(fuse_conn_info*, fuse_config* config) {
  config->use_ino = 1;
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  return nullptr;
}

bool ReadMode(const char* mode) {
  if (!std::strcmp(mode, "no-create")) return g_modes.no_create = true;
  if (!std::strcmp(mode, "rename-eio")) return g_modes.rename_eio = true;
  if (!std::strcmp(mode, "write-eio-once")) return g_modes.write_eio_once = true;
  if (!std::strcmp(mode, "fsync-eio-once")) return g_modes.fsync_eio_once = true;
  if (!std::strcmp(mode, "flush-eio-once")) return g_modes.flush_eio_once = true;
  if (!std::strcmp(mode, "truncate-eio-once")) return g_modes.truncate_eio_once = true;
  if (!std::strcmp(mode, "enospc-writes")) return g_modes.enospc_writes = true;
  if (!std::strcmp(mode, "fallocate")) return g_modes.fallocate = true;
  if (!std::strcmp(mode, "old-times")) return g_modes.old_times = true;
  if (std::sscanf(mode, "slow=%d-%d", &g_modes.slow_min, &g_modes.slow_max) == 2) return true;
  if (!std::strncmp(mode, "log=", 4)) return (g_modes.log = std::fopen(mode + 4, "a")) != nullptr;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: faulty_fs BACKING MOUNTPOINT [MODE...]\n");
    return 2;
  }
  g_backing = open(argv[1], O_RDONLY | O_DIRECTORY);
  if (g_backing < 0) {
    std::perror(argv[1]);
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    if (!ReadMode(argv[i])) {
      std::fprintf(stderr, "faulty_fs: unknown mode %s\n", argv[i]);
      return 2;
    }
  }
  fuse_operations ops = {};
  ops.getattr = GetAttr;
  ops.readdir = ReadDir;
  ops.open = Open;
  ops.create = Create;
  ops.mknod = MakeNode;
  ops.mkdir = MakeFolder;
  ops.read = Read;
  ops.write = Write;
  ops.flush = Flush;
  ops.release = Release;
  ops.fsync = Fsync;
  ops.truncate = Truncate;
  ops.unlink = Unlink;
  ops.rmdir = RemoveFolder;
  ops.rename = Rename;
  ops.chmod = ChangeMode;
  ops.chown = ChangeOwner;
  ops.utimens = SetTimes;
  ops.access = Access;
  ops.statfs = StatFs;
  ops.init = Init;
  if (g_modes.fallocate) ops.fallocate = Allocate;
  // The kernel checks permissions from the backing files' modes, as a
  // local file system would.
  std::vector<char*> args = {argv[0], (char*)"-f", (char*)"-s", (char*)"-o",
                             (char*)"default_permissions,fsname=faulty", argv[2]};
  return fuse_main((int)args.size(), args.data(), &ops, nullptr);
}
