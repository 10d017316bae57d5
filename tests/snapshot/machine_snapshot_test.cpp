// The snapshot of the machine the test runs on, through the platform's real
// calls: the facts that every machine has must be there.
#include <cstring>

#include "common/check.h"
#include "saver/snapshot.h"

namespace {

// The snapshot is taken by the first test that asks and shared by the rest, which only read it. It
// is zeroed beforehand, so a field the call does not fill reads as 0.
SystemSnapshot* Take() {
  static SystemSnapshot s;
  static bool taken = false;
  if (!taken) {
    std::memset(&s, 0, sizeof s);
    CHECK_EQ(FillSystemSnapshot(nullptr, &s), 1);
    taken = true;
  }
  return &s;
}

}  // namespace

TEST_CASE("names and folders are filled, the current folder as the call gives it") {
  const SystemSnapshot& s = *Take();
  CHECK(s.user_name[0] != 0);
  CHECK(s.computer_name[0] != 0);
  CHECK(s.windows_dir[0] != 0);
  CHECK(s.system_dir[0] != 0);
  char here[260] = {};
  GetCurrentDirectoryA(sizeof here, here);
  CHECK_MSG(std::strcmp(s.current_dir, here) == 0, "[%s] vs [%s]", s.current_dir, here);
}

TEST_CASE("drive C: is a fixed disk with long names, and no entry beyond Z is filled") {
  const SystemSnapshot& s = *Take();
  const DriveInfo& c = s.drives[2];
  CHECK_EQ(c.drive_type, DRIVE_FIXED);
  CHECK_EQ(c.long_names, 1);
  CHECK(c.file_system_name[0] != 0);
  static const DriveInfo zero = {};
  // The array has one entry for each of the mask's 32 bits, but only 26 letters exist.
  for (int i = 26; i < 32; ++i) CHECK(std::memcmp(&s.drives[i], &zero, sizeof zero) == 0);
  // Only absent letters are checked, since a drive that is present may also be stored as type 0.
  const DWORD mask = GetLogicalDrives();
  for (int i = 0; i < 26; ++i)
    if (!((mask >> i) & 1)) CHECK_MSG(s.drives[i].drive_type == 0, "absent %c: has a type", 'A' + i);
}

TEST_CASE("the screen, memory, processor, power and version are those of a 32-bit NT program") {
  const SystemSnapshot& s = *Take();
  CHECK(s.screen_width > 0 && s.screen_height > 0);
  CHECK(s.bits_per_pixel > 0);
  CHECK(s.total_phys != 0);
  CHECK(s.avail_phys <= s.total_phys);
  // 2 GiB less 128 KiB, expected whatever the address space of the test program itself.
  CHECK_EQ(s.total_virtual, 0x7FFE0000u);
  CHECK(s.avail_virtual <= s.total_virtual);
#if defined(__i386__) || defined(__x86_64__)
  CHECK_EQ(s.processor_type, 586);
#endif
  CHECK_EQ(s.power_valid, 1);
  // 255 is the platform's value for an unknown charge, as on a machine without a battery.
  CHECK(s.power_status.BatteryLifePercent <= 100 || s.power_status.BatteryLifePercent == 255);
  // Five 4-byte numbers and a 128-byte text: 20 + 128 = 148.
  CHECK_EQ(s.os_version.dwOSVersionInfoSize, 148);
  CHECK_EQ(s.os_version.dwPlatformId, VER_PLATFORM_WIN32_NT);
  CHECK(s.os_version.dwMajorVersion != 0);
}

CHECK_MAIN()
