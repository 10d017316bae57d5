// The machine facts behind the kernel's system-information calls, read from
// Linux: users and host names, the kernel's version, the processor, memory,
// the power-supply class and the mounted filesystems as drive letters.
// The readers take their text or folder as an argument so that tests can
// hand them made-up machines.
#pragma once
#include <windows.h>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace winapi {

// Error codes these calls set, as the platform numbers them.
enum : DWORD {
  kErrorPathNotFound = 3,
  kErrorNotReady = 21,
  kErrorBadLength = 24,
  kErrorBufferOverflow = 111,
  kErrorDirNotRoot = 144,
};

// ---- version
// The version record of a kernel named `sysname` (uname's) at `release`
// ("6.1.0-18-amd64"): the platform id of the NT family, the release's
// major and minor numbers, its patch level as the build number, and a
// service-pack text that names the kernel (" Linux 6.1.0").
void VersionFromRelease(const char* sysname, const char* release, OSVERSIONINFOA* out);

// ---- memory
struct MemoryFacts {
  uint64_t total = 0;      // bytes of physical memory
  uint64_t available = 0;  // bytes that could be had without swapping
  uint64_t swap_total = 0;
  uint64_t swap_free = 0;
};
// Reads /proc/meminfo's text; false when it has no MemTotal.
bool ParseMeminfo(const std::string& text, MemoryFacts* out);
// The record a 32-bit program without the large-address flag gets: physical
// figures capped at 2 GiB - 1, a 2 GiB user address space of which
// `process_bytes` are in use.
void FillMemoryStatus(const MemoryFacts& facts, uint64_t process_bytes, MEMORYSTATUS* out);

// ---- power
// The power status from a power-supply class folder
// (/sys/class/power_supply): mains adapters, and the system's batteries
// (peripherals' own batteries do not count).
void ReadPowerStatus(const char* class_dir, SYSTEM_POWER_STATUS* out);

// ---- drives
struct MountEntry {
  unsigned major = 0, minor = 0;  // the filesystem's device
  std::string root;               // the part of the filesystem mounted here
  std::string mount_point;
  std::string fs_type;
  std::string source;
};
// The lines of /proc/self/mountinfo, escapes undone, in the file's order.
std::vector<MountEntry> ParseMountInfo(const std::string& text);

// What the machine says about a mount beyond its line.
struct MountProbe {
  bool (*is_directory)(const std::string& path);
  bool (*is_removable)(unsigned major, unsigned minor);
};

struct Drive {
  int letter = 0;  // 0 for A
  UINT type = 0;   // DRIVE_REMOVABLE .. DRIVE_RAMDISK
  MountEntry mount;
};
// Letters for the mounts a user would call drives: C: for the root
// filesystem, then local and removable mounts, network shares, optical
// media and RAM disks, each group by mount point, up to Z:. Pseudo and
// system filesystems get none, nor a filesystem already lettered.
std::vector<Drive> AssignDriveLetters(const std::vector<MountEntry>& mounts,
                                      const MountProbe& probe);
// The drives of this machine now. A mount point that does not answer is
// still a drive; its queries fail as for a drive that is not ready.
std::vector<Drive> MachineDrives();

// What a probe of a mount point found.
struct MountAnswer {
  bool ok = false;  // the call succeeded
  struct stat st = {};
  struct statvfs vfs = {};
};
enum ProbeOutcome {
  kProbeAnswered,  // back in time, with its answer
  kProbeTimedOut,  // not back after the whole wait; it goes on alone
  kProbeStillOut,  // an earlier probe under the same key is not back: no wait
};
// Runs `probe` on a thread of its own and waits at most `wait_ms` for it.
// Until a probe that timed out is back, every other probe under the same
// `key` is kProbeStillOut at once. No thread to be had counts as a timeout.
ProbeOutcome AnswerWithin(const std::string& key, int wait_ms,
                          std::function<void(MountAnswer*)> probe, MountAnswer* answer);
// How long a probe of a mount point is waited for. The waits that run out
// share one budget of about a second, counted from the first of them for
// the next ten seconds, so that a walk over several dead mounts is not
// several times as slow; once it is spent, a probe gets the least wait,
// which a mount that answers at all does not need.
const int kMountProbeWaitMs = 300;
const int kMountProbeBudgetMs = 1000;
const int kMountProbeLeastWaitMs = 25;
// stat and statvfs of a mount point with that wait; false when the call
// failed or did not answer.
bool StatMountPoint(const std::string& path, struct stat* st, bool* answered);
bool StatvfsMountPoint(const std::string& path, struct statvfs* vfs);

// The name the platform would show for a filesystem type ("ext4" -> "EXT4").
std::string FileSystemName(const std::string& fs_type);
// A name from /dev/disk/by-label with its \xHH escapes undone.
std::string UnescapeLabel(const std::string& name);

}  // namespace winapi
