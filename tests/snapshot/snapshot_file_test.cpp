// Snapshot files: what a hand-written file gives, that a saved snapshot
// comes back unchanged, and which files are refused.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/check.h"
#include "tools/render/snapshot_file.h"

namespace {

// Each test here writes this one file in the working directory and removes it at the end, so two
// runs must not share a folder at the same time.
const char kPath[] = "snapshot_file_test.tmp";

// Binary mode keeps the bytes as given, so a test decides itself between LF, CR LF and no line
// end.
void WriteFile(const std::string& text) {
  std::FILE* f = std::fopen(kPath, "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// Every field different from its neighbours, texts at their longest.
SystemSnapshot Busy() {
  SystemSnapshot s;
  // Clears padding and the unused tails of texts as well as the fields. The round-trip test
  // compares whole structures byte by byte, so stray bytes here would show as differences.
  std::memset(&s, 0, sizeof s);
  // 255 letters, and the terminator comes from the memset above.
  std::memset(s.user_name, 'u', 255);
  std::strcpy(s.computer_name, "COMPUTER");
  std::memset(s.current_dir, 'c', 259);
  std::strcpy(s.windows_dir, "C:\\WINDOWS");
  std::strcpy(s.system_dir, "C:\\WINDOWS\\SYSTEM32");
  s.screen_width = 1024;
  s.screen_height = -768;
  s.bits_per_pixel = 24;
  s.mouse_present = 1;
  s.processor_type = 21064;
  // The highest 32-bit value. Read through a signed type it would be cut or refused.
  s.total_phys = 0xFFFFFFFF;
  s.avail_phys = 0x80000000;
  s.total_virtual = 0x7FFE0000;
  s.avail_virtual = 12345;
  s.power_valid = 1;
  s.power_status.ACLineStatus = 255;
  s.power_status.BatteryFlag = 9;
  s.power_status.BatteryLifePercent = 77;
  ((BYTE*)&s.power_status)[3] = 3;
  s.power_status.BatteryLifeTime = 5400;
  s.power_status.BatteryFullLifeTime = 0xFFFFFFFF;
  // Fills drives 0, 3, 6 up to 24 and leaves those between at zero, so one snapshot holds both
  // filled and empty drives.
  for (int i = 0; i < 26; i += 3) {
    DriveInfo& d = s.drives[i];
    d.long_names = i % 2;
    std::snprintf(d.volume_name, sizeof d.volume_name, "VOL %c", 'A' + i);
    std::memset(d.file_system_name, 'f', 254);
    // Varies the type from drive to drive: 0 gives 2, 3 gives 5, 6 gives 3.
    d.drive_type = 2 + i % 5;
    d.total_bytes = 0xF0000000u + i;
    d.free_bytes = (uint32_t)i;
  }
  s.os_version.dwOSVersionInfoSize = 148;
  s.os_version.dwMajorVersion = 4;
  s.os_version.dwMinorVersion = 10;
  s.os_version.dwBuildNumber = 0x040A0898;
  s.os_version.dwPlatformId = 1;
  // Only the blank after the field name separates; further blanks belong to the text and must
  // survive the round trip.
  std::strcpy(s.os_version.szCSDVersion, "  two blanks first");
  return s;
}

}  // namespace

TEST_CASE("a saved snapshot loads back byte for byte") {
  const SystemSnapshot saved = Busy();
  CHECK_EQ(SaveSnapshotFile(kPath, &saved), 1);
  SystemSnapshot loaded;
  // A non-zero fill shows up any byte that the load leaves unwritten, padding included.
  std::memset(&loaded, 0x5A, sizeof loaded);
  CHECK_EQ(LoadSnapshotFile(kPath, &loaded), 1);
  const unsigned char* a = (const unsigned char*)&saved;
  const unsigned char* b = (const unsigned char*)&loaded;
  for (size_t i = 0; i < sizeof saved; ++i)
    if (a[i] != b[i]) {
      check::fail(__FILE__, __LINE__, "byte %d differs: %d, saved %d", (int)i, b[i], a[i]);
      break;
    }
  std::remove(kPath);
}

TEST_CASE("a hand-written file: comments, CR LF, hexadecimal, negative and blank-led values") {
  // The last line has no line end and one line ends in LF alone; both must still be read.
  WriteFile(
      "# made by hand\r\n"
      "user_name Taro Yamada\r\n"
      "\r\n"
      "screen_height -1\r\n"
      "os_version.build 0x40003b6\r\n"
      "os_version.service_pack  A\r\n"
      "drive.C.volume_name\r\n"
      "drive.C.total_bytes 3221225472\n"
      "power_status.battery_life_percent 255");
  SystemSnapshot s;
  CHECK_EQ(LoadSnapshotFile(kPath, &s), 1);
  CHECK(std::strcmp(s.user_name, "Taro Yamada") == 0);
  CHECK_EQ(s.screen_height, -1);
  CHECK_EQ(s.os_version.dwBuildNumber, 0x040003B6);
  CHECK(std::strcmp(s.os_version.szCSDVersion, " A") == 0);
  // Drive C is index 2. Since s starts uninitialised, the empty text has to come from the load.
  CHECK_EQ(s.drives[2].volume_name[0], 0);
  CHECK_EQ(s.drives[2].total_bytes, 3221225472u);
  CHECK_EQ(s.power_status.BatteryLifePercent, 255);
  CHECK_EQ(s.computer_name[0], 0);  // not named: zero
  std::remove(kPath);
}

TEST_CASE("a text longer than its field is cut to it, and the next field is untouched") {
  WriteFile("user_name " + std::string(400, 'n') + "\ncomputer_name PC\n");
  SystemSnapshot s;
  CHECK_EQ(LoadSnapshotFile(kPath, &s), 1);
  CHECK_EQ(std::strlen(s.user_name), 255);
  CHECK(std::strcmp(s.computer_name, "PC") == 0);
  std::remove(kPath);
}

TEST_CASE("files that are refused") {
  // Numbers lie just past their field's range: 2147483648 is one over a signed 32-bit maximum, 256
  // one over a byte. "[" follows "Z" in ASCII, so a letter check that is off by one would take it
  // as drive 26.
  const char* const bad[] = {
      "no_such_field 1\n",
      "screen_width 12a\n",
      "screen_width\n",
      "screen_width 2147483648\n",
      "total_phys 4294967296\n",
      "total_phys -1\n",
      "power_status.battery_flag 256\n",
      "drive.a.drive_type 3\n",
      "drive.[.drive_type 3\n",
      "drive.C.no_such_field 3\n",
  };
  for (const char* text : bad) {
    WriteFile(text);
    SystemSnapshot s;
    CHECK_MSG(LoadSnapshotFile(kPath, &s) == 0, "accepted: %s", text);
  }
  std::remove(kPath);
  SystemSnapshot s;
  CHECK_EQ(LoadSnapshotFile("no-such-folder/snapshot.txt", &s), 0);
  const SystemSnapshot busy = Busy();
  CHECK_EQ(SaveSnapshotFile("no-such-folder/snapshot.txt", &busy), 0);
}

TEST_CASE("a text that a line cannot hold is not saved") {
  SystemSnapshot s = Busy();
  // The line break would end the field early and leave "LINES" to be read as a field name, so the
  // save must fail instead.
  std::strcpy(s.drives[3].volume_name, "TWO\nLINES");
  CHECK_EQ(SaveSnapshotFile(kPath, &s), 0);
  std::remove(kPath);
}

CHECK_MAIN()
