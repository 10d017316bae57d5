// The drive and volume queries over the lettered mounts.
#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "kernel/sysinfo_linux.h"

namespace {

using winapi::Drive;

// The platform's labels are at most 32 characters (NTFS's limit).
const size_t kMaxLabel = 32;
const DWORD kBytesPerSector = 512;

enum : DWORD {
  kCaseSensitiveSearch = 0x1,
  kCasePreservedNames = 0x2,
  kReadOnlyVolume = 0x80000,
};

enum RootForm { kRoot, kNotRoot, kBadPath };

// The drive that holds the current directory: the deepest drive whose
// mount point contains it.
int CurrentLetter(const std::vector<Drive>& drives) {
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return 2;
  const std::string path = cwd;
  int letter = 2;
  size_t depth = 0;
  for (const Drive& d : drives) {
    const std::string& point = d.mount.mount_point;
    const bool contains = point == "/" || (path.compare(0, point.size(), point) == 0 &&
                                           (path.size() == point.size() || path[point.size()] == '/'));
    if (contains && point.size() >= depth) {
      depth = point.size();
      letter = d.letter;
    }
  }
  return letter;
}

// "C:\", "C:/", "C:", a path below one of those, "\" for the current drive,
// or null for the current drive. A path below the root is kNotRoot.
RootForm ParseRoot(LPCSTR root, const std::vector<Drive>& drives, int* letter) {
  const char* rest;
  if (!root) {
    *letter = CurrentLetter(drives);
    return kRoot;
  }
  if (((root[0] >= 'A' && root[0] <= 'Z') || (root[0] >= 'a' && root[0] <= 'z')) &&
      root[1] == ':') {
    *letter = (root[0] & ~0x20) - 'A';
    rest = root + 2;
    if (*rest == 0) return kRoot;
  } else if (root[0] == '\\' || root[0] == '/') {
    *letter = CurrentLetter(drives);
    rest = root;
  } else {
    return kBadPath;
  }
  if (*rest != '\\' && *rest != '/') return kBadPath;
  return rest[1] == 0 ? kRoot : kNotRoot;
}

const Drive* FindDrive(const std::vector<Drive>& drives, int letter) {
  for (const Drive& d : drives)
    if (d.letter == letter) return &d;
  return nullptr;
}

// The drive a query names, or null with the error set.
const Drive* DriveOf(LPCSTR root, bool must_be_root, const std::vector<Drive>& drives) {
  int letter = -1;
  const RootForm form = ParseRoot(root, drives, &letter);
  if (form == kNotRoot && must_be_root) {
    SetLastError(winapi::kErrorDirNotRoot);
    return nullptr;
  }
  const Drive* drive = form == kBadPath ? nullptr : FindDrive(drives, letter);
  if (!drive) SetLastError(winapi::kErrorPathNotFound);
  return drive;
}

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? resolved : "";
}

// The filesystem's label as udev lists it, else the mount point's own name.
// Only a device node's path is resolved: any other source ("host:/folder",
// a bare name) would be looked up from the current folder, which may be on
// a mount that does not answer.
std::string Label(const Drive& drive) {
  std::string label;
  const std::string& source = drive.mount.source;
  const std::string device = source.compare(0, 5, "/dev/") == 0 ? RealPath(source) : "";
  if (!device.empty()) {
    const char kByLabel[] = "/dev/disk/by-label";
    if (DIR* dir = opendir(kByLabel)) {
      while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        if (RealPath(std::string(kByLabel) + "/" + entry->d_name) == device) {
          label = winapi::UnescapeLabel(entry->d_name);
          break;
        }
      }
      closedir(dir);
    }
  }
  if (label.empty()) {
    const std::string& point = drive.mount.mount_point;
    label = point.substr(point.find_last_of('/') + 1);
  }
  if (label.size() > kMaxLabel) label.resize(kMaxLabel);
  return label;
}

bool CaseInsensitive(const std::string& fs_type) {
  return fs_type == "vfat" || fs_type == "msdos" || fs_type == "exfat" || fs_type == "ntfs" ||
         fs_type == "ntfs3" || fs_type == "iso9660" || fs_type == "udf";
}

}  // namespace

DWORD WINAPI GetLogicalDrives(void) {
  DWORD mask = 0;
  for (const Drive& d : winapi::MachineDrives()) mask |= 1u << d.letter;
  return mask;
}

UINT WINAPI GetDriveTypeA(LPCSTR root) {
  const std::vector<Drive> drives = winapi::MachineDrives();
  int letter = -1;
  if (ParseRoot(root, drives, &letter) == kBadPath) return DRIVE_NO_ROOT_DIR;
  const Drive* drive = FindDrive(drives, letter);
  return drive ? drive->type : DRIVE_NO_ROOT_DIR;
}

// Clusters of 512-byte sectors, as many sectors to a cluster as the
// filesystem's fragment holds; a volume with more clusters than 32 bits
// count gets bigger clusters instead, so that the counts stay true.
BOOL WINAPI GetDiskFreeSpaceA(LPCSTR root, LPDWORD sectors_per_cluster, LPDWORD bytes_per_sector,
                              LPDWORD free_clusters, LPDWORD total_clusters) {
  const std::vector<Drive> drives = winapi::MachineDrives();
  const Drive* drive = DriveOf(root, false, drives);
  if (!drive) return FALSE;
  struct statvfs vfs;
  if (!winapi::StatvfsMountPoint(drive->mount.mount_point, &vfs)) {
    SetLastError(winapi::kErrorNotReady);
    return FALSE;
  }
  const uint64_t fragment = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  uint64_t sectors = fragment / kBytesPerSector;
  if (sectors == 0) sectors = 1;
  uint64_t total = (uint64_t)vfs.f_blocks * fragment / (sectors * kBytesPerSector);
  uint64_t free = (uint64_t)vfs.f_bavail * fragment / (sectors * kBytesPerSector);
  while (total > 0xFFFFFFFFull) {
    sectors *= 2;
    total /= 2;
    free /= 2;
  }
  if (free > total) free = total;
  if (sectors_per_cluster) *sectors_per_cluster = (DWORD)sectors;
  if (bytes_per_sector) *bytes_per_sector = kBytesPerSector;
  if (free_clusters) *free_clusters = (DWORD)free;
  if (total_clusters) *total_clusters = (DWORD)total;
  return TRUE;
}

// A name that does not fit its buffer fails the whole call, as the
// platform does; nothing is written then.
BOOL WINAPI GetVolumeInformationA(LPCSTR root, LPSTR volume_name, DWORD volume_name_size,
                                  LPDWORD serial_number, LPDWORD max_component_length,
                                  LPDWORD file_system_flags, LPSTR file_system_name,
                                  DWORD file_system_name_size) {
  const std::vector<Drive> drives = winapi::MachineDrives();
  const Drive* drive = DriveOf(root, true, drives);
  if (!drive) return FALSE;
  struct statvfs vfs;
  if (!winapi::StatvfsMountPoint(drive->mount.mount_point, &vfs)) {
    SetLastError(winapi::kErrorNotReady);
    return FALSE;
  }
  const std::string label = Label(*drive);
  const std::string fs_name = winapi::FileSystemName(drive->mount.fs_type);
  if ((volume_name && label.size() + 1 > volume_name_size) ||
      (file_system_name && fs_name.size() + 1 > file_system_name_size)) {
    SetLastError(winapi::kErrorBadLength);
    return FALSE;
  }
  if (volume_name) std::memcpy(volume_name, label.c_str(), label.size() + 1);
  if (file_system_name) std::memcpy(file_system_name, fs_name.c_str(), fs_name.size() + 1);
  if (serial_number) *serial_number = (DWORD)vfs.f_fsid;
  if (max_component_length) *max_component_length = (DWORD)vfs.f_namemax;
  if (file_system_flags) {
    *file_system_flags = kCasePreservedNames;
    if (!CaseInsensitive(drive->mount.fs_type)) *file_system_flags |= kCaseSensitiveSearch;
    if (vfs.f_flag & ST_RDONLY) *file_system_flags |= kReadOnlyVolume;
  }
  return TRUE;
}
