// The drive walk over made-up drives: which letters are probed, and what
// each entry keeps from the four queries.
#include <cstring>
#include <string>
#include <vector>

#include "common/check.h"
#include "saver/snapshot.h"

namespace {

// One made-up drive and the answers the fakes give for it. free_space_ok and volume_ok each make
// one query fail, and the figures that query would have given are then never handed out.
struct FakeDrive {
  char letter;
  UINT type;
  bool free_space_ok;
  DWORD sectors_per_cluster, bytes_per_sector, free_clusters, total_clusters;
  bool volume_ok;  // false: no medium in the drive
  DWORD max_component_length;
  const char* label;
  const char* file_system;
};

std::vector<FakeDrive> g_drives;
// Grows in step with g_error_modes: entry i of both belongs to the same query, which the
// error-mode test uses to name the query that failed.
std::vector<std::string> g_probed;  // every root any query was given
std::vector<UINT> g_error_modes;    // the error mode at each query

// SetErrorMode returns the mode it replaces, so reading the mode means setting 0 and at once
// putting the old one back.
UINT ErrorMode() {
  const UINT mode = SetErrorMode(0);
  SetErrorMode(mode);
  return mode;
}

// The three per-drive fakes come through here, so each of their calls is logged even when no drive
// matches. A root must be the letter, a colon and a backslash; "C:" alone finds nothing. The
// pointer leads into g_drives and holds until the next Walk replaces that list.
const FakeDrive* Find(LPCSTR root) {
  g_probed.push_back(root);
  g_error_modes.push_back(ErrorMode());
  for (const FakeDrive& d : g_drives)
    if (root[0] == d.letter && std::strcmp(root + 1, ":\\") == 0) return &d;
  return nullptr;
}

DWORD WINAPI FakeLogicalDrives() {
  DWORD mask = 0;
  // Bit 0 is A, so drives A, C and D give 1 + 4 + 8 = 13. This call takes no root and is not
  // logged. Letters must be capitals: 'a' - 'A' is 32, too far a shift for 32 bits.
  for (const FakeDrive& d : g_drives) mask |= 1u << (d.letter - 'A');
  return mask;
}

UINT WINAPI FakeDriveType(LPCSTR root) {
  const FakeDrive* d = Find(root);
  return d ? d->type : DRIVE_NO_ROOT_DIR;
}

BOOL WINAPI FakeDiskFreeSpace(LPCSTR root, LPDWORD spc, LPDWORD bps, LPDWORD free_clusters,
                              LPDWORD total_clusters) {
  const FakeDrive* d = Find(root);
  // A failed query leaves its four outputs unwritten; the tests then expect both byte counts to be
  // 0.
  if (!d || !d->free_space_ok) return FALSE;
  *spc = d->sectors_per_cluster;
  *bps = d->bytes_per_sector;
  *free_clusters = d->free_clusters;
  *total_clusters = d->total_clusters;
  return TRUE;
}

BOOL WINAPI FakeVolumeInformation(LPCSTR root, LPSTR name, DWORD name_size, LPDWORD serial,
                                  LPDWORD max_length, LPDWORD flags, LPSTR fs, DWORD fs_size) {
  const FakeDrive* d = Find(root);
  // The walk asks for neither the serial number nor the flags, and gives
  // 255 bytes for each name.
  CHECK(serial == nullptr);
  CHECK(flags == nullptr);
  CHECK_EQ(name_size, 255);
  CHECK_EQ(fs_size, 255);
  if (!d || !d->volume_ok) return FALSE;
  std::strcpy(name, d->label);
  std::strcpy(fs, d->file_system);
  *max_length = d->max_component_length;
  return TRUE;
}

const DriveQueries kFake = {FakeLogicalDrives, FakeDriveType, FakeDiskFreeSpace,
                            FakeVolumeInformation};

// A 1.44 MB floppy drive with no disk, a 3 GiB hard disk, a CD-ROM.
const FakeDrive kFloppy = {'A', DRIVE_REMOVABLE, false, 0, 0, 0, 0, false, 0, "", ""};
// A cluster is 8 * 512 = 4096 bytes, so the total is 786432 * 4096 = 3221225472, which fits 32
// bits only without a sign, and 262144 * 4096 = 1073741824 are free.
const FakeDrive kDisk = {'C', DRIVE_FIXED, true, 8, 512, 262144, 786432, true, 255, "SYSTEM",
                         "FAT32"};
const FakeDrive kCd = {'D', DRIVE_CDROM, true, 1, 2048, 0, 300000, true, 110, "DISC", "CDFS"};

// Constructing a Walk runs it. The list and both logs are globals, so they describe the latest
// Walk only. The entries are zeroed first, or an entry the walk leaves alone would hold stray
// bytes. The parameter hides the member of the same name, hence this->.
struct Walk {
  DriveInfo drives[32];
  explicit Walk(std::vector<FakeDrive> drives) {
    g_drives = drives;
    g_probed.clear();
    g_error_modes.clear();
    std::memset(this->drives, 0, sizeof this->drives);
    WalkDrives(kFake, this->drives);
  }
};

bool IsZero(const DriveInfo& d) {
  static const DriveInfo zero = {};
  return std::memcmp(&d, &zero, sizeof d) == 0;
}

}  // namespace

TEST_CASE("only the letters the mask names are probed, and only their entries change") {
  struct Row {
    std::vector<FakeDrive> drives;
    const char* letters;
  };
  // M leaves a gap after C: a walk that stopped at the first missing letter, or packed its
  // entries, would fail here.
  FakeDrive distant = kDisk;
  distant.letter = 'M';
  const Row rows[] = {{{kFloppy, kDisk, kCd}, "ACD"}, {{kFloppy, kDisk, distant}, "ACM"}};
  for (const Row& row : rows) {
    Walk walk(row.drives);
    std::string expected;
    // Three queries for each letter, drive after drive: "ACD" expects nine roots. The floppy gets
    // all three although two of them fail.
    for (const char* l = row.letters; *l; ++l)
      for (int query = 0; query < 3; ++query) expected += std::string(1, *l) + ":\\|";
    std::string probed;
    for (const std::string& root : g_probed) probed += root + "|";
    CHECK_MSG(probed == expected, "probed %s, expected %s", probed.c_str(), expected.c_str());
    // Entries 26 to 31 stand past Z, match no letter and so must be empty too.
    for (int i = 0; i < 32; ++i) {
      const bool present = std::strchr(row.letters, 'A' + i) != nullptr;
      CHECK_MSG(present || IsZero(walk.drives[i]), "entry %d (%s) is not empty", i, row.letters);
    }
    CHECK_EQ(walk.drives[row.letters[2] - 'A'].drive_type, row.drives[2].type);
  }
}

TEST_CASE("each present drive keeps what its queries gave") {
  struct Row {
    const char* what;
    FakeDrive drive;
    int32_t type, long_names;
    uint32_t total, free;
    const char* label;
    const char* fs;
  };
  FakeDrive len254 = kDisk, len110 = kDisk, four_gib = kDisk, no_free_space = kDisk;
  len254.max_component_length = 254;
  len110.max_component_length = 110;
  // The byte counts keep the low 32 bits, so this total reads 0.
  four_gib.total_clusters = 1048576;  // 1048576 * 512 * 8 = 2^32
  // One cluster short of the total: 2^32 - 4096 = 4294963200 still fits, so a full-looking free
  // count stands beside a total of 0.
  four_gib.free_clusters = 1048575;
  no_free_space.free_space_ok = false;
  // The values just below and just above the known drive types, 2 to 6. The rows expect each
  // stored as type 0, with the sizes and names still kept.
  FakeDrive unknown = kDisk, no_root = kDisk, beyond = kDisk;
  unknown.type = DRIVE_UNKNOWN;
  no_root.type = DRIVE_NO_ROOT_DIR;
  beyond.type = 7;
  const Row rows[] = {
      {"3 GiB disk", kDisk, DRIVE_FIXED, 1, 3221225472u, 1073741824u, "SYSTEM", "FAT32"},
      {"254 is not long", len254, DRIVE_FIXED, 0, 3221225472u, 1073741824u, "SYSTEM", "FAT32"},
      {"110 is not long", len110, DRIVE_FIXED, 0, 3221225472u, 1073741824u, "SYSTEM", "FAT32"},
      {"4 GiB wraps to 0", four_gib, DRIVE_FIXED, 1, 0, 4294963200u, "SYSTEM", "FAT32"},
      {"free space unknown", no_free_space, DRIVE_FIXED, 1, 0, 0, "SYSTEM", "FAT32"},
      {"floppy without disk", kFloppy, DRIVE_REMOVABLE, 0, 0, 0, "", ""},
      {"CD-ROM", kCd, DRIVE_CDROM, 0, 614400000u, 0, "DISC", "CDFS"},
      {"type 0", unknown, 0, 1, 3221225472u, 1073741824u, "SYSTEM", "FAT32"},
      {"type 1", no_root, 0, 1, 3221225472u, 1073741824u, "SYSTEM", "FAT32"},
      {"type 7", beyond, 0, 1, 3221225472u, 1073741824u, "SYSTEM", "FAT32"},
  };
  for (const Row& row : rows) {
    Walk walk({row.drive});
    // The entry goes by letter, not by place in the list: the CD-ROM, alone in its walk, is still
    // entry 3.
    const DriveInfo& d = walk.drives[row.drive.letter - 'A'];
    CHECK_MSG(d.drive_type == row.type, "%s: type %d", row.what, d.drive_type);
    CHECK_MSG(d.long_names == row.long_names, "%s: long_names %d", row.what, d.long_names);
    CHECK_MSG(d.total_bytes == row.total, "%s: total %u", row.what, (unsigned)d.total_bytes);
    CHECK_MSG(d.free_bytes == row.free, "%s: free %u", row.what, (unsigned)d.free_bytes);
    CHECK_MSG(std::strcmp(d.volume_name, row.label) == 0, "%s: label [%s]", row.what,
              d.volume_name);
    CHECK_MSG(std::strcmp(d.file_system_name, row.fs) == 0, "%s: fs [%s]", row.what,
              d.file_system_name);
  }
}

TEST_CASE("the drives are asked with critical-error boxes off, and the caller's mode comes back") {
  // Leaves out SEM_FAILCRITICALERRORS, so a walk that kept the caller's mode would be caught.
  const UINT caller_mode = SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX;
  const UINT before = SetErrorMode(caller_mode);
  Walk walk({kFloppy, kDisk, kCd});
  CHECK_EQ(ErrorMode(), caller_mode);
  // The mode belongs to the whole process, so the one found at the start goes back.
  SetErrorMode(before);
  CHECK_EQ(g_error_modes.size(), 9u);
  for (size_t i = 0; i < g_error_modes.size(); ++i)
    CHECK_MSG(g_error_modes[i] == SEM_FAILCRITICALERRORS, "query %zu (%s) ran in mode 0x%x", i,
              g_probed[i].c_str(), g_error_modes[i]);
}

CHECK_MAIN()
