// The Linux readers behind the system-information calls, on made-up
// machines: kernel releases, /proc/meminfo texts, power-supply folders and
// mount tables.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "winapi/src/kernel/sysinfo_linux.h"

namespace {

TEST(Version, ReleaseNumbersAndTheServicePackText) {
  struct Row {
    const char* release;
    DWORD major, minor, build;
    const char* text;
  } const rows[] = {
      {"6.1.0-18-amd64", 6, 1, 0, " Linux 6.1.0"},
      {"6.18.44-fc-v3296", 6, 18, 44, " Linux 6.18.44"},
      {"5.15.90.1-microsoft-standard-WSL2", 5, 15, 90, " Linux 5.15.90"},
      {"6.8", 6, 8, 0, " Linux 6.8.0"},
      {"", 0, 0, 0, " Linux 0.0.0"},
  };
  for (const Row& row : rows) {
    OSVERSIONINFOA v = {};
    // Set before the call, as a Windows caller would; the last check in the loop wants the same
    // value afterwards.
    v.dwOSVersionInfoSize = sizeof v;
    winapi::VersionFromRelease("Linux", row.release, &v);
    EXPECT_EQ(v.dwMajorVersion, row.major) << row.release;
    EXPECT_EQ(v.dwMinorVersion, row.minor) << row.release;
    EXPECT_EQ(v.dwBuildNumber, row.build) << row.release;
    EXPECT_EQ(v.dwPlatformId, (DWORD)VER_PLATFORM_WIN32_NT) << row.release;
    EXPECT_STREQ(v.szCSDVersion, row.text) << row.release;
    EXPECT_EQ(v.dwOSVersionInfoSize, sizeof v) << "the size field is the caller's";
  }
}

// The texts count in kB and the results in bytes: 1048576 kB is 1 GiB. Load is the share in use,
// rounded down. With 600 kB available of 1048576 kB it is 99.94, so 99 and not 100.
TEST(Memory, CapsAndTheAddressSpace) {
  const uint64_t GiB = 1ull << 30;
  struct Row {
    const char* what;
    const char* meminfo;
    // Bytes of address space the process already uses, taken from 0x7FFE0000 to give the free
    // part. It is 64 bits wide because 5 GiB cut to 32 bits would be 0x40000000 and leave a
    // believable wrong answer; the expected result is 0.
    uint64_t process;
    // Total and available memory stop at 0x7FFFFFFF, but the load must come from the sizes before
    // that cap. On the 16 GiB machine 12 of 16 GiB are available, so the load is 25; from the two
    // capped values it would be 0.
    DWORD total, avail, load, avail_virtual;
  } const rows[] = {
      {"1 GiB machine",
       "MemTotal:        1048576 kB\nMemFree: 1 kB\nMemAvailable:     262144 kB\n", 0x10000000,
       (DWORD)GiB, (DWORD)(GiB / 4), 75, 0x7FFE0000 - 0x10000000},
      {"16 GiB machine is told 2 GiB - 1",
       "MemTotal: 16777216 kB\nMemAvailable: 12582912 kB\nSwapTotal: 0 kB\n", 0, 0x7FFFFFFF,
       0x7FFFFFFF, 25, 0x7FFE0000},
      {"old kernel without MemAvailable",
       "MemTotal: 1048576 kB\nMemFree: 100 kB\nBuffers: 200 kB\nCached: 300 kB\n", 0, (DWORD)GiB,
       600 * 1024, 99, 0x7FFE0000},
      {"a process bigger than the space", "MemTotal: 1048576 kB\nMemAvailable: 0 kB\n",
       5 * GiB, (DWORD)GiB, 0, 100, 0},
  };
  for (const Row& row : rows) {
    winapi::MemoryFacts facts;
    ASSERT_TRUE(winapi::ParseMeminfo(row.meminfo, &facts)) << row.what;
    // Starts as zeros, so the length of 32 checked below has to be written by FillMemoryStatus.
    MEMORYSTATUS m = {};
    winapi::FillMemoryStatus(facts, row.process, &m);
    EXPECT_EQ(m.dwLength, 32u) << row.what;
    EXPECT_EQ(m.dwTotalPhys, row.total) << row.what;
    EXPECT_EQ(m.dwAvailPhys, row.avail) << row.what;
    EXPECT_EQ(m.dwMemoryLoad, row.load) << row.what;
    EXPECT_EQ(m.dwTotalVirtual, 0x7FFE0000u) << row.what;
    EXPECT_EQ(m.dwAvailVirtual, row.avail_virtual) << row.what;
  }
  winapi::MemoryFacts facts;
  // A text without a single field has to be reported as a failure, not as a machine with no
  // memory.
  EXPECT_FALSE(winapi::ParseMeminfo("", &facts));
}

// A power-supply folder made in a temporary directory.
class PowerFolder {
 public:
  PowerFolder() {
    // An array and not a pointer to a literal, since mkdtemp writes the folder's final name over
    // the six X's.
    char path[] = "/tmp/quibex-power-XXXXXX";
    dir_ = mkdtemp(path);
  }
  // Removes the folder with everything Add put in it. The quotes keep the path one word for the
  // shell.
  ~PowerFolder() { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  // Makes one folder for a supply and one file for each attribute, the value followed by a newline
  // as the kernel's attribute files have it. An attribute left out of the map has no file, which
  // is how the rows below stage missing information.
  void Add(const std::string& name, const std::map<std::string, std::string>& attributes) {
    const std::string folder = dir_ + "/" + name;
    mkdir(folder.c_str(), 0755);
    for (const auto& [key, value] : attributes) {
      std::FILE* f = std::fopen((folder + "/" + key).c_str(), "w");
      std::fprintf(f, "%s\n", value.c_str());
      std::fclose(f);
    }
  }
  const std::string& path() const { return dir_; }

 private:
  std::string dir_;
};

TEST(Power, FromThePowerSupplyClass) {
  using Attrs = std::map<std::string, std::string>;
  struct Supply {
    const char* name;
    Attrs attributes;
  };
  struct Row {
    const char* what;
    std::vector<Supply> supplies;
    // The flag is a set of bits: 1 high, 2 low, 4 critical, 8 charging, with 128 for no battery
    // and 255 for unknown. Three percent is low and critical at once, hence 2 | 4.
    BYTE ac, flag, percent;
    // Seconds left at the present drain, and seconds from a full battery. With 10000000 left of
    // 50000000 and a drain of 10000000 an hour, that is 1 hour and 5 hours: 3600 and 18000.
    DWORD life, full_life;
  };
  const DWORD unknown = 0xFFFFFFFF;
  const Attrs mains_on = {{"type", "Mains"}, {"online", "1"}};
  const Attrs mains_off = {{"type", "Mains"}, {"online", "0"}};
  // Without a system battery the answer is mains power, flag 128 and percent 255, even if no
  // supply is listed; a battery of scope Device or with present 0 counts as none. A battery
  // without readings still counts, so all three bytes are 255. Two batteries are summed before
  // dividing: 3000000 + 1000000 of 8000000 is 50 percent, and at 2000000 an hour it lasts 2 hours
  // of a possible 4. That row has no mains entry, so its line status of 0 must follow from the
  // discharging.
  const Row rows[] = {
      {"desktop: nothing listed", {}, 1, 128, 255, unknown, unknown},
      {"desktop with a mains entry", {{"AC", mains_on}}, 1, 128, 255, unknown, unknown},
      {"laptop charging at half",
       {{"AC", mains_on},
        {"BAT0", {{"type", "Battery"}, {"status", "Charging"}, {"energy_now", "25000000"},
                  {"energy_full", "50000000"}, {"power_now", "10000000"}}}},
       1, 8, 50, unknown, unknown},
      {"laptop on battery at a fifth, 10 W",
       {{"AC", mains_off},
        {"BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"energy_now", "10000000"},
                  {"energy_full", "50000000"}, {"power_now", "10000000"}}}},
       0, 2, 20, 3600, 18000},
      {"two batteries in charge units",
       {{"BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"charge_now", "3000000"},
                  {"charge_full", "4000000"}, {"current_now", "1000000"}}},
        {"BAT1", {{"type", "Battery"}, {"status", "Discharging"}, {"charge_now", "1000000"},
                  {"charge_full", "4000000"}, {"current_now", "1000000"}}}},
       0, 0, 50, 7200, 14400},
      {"full battery, mains gone", {{"AC", mains_off}, {"BAT0", {{"type", "Battery"}, {"status", "Full"}, {"capacity", "100"}}}},
       0, 1, 100, unknown, unknown},
      {"critical, capacity only", {{"BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "3"}}}},
       0, 2 | 4, 3, unknown, unknown},
      {"a battery that tells nothing", {{"BAT0", {{"type", "Battery"}}}}, 255, 255, 255, unknown, unknown},
      {"a mouse's battery is not the system's",
       {{"hid-mouse", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "40"}}}},
       1, 128, 255, unknown, unknown},
      {"an empty battery bay", {{"BAT1", {{"type", "Battery"}, {"present", "0"}}}}, 1, 128, 255, unknown, unknown},
  };
  for (const Row& row : rows) {
    // Made anew for each row, so that no supply of an earlier row is still listed.
    PowerFolder folder;
    for (const Supply& s : row.supplies) folder.Add(s.name, s.attributes);
    SYSTEM_POWER_STATUS p;
    // A pattern that differs from the expected values shows up any field the reader leaves
    // unwritten.
    std::memset(&p, 0xAA, sizeof p);
    winapi::ReadPowerStatus(folder.path().c_str(), &p);
    EXPECT_EQ(p.ACLineStatus, row.ac) << row.what;
    EXPECT_EQ(p.BatteryFlag, row.flag) << row.what;
    EXPECT_EQ(p.BatteryLifePercent, row.percent) << row.what;
    // The byte between the percentage and the first lifetime. It is reached by its offset and must
    // be cleared from 0xAA to 0.
    EXPECT_EQ(((BYTE*)&p)[3], 0) << row.what;
    EXPECT_EQ(p.BatteryLifeTime, row.life) << row.what;
    EXPECT_EQ(p.BatteryFullLifeTime, row.full_life) << row.what;
  }
  SYSTEM_POWER_STATUS p;
  winapi::ReadPowerStatus("/nonexistent/power_supply", &p);
  EXPECT_EQ(p.BatteryFlag, 128) << "no folder: no battery";
}

TEST(Mounts, ParsesFieldsAndEscapes) {
  // The optional fields before the lone dash vary: one in the first line, two in the second, none
  // in the third. The type and source therefore have to be found from the dash and not by counting
  // from the left. Escapes are octal: \040 is a space, \134 a backslash.
  const auto mounts = winapi::ParseMountInfo(
      "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
      "90 28 8:17 / /media/taro/MY\\040STICK rw,nosuid master:3 shared:2 - vfat /dev/sdb1 rw\n"
      "91 28 0:5 /sub /mnt/x rw - nfs4 server:/export\\134a rw\n"
      "broken line\n");
  // The broken line is left out without spoiling the three good ones. The indexing below relies on
  // this count.
  ASSERT_EQ(mounts.size(), 3u);
  EXPECT_EQ(mounts[0].major, 254u);
  EXPECT_EQ(mounts[0].mount_point, "/");
  EXPECT_EQ(mounts[0].fs_type, "ext4");
  EXPECT_EQ(mounts[1].mount_point, "/media/taro/MY STICK");
  EXPECT_EQ(mounts[1].minor, 17u);
  EXPECT_EQ(mounts[1].fs_type, "vfat");
  EXPECT_EQ(mounts[1].source, "/dev/sdb1");
  EXPECT_EQ(mounts[2].root, "/sub");
  EXPECT_EQ(mounts[2].source, "server:/export\\a");
}

// This and the next three functions stand in for questions to the machine. In a MountProbe the
// first member answers whether a mount point is a directory, the second whether a device is
// removable.
bool AllDirectories(const std::string&) { return true; }
// rfind from position 0 matches only at the start, so this is a prefix test: "/etc/hosts" gives
// false, "/data" true.
bool NotFiles(const std::string& path) { return path.rfind("/etc/", 0) != 0; }
// Minors 16 to 31 of major 8 are the second disk and its partitions: 8:17 is accepted, 8:33 is
// not.
bool Sdb(unsigned major, unsigned minor) { return major == 8 && minor >= 16 && minor < 32; }
bool NoneRemovable(unsigned, unsigned) { return false; }

// Puts the drives into one line that can be compared at a glance. Letters count from A as 0, so 2
// prints as C. The number after "=" is the drive type: 2 removable, 3 fixed, 4 network, 5 CD, 6
// RAM disk. Each entry ends in a space, the last one too.
std::string Letters(const std::vector<winapi::Drive>& drives) {
  std::string out;
  for (const auto& d : drives)
    out += std::string(1, (char)('A' + d.letter)) + ":" + d.mount.mount_point + "=" +
           std::to_string(d.type) + " ";
  return out;
}

// The root is C:, then come fixed, removable, network, CD and RAM drives, whatever their order in
// the table: the NAS line precedes the stick, yet the stick gets E: and the NAS G:. DISK is 8:33,
// which Sdb denies, so its place under /run/media has to make it removable. Mounts of one device
// share a letter: /data and /more are both 254:0, and the first wins.
TEST(Mounts, LettersForTheMountsAUserCallsDrives) {
  struct Row {
    const char* what;
    const char* mountinfo;
    winapi::MountProbe probe;
    const char* letters;
  } const rows[] = {
      {"a desktop",
       "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
       "2 1 0:22 / /proc rw - proc proc rw\n"
       "3 1 0:23 / /sys rw - sysfs sysfs rw\n"
       "4 1 0:24 / /dev/shm rw - tmpfs tmpfs rw\n"
       "5 1 0:25 / /run/user/1000 rw - tmpfs tmpfs rw\n"
       "6 1 8:3 / /home rw - ext4 /dev/sda3 rw\n"
       "7 1 8:2 / /boot/efi rw - vfat /dev/sda2 rw\n"
       "8 1 0:26 / /tmp rw - tmpfs tmpfs rw\n"
       "9 1 0:27 / /mnt/nas rw - nfs4 nas:/share rw\n"
       "10 1 11:0 / /mnt/cd ro - iso9660 /dev/sr0 ro\n"
       "11 1 8:17 / /media/taro/STICK rw - vfat /dev/sdb1 rw\n"
       "12 1 8:33 / /run/media/taro/DISK rw - ext4 /dev/sdc1 rw\n"
       "13 1 7:1 / /snap/core/123 ro - squashfs /dev/loop1 ro\n"
       "14 1 0:28 / /run/user/1000/doc rw - fuse.portal portal rw\n",
       {AllDirectories, Sdb},
       "C:/=3 D:/home=3 E:/media/taro/STICK=2 F:/run/media/taro/DISK=2 G:/mnt/nas=4 H:/mnt/cd=5 "
       "I:/tmp=6 "},
      {"a container: files bound over files, and a volume of the host",
       "1 0 0:50 / / rw - overlay overlay rw\n"
       "2 1 254:0 /var/lib/c/hosts /etc/hosts rw - ext4 /dev/vda rw\n"
       "3 1 254:0 /var/lib/c/data /data rw - ext4 /dev/vda rw\n"
       "4 1 254:0 /var/lib/c/more /more rw - ext4 /dev/vda rw\n",
       {NotFiles, NoneRemovable}, "C:/=3 D:/data=3 "},
      {"btrfs subvolumes are one drive",
       "1 0 0:30 /@ / rw - btrfs /dev/nvme0n1p2 rw\n"
       "2 1 0:30 /@home /home rw - btrfs /dev/nvme0n1p2 rw\n",
       {AllDirectories, NoneRemovable}, "C:/=3 "},
      {"a later mount on the same point hides the earlier",
       "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
       "2 1 8:2 / /mnt/x rw - ext4 /dev/sda2 rw\n"
       "3 1 0:40 / /mnt/x rw - tmpfs tmpfs rw\n",
       {AllDirectories, NoneRemovable}, "C:/=3 D:/mnt/x=6 "},
      {"no root line: C: all the same", "2 1 8:2 / /data rw - xfs /dev/sda2 rw\n",
       {AllDirectories, NoneRemovable}, "C:/=3 D:/data=3 "},
  };
  for (const Row& row : rows) {
    const auto drives =
        winapi::AssignDriveLetters(winapi::ParseMountInfo(row.mountinfo), row.probe);
    EXPECT_EQ(Letters(drives), row.letters) << row.what;
  }
}

TEST(Mounts, LettersStopAtZ) {
  std::string text = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
  // Each mount has its own device number, 100 to 129, since mounts of one device would fall
  // together into one drive.
  for (int i = 0; i < 30; ++i)
    text += std::to_string(i + 2) + " 1 0:" + std::to_string(100 + i) + " / /mnt/d" +
            (i < 10 ? "0" : "") + std::to_string(i) + " rw - tmpfs tmpfs rw\n";
  const auto drives =
      winapi::AssignDriveLetters(winapi::ParseMountInfo(text), {AllDirectories, NoneRemovable});
  // C to Z are 24 letters. The root takes one, leaving 23 for d00 to d22; the other seven mounts
  // get none. Letter 25 is Z.
  ASSERT_EQ(drives.size(), 24u);
  EXPECT_EQ(drives.back().letter, 25);
  EXPECT_EQ(drives.back().mount.mount_point, "/mnt/d22");
}

TEST(Mounts, NamesAsThePlatformShowsThem) {
  const std::pair<const char*, const char*> names[] = {
      {"ext4", "EXT4"}, {"vfat", "FAT32"}, {"ntfs3", "NTFS"}, {"exfat", "exFAT"},
      {"iso9660", "CDFS"}, {"fuse.sshfs", "SSHFS"}, {"tmpfs", "TMPFS"},
  };
  // The prefix "fuse." is dropped, while the 3 of ntfs3 and the name vfat give way to the Windows
  // names.
  for (const auto& [type, shown] : names) EXPECT_EQ(winapi::FileSystemName(type), shown);
  // Labels use \x and two hex digits, unlike the octal escapes of the mount table. A \x without
  // digits stays as it is.
  EXPECT_EQ(winapi::UnescapeLabel("My\\x20Disk"), "My Disk");
  EXPECT_EQ(winapi::UnescapeLabel("50\\x25\\x"), "50%\\x");
}

TEST(Mounts, ThisMachinesRootIsDriveC) {
  // Reads the real mounts, so the checks cover just what holds on any test machine: the root comes
  // first, as a fixed drive C:.
  const auto drives = winapi::MachineDrives();
  ASSERT_FALSE(drives.empty());
  EXPECT_EQ(drives[0].letter, 2);
  EXPECT_EQ(drives[0].mount.mount_point, "/");
  EXPECT_EQ(drives[0].type, (UINT)DRIVE_FIXED);
}

}  // namespace
