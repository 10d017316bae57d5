// Which mounted filesystems are drives, and their letters.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "kernel/ascii_case.h"
#include "kernel/sysinfo_linux.h"

namespace winapi {

namespace {

// Filesystems that hold no user files: the kernel's views, and the layers
// and images that only make up a root.
const char* const kNotDrives[] = {
    "proc",       "sysfs",     "cgroup",   "cgroup2",     "devpts",   "devtmpfs",
    "mqueue",     "debugfs",   "tracefs",  "securityfs",  "pstore",   "bpf",
    "configfs",   "fusectl",   "hugetlbfs", "autofs",     "binfmt_misc", "efivarfs",
    "rpc_pipefs", "nsfs",      "selinuxfs", "nfsd",       "overlay",  "squashfs",
    "rootfs",     "aufs",      "fuse.lxcfs", "fuse.gvfsd-fuse", "fuse.portal",
    "fuse.snapfuse",
};
const char* const kNetworkFilesystems[] = {
    "nfs",        "nfs4",        "cifs",      "smb3",      "smbfs", "ncpfs",
    "afs",        "ceph",        "glusterfs", "9p",        "virtiofs", "davfs",
    "fuse.sshfs", "fuse.rclone", "fuse.s3fs", "fuse.glusterfs",
};
const char* const kOpticalFilesystems[] = {"iso9660", "udf"};
const char* const kRamFilesystems[] = {"tmpfs", "ramfs"};

// The system's own trees; media mounted under /run/media are the user's.
const char* const kSystemTrees[] = {"/proc", "/sys", "/dev", "/run", "/boot", "/efi", "/snap"};
const char* const kMediaTrees[] = {"/media", "/run/media"};

template <size_t N>
bool OneOf(const std::string& name, const char* const (&names)[N]) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

bool Under(const std::string& path, const char* tree) {
  const size_t n = std::strlen(tree);
  return path.compare(0, n, tree) == 0 && (path.size() == n || path[n] == '/');
}

template <size_t N>
bool UnderOneOf(const std::string& path, const char* const (&trees)[N]) {
  for (const char* t : trees)
    if (Under(path, t)) return true;
  return false;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// mountinfo writes blanks, tabs, newlines and backslashes as \ and three
// octal digits.
std::string UnescapeOctal(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && IsOctal(text[i + 1]) && IsOctal(text[i + 2]) &&
        IsOctal(text[i + 3])) {
      out += (char)((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// 0 for a mount that is not a drive.
UINT Classify(const MountEntry& m, const MountProbe& probe) {
  const std::string& fs = m.fs_type;
  if (OneOf(fs, kNotDrives)) return 0;
  if (OneOf(fs, kNetworkFilesystems)) return DRIVE_REMOTE;
  if (OneOf(fs, kOpticalFilesystems) || m.source.compare(0, 7, "/dev/sr") == 0)
    return DRIVE_CDROM;
  if (OneOf(fs, kRamFilesystems)) return DRIVE_RAMDISK;
  // Other user-space filesystems are views of folders, not volumes; ntfs-3g
  // and its kind mount as fuseblk.
  if (fs.compare(0, 5, "fuse.") == 0) return 0;
  if ((m.major && probe.is_removable(m.major, m.minor)) || UnderOneOf(m.mount_point, kMediaTrees))
    return DRIVE_REMOVABLE;
  return DRIVE_FIXED;
}

// Drives are lettered group by group, in this order.
int Group(UINT type) {
  switch (type) {
    case DRIVE_FIXED:
    case DRIVE_REMOVABLE: return 0;
    case DRIVE_REMOTE: return 1;
    case DRIVE_CDROM: return 2;
    default: return 3;
  }
}

// A mount point that does not answer is taken for the folder that a mount
// point almost always is: its drive keeps its letter and is not ready.
bool IsDirectory(const std::string& path) {
  struct stat st;
  bool answered = false;
  if (StatMountPoint(path, &st, &answered)) return S_ISDIR(st.st_mode);
  return !answered;
}

bool ReadsOne(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return false;
  const int c = std::fgetc(file);
  std::fclose(file);
  return c == '1';
}

// A partition's own folder has no flag; its disk's folder, one up, has.
bool IsRemovable(unsigned major, unsigned minor) {
  char folder[64];
  std::snprintf(folder, sizeof folder, "/sys/dev/block/%u:%u", major, minor);
  return ReadsOne(std::string(folder) + "/removable") ||
         ReadsOne(std::string(folder) + "/../removable");
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(const std::string& text) {
  std::vector<MountEntry> mounts;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    // id parent major:minor root mount-point options [optional...] - type source ...
    if (w.size() < 7) continue;
    const auto dash = std::find(w.begin() + 6, w.end(), "-");
    if (w.end() - dash < 3) continue;
    MountEntry m;
    if (std::sscanf(w[2].c_str(), "%u:%u", &m.major, &m.minor) != 2) continue;
    m.root = UnescapeOctal(w[3]);
    m.mount_point = UnescapeOctal(w[4]);
    m.fs_type = dash[1];
    m.source = UnescapeOctal(dash[2]);
    mounts.push_back(m);
  }
  return mounts;
}

std::vector<Drive> AssignDriveLetters(const std::vector<MountEntry>& mounts,
                                      const MountProbe& probe) {
  const int kC = 2, kZ = 25;
  std::vector<Drive> drives;

  // A later mount on the same point hides the earlier one.
  std::map<std::string, const MountEntry*> visible;
  for (const MountEntry& m : mounts) visible[m.mount_point] = &m;

  Drive root;
  root.letter = kC;
  root.type = DRIVE_FIXED;
  root.mount.mount_point = "/";
  root.mount.root = "/";
  if (visible.count("/")) {
    root.mount = *visible["/"];
    const UINT type = Classify(root.mount, probe);
    if (type) root.type = type;
  }
  drives.push_back(root);

  std::vector<Drive> others;
  for (const auto& [point, m] : visible) {
    if (point == "/" || (UnderOneOf(point, kSystemTrees) && !UnderOneOf(point, kMediaTrees)))
      continue;
    Drive d;
    d.type = Classify(*m, probe);
    d.mount = *m;
    // Files bound over files, as containers do for their settings, are not
    // volumes.
    if (d.type && probe.is_directory(point)) others.push_back(d);
  }
  std::stable_sort(others.begin(), others.end(), [](const Drive& a, const Drive& b) {
    return Group(a.type) < Group(b.type);
  });

  // One letter per filesystem: the same volume mounted twice, or a part of
  // it bound elsewhere, keeps the first.
  std::set<std::pair<unsigned, unsigned>> lettered;
  if (root.mount.major || root.mount.minor)
    lettered.insert({root.mount.major, root.mount.minor});
  int letter = kC + 1;
  for (Drive& d : others) {
    if (letter > kZ) break;
    if (!lettered.insert({d.mount.major, d.mount.minor}).second) continue;
    d.letter = letter++;
    drives.push_back(d);
  }
  return drives;
}

// A walk asks for the drives once a letter and more; what the probes find
// of a mount point changes only with the mount table, so the letters are
// kept while its text stays the same.
std::vector<Drive> MachineDrives() {
  std::ifstream file("/proc/self/mountinfo");
  std::stringstream text;
  text << file.rdbuf();
  static std::mutex kept_lock;
  static std::string kept_table;
  static std::vector<Drive> kept_drives;
  std::lock_guard<std::mutex> hold(kept_lock);
  if (kept_table.empty() || text.str() != kept_table) {
    kept_table = text.str();
    kept_drives = AssignDriveLetters(ParseMountInfo(kept_table), MountProbe{IsDirectory, IsRemovable});
  }
  return kept_drives;
}

std::string FileSystemName(const std::string& fs_type) {
  static const std::map<std::string, std::string> kShown = {
      {"vfat", "FAT32"}, {"msdos", "FAT"}, {"exfat", "exFAT"}, {"ntfs", "NTFS"},
      {"ntfs3", "NTFS"}, {"iso9660", "CDFS"},
  };
  if (auto it = kShown.find(fs_type); it != kShown.end()) return it->second;
  std::string name = fs_type.compare(0, 5, "fuse.") == 0 ? fs_type.substr(5) : fs_type;
  for (char& c : name) c = winapi::ascii::Upper(c);
  return name;
}

std::string UnescapeLabel(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
        std::isxdigit((unsigned char)name[i + 2]) && std::isxdigit((unsigned char)name[i + 3])) {
      out += (char)std::stoi(name.substr(i + 2, 2), nullptr, 16);
      i += 3;
    } else {
      out += name[i];
    }
  }
  return out;
}

}  // namespace winapi
