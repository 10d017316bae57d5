// The system-information calls' contracts as the platform keeps them:
// buffer sizes and their failures, the accepted forms of a drive root, and
// the figures a 32-bit program is given.
#include <windows.h>

#include <cstring>

#include "common/check.h"

namespace {

const DWORD kErrorPathNotFound = 3, kErrorBadLength = 24, kErrorBufferOverflow = 111,
            kErrorDirNotRoot = 144;

// The first letter that holds no drive.
char AbsentLetter() {
  // Bit i stands for the letter 'A' + i. The search starts at D, and with C and D present (mask
  // 0x0C) it gives E. It returns 0 when D to Z are all taken, which the caller checks.
  const DWORD mask = GetLogicalDrives();
  for (int i = 3; i < 26; ++i)
    if (!((mask >> i) & 1)) return (char)('A' + i);
  return 0;
}

}  // namespace

TEST_CASE("user and computer names: the size on success and on a short buffer") {
  char name[300];
  DWORD size = sizeof name;
  CHECK(GetUserNameA(name, &size));
  const DWORD user_length = (DWORD)std::strlen(name);
  CHECK(user_length > 0);
  CHECK_EQ(size, user_length + 1);  // counts the zero
  // Room for the letters but not for the closing zero.
  size = user_length;               // one short
  // A marker: it must still be there after the failed call, which shows that the buffer was left
  // alone.
  std::strcpy(name, "unchanged");
  // Cleared so that the code read afterwards must come from the call under test and not from an
  // earlier one.
  SetLastError(0);
  CHECK(!GetUserNameA(name, &size));
  CHECK_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  CHECK_EQ(size, user_length + 1);
  CHECK(std::strcmp(name, "unchanged") == 0);

  size = sizeof name;
  CHECK(GetComputerNameA(name, &size));
  const DWORD computer_length = (DWORD)std::strlen(name);
  CHECK(computer_length > 0 && computer_length <= 15);
  CHECK_EQ(size, computer_length);  // leaves the zero out
  for (const char* c = name; *c; ++c) CHECK_MSG(!(*c >= 'a' && *c <= 'z'), "lower case in %s", name);
  size = computer_length;
  SetLastError(0);
  CHECK(!GetComputerNameA(name, &size));
  CHECK_EQ(GetLastError(), kErrorBufferOverflow);
  // The two outcomes count differently: success gives the length without the zero, failure the
  // size needed with it. GetUserNameA counts the zero in both.
  CHECK_EQ(size, computer_length + 1);
}

TEST_CASE("folders: the length when it fits, else the size needed and nothing written") {
  char path[300];
  // Here the size comes before the buffer, while GetSystemDirectoryA takes the buffer first.
  const DWORD current = GetCurrentDirectoryA(sizeof path, path);
  CHECK(current > 0 && current == std::strlen(path));
  const UINT system = GetSystemDirectoryA(path, sizeof path);
  CHECK(system > 0 && system == std::strlen(path));

  std::strcpy(path, "x");
  // A size equal to the length lacks room for the zero, so the call returns the full size needed,
  // one more than it returns on success.
  CHECK_EQ(GetCurrentDirectoryA(current, path), current + 1);
  CHECK(std::strcmp(path, "x") == 0);
  CHECK_EQ(GetSystemDirectoryA(path, system), system + 1);
  CHECK(std::strcmp(path, "x") == 0);
}

TEST_CASE("the version record: NT platform, and only its two sizes accepted") {
  OSVERSIONINFOA v;
  std::memset(&v, 0, sizeof v);
  // The caller must fill in the size beforehand, as the call uses it to tell which record it was
  // given.
  v.dwOSVersionInfoSize = sizeof v;
  CHECK(GetVersionExA(&v));
  CHECK_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_NT);
  CHECK(v.dwMajorVersion > 0);
  CHECK(std::memchr(v.szCSDVersion, 0, sizeof v.szCSDVersion) != nullptr);
  // The extended record is the plain one of 148 bytes plus 8 more, and its size also sits in the
  // first four bytes.
  unsigned char extended[156] = {};
  *(DWORD*)extended = 156;
  CHECK(GetVersionExA((OSVERSIONINFOA*)extended));
  v.dwOSVersionInfoSize = 100;
  SetLastError(0);
  CHECK(!GetVersionExA(&v));
  CHECK_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST_CASE("drive roots: the forms each query takes, and an absent letter") {
  CHECK((GetLogicalDrives() >> 2) & 1);
  const char absent = AbsentLetter();
  CHECK(absent != 0);
  // Built by hand because the letter is known only at run time.
  const char absent_root[] = {absent, ':', '\\', 0};
  struct Row {
    const char* root;
    // Either slash, none at all, and a small letter are accepted after one letter and a colon. A
    // null root means the drive of the current folder, so that row needs the test to run from a
    // fixed drive.
    UINT type;
  } const types[] = {
      {"C:\\", DRIVE_FIXED}, {"C:", DRIVE_FIXED}, {"c:/", DRIVE_FIXED}, {nullptr, DRIVE_FIXED},
      {"", DRIVE_NO_ROOT_DIR}, {"C", DRIVE_NO_ROOT_DIR}, {"CC:\\", DRIVE_NO_ROOT_DIR},
      {absent_root, DRIVE_NO_ROOT_DIR},
  };
  for (const Row& row : types)
    CHECK_MSG(GetDriveTypeA(row.root) == row.type, "type of [%s]: %u", row.root ? row.root : "null",
              GetDriveTypeA(row.root));

  DWORD length = 0;
  SetLastError(0);
  CHECK(!GetVolumeInformationA(absent_root, nullptr, 0, nullptr, &length, nullptr, nullptr, 0));
  CHECK_EQ(GetLastError(), kErrorPathNotFound);
  SetLastError(0);
  // The drive exists but the path goes below its root, which has an error code of its own, apart
  // from that of an absent drive.
  CHECK(!GetVolumeInformationA("C:\\windows\\", nullptr, 0, nullptr, &length, nullptr, nullptr, 0));
  CHECK_EQ(GetLastError(), kErrorDirNotRoot);
  DWORD a, b, c, d;
  SetLastError(0);
  CHECK(!GetDiskFreeSpaceA(absent_root, &a, &b, &c, &d));
  CHECK_EQ(GetLastError(), kErrorPathNotFound);
}

TEST_CASE("drive C:'s volume: long names, a name that must fit, clusters of 512-byte sectors") {
  char label[256], fs[256];
  DWORD length = 0, serial = 0, flags = 0;
  CHECK(GetVolumeInformationA("C:\\", label, 255, &serial, &length, &flags, fs, 255));
  CHECK_EQ(length, 255);
  CHECK(fs[0] != 0);
  // Room for one character and the zero, too little for the file system's name.
  char small[2];
  SetLastError(0);
  CHECK(!GetVolumeInformationA("C:\\", nullptr, 0, nullptr, &length, nullptr, small, sizeof small));
  CHECK_EQ(GetLastError(), kErrorBadLength);

  DWORD sectors = 0, bytes = 0, free_clusters = 0, total_clusters = 0;
  CHECK(GetDiskFreeSpaceA("C:\\", &sectors, &bytes, &free_clusters, &total_clusters));
  CHECK_EQ(bytes, 512);
  CHECK(sectors >= 1);
  CHECK(total_clusters > 0 && free_clusters <= total_clusters);
  // Outputs the caller does not want may be null, and the call still succeeds.
  CHECK(GetDiskFreeSpaceA("C:\\", nullptr, nullptr, &free_clusters, nullptr));
}

TEST_CASE("memory as a 32-bit program without the large-address flag sees it") {
  MEMORYSTATUS m;
  std::memset(&m, 0, sizeof m);
  GlobalMemoryStatus(&m);
  // Eight fields of four bytes. The field was zeroed above, so the 32 can come only from the call.
  CHECK_EQ(m.dwLength, 32);  // set by the call, whatever was given
  // Capped one byte below 2 GiB, so the figure stays positive even when read as a signed number.
  CHECK(m.dwTotalPhys > 0 && m.dwTotalPhys <= 0x7FFFFFFFu);
  CHECK(m.dwAvailPhys <= m.dwTotalPhys);
  CHECK(m.dwMemoryLoad <= 100);
  // 2 GiB less 128 KiB: 0x80000000 - 0x20000.
  CHECK_EQ(m.dwTotalVirtual, 0x7FFE0000u);
  CHECK(m.dwAvailVirtual > 0 && m.dwAvailVirtual <= m.dwTotalVirtual);
}

TEST_CASE("power and processor figures stay within their meanings") {
  SYSTEM_POWER_STATUS p;
  // Filled with 0xAA so that a field the call leaves out is noticed: 170 is neither a valid
  // percentage nor the 255 for unknown.
  std::memset(&p, 0xAA, sizeof p);
  CHECK(GetSystemPowerStatus(&p));
  CHECK(p.ACLineStatus <= 1 || p.ACLineStatus == 255);
  CHECK(p.BatteryLifePercent <= 100 || p.BatteryLifePercent == 255);
  if (p.BatteryFlag == 128) CHECK_EQ(p.BatteryLifePercent, 255);  // no system battery
  // The fourth byte is reached by its offset, so the check does not depend on the name a header
  // gives it.
  CHECK_EQ(((BYTE*)&p)[3], 0);

  SYSTEM_INFO s;
  std::memset(&s, 0xAA, sizeof s);
  GetSystemInfo(&s);
  // A 32-bit program's processor mask has 32 bits, so it cannot be told of more.
  CHECK(s.dwNumberOfProcessors >= 1 && s.dwNumberOfProcessors <= 32);
  CHECK_EQ(s.dwAllocationGranularity, 65536);
#if defined(__i386__) || defined(__x86_64__)
  // A 64-bit host must give the same answers as a 32-bit one: a Pentium with architecture 0, which
  // is Intel x86.
  CHECK_EQ(s.dwProcessorType, PROCESSOR_INTEL_PENTIUM);
  CHECK_EQ(s.wProcessorArchitecture, 0);
  CHECK(s.wProcessorLevel >= 5);
  CHECK_EQ(s.dwPageSize, 4096);
#endif
}

CHECK_MAIN()
