// Effect 15: the lines it prints, the bob of its blocks, where the blocks
// and drives stand at a given step, and the dimmed desktop beneath them.
#include <cstring>
#include <string>

#include "common/check.h"
#include "common/effect_fixture.h"
#include "effects/effects.h"
#include "effects/system_information.h"

namespace {

// A machine of the Windows 95 days, as the examples in the line table use.
SystemSnapshot Win95Machine() {
  // Zeroing first leaves the drives not set below with type 0 and empty names, which the rows for
  // drive Z rely on.
  SystemSnapshot s = {};
  std::strcpy(s.user_name, "TARO");
  std::strcpy(s.computer_name, "PC98");
  std::strcpy(s.current_dir, "C:\\SAVER");
  std::strcpy(s.windows_dir, "C:\\WINDOWS");
  std::strcpy(s.system_dir, "C:\\WINDOWS\\SYSTEM");
  s.screen_width = 1024;
  s.screen_height = 768;
  s.bits_per_pixel = 16;
  s.mouse_present = 1;
  s.processor_type = 586;
  s.total_phys = 16777216;
  // From 2^31 up the byte figure prints as negative while the KB figure stays unsigned: 3221225472
  // - 4294967296 = -1073741824B, but 3221225472 / 1024 = 3145728KB.
  s.avail_phys = 3221225472u;
  s.total_virtual = 2147352576u;
  // One byte short of a KB shows that the KB figure is cut and not rounded: 1023 / 1024 gives 0KB.
  s.avail_virtual = 1023;
  s.power_valid = 0;
  s.os_version.dwOSVersionInfoSize = 148;
  s.os_version.dwMajorVersion = 4;
  s.os_version.dwMinorVersion = 0;
  // Windows 95 keeps the version in the high word and the build in the low word, here 0x3B6 = 950.
  // The line prints the whole value in hex without its leading zero.
  s.os_version.dwBuildNumber = 0x040003B6;
  s.os_version.dwPlatformId = 1;
  // The space belongs to the text, as the line puts this field straight after the version: " A"
  // gives "4.00 A", and an empty text gives "4.00" with no gap.
  std::strcpy(s.os_version.szCSDVersion, " A");
  DriveInfo& c = s.drives[2];
  c.long_names = 1;
  std::strcpy(c.volume_name, "SYSTEM");
  std::strcpy(c.file_system_name, "FAT32");
  c.drive_type = DRIVE_FIXED;
  c.total_bytes = 3221225472u;
  c.free_bytes = 524288000u;
  return s;
}

// A negative result means the snapshot has no such line and becomes "(none)", so the tables can
// expect an absent line like any other. Otherwise the result must equal the length of the text
// written.
std::string MachineLine(const SystemSnapshot& s, int line) {
  char out[kInfoLineSize];
  const int n = FormatMachineLine(s, line, out);
  if (n < 0) return "(none)";
  CHECK_EQ(n, (int)std::strlen(out));
  return out;
}

// There is no "(none)" case here: a negative result fails the length check, since strlen cannot
// match it.
std::string DriveLine(const SystemSnapshot& s, int drive, int line) {
  char out[kInfoLineSize];
  const int n = FormatDriveLine(s, drive, line, out);
  CHECK_EQ(n, (int)std::strlen(out));
  return out;
}

}  // namespace

TEST_CASE("the machine block's lines, typos and number formats as the display has them") {
  const SystemSnapshot s = Win95Machine();
  // The texts are compared letter for letter, misspellings included, so a spelling corrected on
  // one side alone fails the test.
  const char* const expected[kMachineLineCount] = {
      "Login User Name [TARO]",
      "Computer Name [PC98]",
      "Current Directory Path [C:\\SAVER]",
      "Windows Directory Path [C:\\WINDOWS]",
      "Windows System Directory Path [C:\\WINDOWS\\SYSTEM]",
      "Screen Device Width Size [1024]",
      "Screen Device Height Size [768]",
      "Screen Device Bit/Pixel [16]",
      "Mouse Install to Computer [YES]",
      "Include Central Processor Unit [Itel Pentium]",
      "Total Memory Size [16777216B / 16384KB]",
      "Free Memory Size [-1073741824B / 3145728KB]",
      "Total Vitual Memory Size [2147352576B / 2097024KB]",
      "Vitual Memory Size [1023B / 0KB]",
      "Operation System [Windows 95 (4.00 A) 40003B6H]",
      "Power Status [NO]",
      "(none)",  // sixteen lines without power facts
  };
  for (int i = 0; i < kMachineLineCount; ++i) {
    const std::string got = MachineLine(s, i);
    CHECK_MSG(got == expected[i], "line %d: [%s], expected [%s]", i, got.c_str(), expected[i]);
  }
}

TEST_CASE("the value words and the lines that depend on them") {
  struct Row {
    const char* what;
    // A plain function pointer, so the lambdas in the table can capture nothing and work on the
    // snapshot they are given.
    void (*change)(SystemSnapshot&);
    int line;
    const char* expected;
  };
  const Row rows[] = {
      {"battery 255", [](SystemSnapshot& s) { s.power_valid = 1; s.power_status.BatteryLifePercent = 255; },
       16, "Battery Life [255%]"},
      {"power line", [](SystemSnapshot& s) { s.power_valid = 1; }, 15, "Power Status [YES]"},
      {"power flag 2 is not 1", [](SystemSnapshot& s) { s.power_valid = 2; }, 16, "(none)"},
      {"no mouse", [](SystemSnapshot& s) { s.mouse_present = 0; }, 8, "Mouse Install to Computer [NO]"},
      {"386", [](SystemSnapshot& s) { s.processor_type = 386; }, 9, "Include Central Processor Unit [Itel 386]"},
      {"486", [](SystemSnapshot& s) { s.processor_type = 486; }, 9, "Include Central Processor Unit [Itel 486]"},
      {"R4000", [](SystemSnapshot& s) { s.processor_type = 4000; }, 9, "Include Central Processor Unit [Mips R4000]"},
      {"Alpha", [](SystemSnapshot& s) { s.processor_type = 21064; }, 9, "Include Central Processor Unit [Alpha 21064]"},
      {"other processor", [](SystemSnapshot& s) { s.processor_type = 0; }, 9, "Include Central Processor Unit [????]"},
      {"Win32s", [](SystemSnapshot& s) { s.os_version.dwPlatformId = 0; s.os_version.dwMinorVersion = 10; s.os_version.dwMajorVersion = 3; }, 14,
       "Operation System [Win32S on Windows 3.1 (3.10 A) 40003B6H]"},
      {"NT", [](SystemSnapshot& s) { s.os_version.dwPlatformId = 2; s.os_version.dwBuildNumber = 1381; s.os_version.szCSDVersion[0] = 0; }, 14,
       "Operation System [Windows NT (4.00) 565H]"},
      {"other platform", [](SystemSnapshot& s) { s.os_version.dwPlatformId = 3; s.os_version.dwMinorVersion = 123; }, 14,
       "Operation System [Windows 95 (4.123 A) 40003B6H]"},
      {"2 GiB", [](SystemSnapshot& s) { s.total_phys = 0x80000000u; }, 10, "Total Memory Size [-2147483648B / 2097152KB]"},
      {"4 GiB - 1", [](SystemSnapshot& s) { s.total_phys = 0xFFFFFFFFu; }, 10, "Total Memory Size [-1B / 4194303KB]"},
  };
  for (const Row& row : rows) {
    // A fresh machine for each row, so that one row's change does not reach the next.
    SystemSnapshot s = Win95Machine();
    row.change(s);
    const std::string got = MachineLine(s, row.line);
    CHECK_MSG(got == row.expected, "%s: [%s], expected [%s]", row.what, got.c_str(), row.expected);
  }
}

TEST_CASE("the drive block's lines, for a present and an absent drive") {
  SystemSnapshot s = Win95Machine();
  s.drives[0].drive_type = DRIVE_REMOVABLE;
  struct Row {
    int drive, line;
    const char* expected;
  } const rows[] = {
      {2, 0, "#Drive C Infomation"},
      {2, 1, "Long Filename Saport [YES]"},
      {2, 2, "Volume Name [SYSTEM]"},
      {2, 3, "File System Name [FAT32]"},
      {2, 4, "Drive Type [Fixed(HD etc..) Drive]"},
      {2, 5, "Drive Space [-1073741824]"},
      {2, 6, "Drive Free Space [524288000]"},
      {0, 4, "Drive Type [Removable(FD etc..) Drive]"},
      {25, 0, "#Drive Z Infomation"},
      {25, 1, "Long Filename Saport [NO]"},
      {25, 2, "Volume Name []"},
      {25, 4, "Drive Type [???? Drive]"},
      {25, 5, "Drive Space [0]"},
  };
  for (const Row& row : rows) {
    const std::string got = DriveLine(s, row.drive, row.line);
    CHECK_MSG(got == row.expected, "drive %d line %d: [%s], expected [%s]", row.drive, row.line,
              got.c_str(), row.expected);
  }
  // Indexed by the drive type itself. The first four entries are padding, since the loop starts at
  // 4 (DRIVE_REMOTE), and 7 lies past DRIVE_RAMDISK to reach the fallback word.
  const char* const types[] = {"", "", "", "", "Net Work", "CD-ROM", "Ram Disk", "????"};
  for (int type = 4; type <= 7; ++type) {
    s.drives[3].drive_type = type;
    const std::string expected = std::string("Drive Type [") + types[type] + " Drive]";
    CHECK_MSG(DriveLine(s, 3, 4) == expected, "type %d: [%s]", type, DriveLine(s, 3, 4).c_str());
  }
}

TEST_CASE("a line longer than its buffer is cut, and nothing past the buffer is written") {
  SystemSnapshot s = Win95Machine();
  // The whole line would be 24 characters of label, 259 of path and the closing bracket, 284 in
  // all.
  std::memset(s.current_dir, 'x', 259);  // the longest path the field holds
  s.current_dir[259] = 0;
  // The 64 bytes past the line size are a guard zone. The formatter is given no size, so it has to
  // keep to kInfoLineSize by itself.
  char area[kInfoLineSize + 64];
  std::memset(area, '#', sizeof area);
  const int n = FormatMachineLine(s, 2, area);
  // The result counts what was stored, not what the full text would have needed as snprintf does.
  CHECK_EQ(n, kInfoLineSize - 1);
  CHECK_EQ(area[kInfoLineSize - 1], 0);
  CHECK(std::strncmp(area, "Current Directory Path [xxx", 27) == 0);
  for (size_t i = kInfoLineSize; i < sizeof area; ++i)
    CHECK_MSG(area[i] == '#', "byte %d past the line was written", (int)i);
}

TEST_CASE("the bounded formatter's conversions") {
  struct Row {
    // A string and not a pointer, because the rows share one buffer: each must copy its text
    // before the next row formats over it. Braced initialisers run in order, and the comma
    // operator formats first and then yields the buffer.
    std::string got;
    const char* expected;
  };
  char b[kInfoLineSize];
  const Row rows[] = {
      {(FormatInfoLine(b, "[%d]", (int32_t)-2147483647 - 1), b), "[-2147483648]"},
      {(FormatInfoLine(b, "%d.%02d", 4, 0), b), "4.00"},
      {(FormatInfoLine(b, "%d.%02d", 4, 10), b), "4.10"},
      {(FormatInfoLine(b, "%d.%02d", 4, 123), b), "4.123"},
      {(FormatInfoLine(b, "%XH", 0u), b), "0H"},
      {(FormatInfoLine(b, "%XH", 0xFFFFFFFFu), b), "FFFFFFFFH"},
      {(FormatInfoLine(b, "%d%%", 255), b), "255%"},
      {(FormatInfoLine(b, "%c:%s", 'Q', ""), b), "Q:"},
  };
  for (const Row& row : rows)
    CHECK_MSG(row.got == row.expected, "[%s], expected [%s]", row.got.c_str(), row.expected);
}

TEST_CASE("the bob follows the ten-decimal pi and truncates toward zero") {
  // One turn takes 24 steps of 15 degrees with a swing of 32. The shortened pi is a little too
  // small, which shows where the sine is one half: step 2 falls just under 16 and is cut to 15,
  // while step 10, on the way down, stays just over and gives 16. Below zero, steps 14 and 22 give
  // -15 and -16 likewise. A fuller pi or rounding would change these entries.
  const int32_t dynamic0[25] = {0,   8,   15,  22,  27,  30,  32,  30,  27,  22,  16,  8, 0,
                                -8,  -15, -22, -27, -30, -32, -30, -27, -22, -16, -8,  0};
  // The swing is 480 here, with the same marks of the short pi: 239 at step 2, 240 at step 10.
  const int32_t dynamic7[25] = {0,    124,  239,  339,  415,  463,  480,  463,  415,
                                339,  240,  124,  0,    -124, -239, -339, -415, -463,
                                -480, -463, -415, -339, -240, -124, 0};
  for (int s = 0; s < 25; ++s) {
    CHECK_MSG(InfoBob(s, 0) == dynamic0[s], "dynamic 0 step %d: %d, expected %d", s,
              InfoBob(s, 0), dynamic0[s]);
    CHECK_MSG(InfoBob(s, 7) == dynamic7[s], "dynamic 7 step %d: %d, expected %d", s,
              InfoBob(s, 7), dynamic7[s]);
  }
}

namespace {

// Pixels as 0x00RRGGBB, and the same colours as the effect sets them.
const uint32_t kTextWhite = 0xFFFFFF, kMachineBlue = 0x00007F, kDriveRed = 0x7F0000;
// A COLORREF holds red in its low byte, so RGB(0, 0, 127) is 0x7F0000 while the same blue as a
// pixel is 0x00007F. The two forms must not be compared with each other.
const COLORREF kMachineBack = RGB(0, 0, 127), kDriveBack = RGB(127, 0, 0);

// Draws `text` as the effect would, at the top-left of a surface of its own
// size, and compares it with the window's pixels at (x, y).
void CheckTextAt(HDC window, int x, int y, const char* text, COLORREF back, const char* what) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  SIZE size;
  // The new DC has the default font, so the comparison holds as long as the effect writes with
  // that font too.
  GetTextExtentPoint32A(dc, text, (int)std::strlen(text), &size);
  // Made from the screen DC, because a new memory DC holds a one-bit bitmap and a bitmap
  // compatible with it would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size.cx, size.cy);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkColor(dc, back);
  TextOutA(dc, 0, 0, text, (int)std::strlen(text));
  bool same = true;
  // Both loops end at the first difference, so a misplaced line gives one message and not one per
  // pixel.
  for (int j = 0; j < size.cy && same; ++j)
    for (int i = 0; i < size.cx && same; ++i) {
      const uint32_t want = EffectFixture::Pixel(dc, i, j);
      const uint32_t got = EffectFixture::Pixel(window, x + i, y + j);
      if (want != got) {
        same = false;
        check::fail(__FILE__, __LINE__, "%s: [%s] at (%d, %d) differs at (%d, %d): 0x%06X, expected 0x%06X",
                    what, text, x, y, x + i, y + j, got, want);
      }
    }
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace

TEST_CASE("on 1024 x 768 the blocks stand at their base lines and the drives sweep A to Z") {
  EffectFixture f(1024, 768, 0);
  // With a black desktop, whatever the copy beneath the text brings in is black too, and a
  // coloured pixel can come from the text alone.
  f.Fill([](int, int) { return 0u; });
  // A reference to the effect's own snapshot, so the lines expected below are formatted from the
  // data the effect draws.
  SystemSnapshot& s = f.state->snapshot;
  const SystemSnapshot machine = Win95Machine();
  std::memcpy(&s, &machine, sizeof s);
  SeedRandom(1);
  struct Row {
    int frames_before;  // since the switch
    // At step 2 the machine block stands 15 lower, which is InfoBob(2, 0), while the drives move
    // the other way by 16. The first letter is the step counted from A, so step 24 shows Y and Z
    // and the pair does not run past Z.
    int y1, y2;         // the blocks' tops: machine, first drive
    char first, second;
  } const rows[] = {
      {0, 96, 192, 'A', 'B'},
      {2, 96 + 15, 192 - 16, 'C', 'D'},
      {24, 96, 192, 'Y', 'Z'},
      {25, 96, 192, 'A', 'B'},  // the steps start again
  };
  // Counts the frames drawn so far, over all rows. For the row with 2, one frame is already done,
  // the loop adds one, and the third frame is the one examined.
  int done = 0;
  for (const Row& row : rows) {
    while (done < row.frames_before) f.Frame(DrawSystemInformation), ++done;
    f.Frame(DrawSystemInformation), ++done;
    char line[kInfoLineSize];
    FormatMachineLine(s, 0, line);
    CheckTextAt(f.window_dc, 128, row.y1, line, kMachineBack, "machine block");
    FormatMachineLine(s, 14, line);
    CheckTextAt(f.window_dc, 128, row.y1 + 448, line, kMachineBack, "operating-system line");
    FormatDriveLine(s, row.first - 'A', 0, line);
    CheckTextAt(f.window_dc, 640, row.y2, line, kDriveBack, "first drive");
    FormatDriveLine(s, row.first - 'A', 6, line);
    // The drive block is set closer, at 24 pixels a line: 6 * 24 = 144.
    CheckTextAt(f.window_dc, 640, row.y2 + 144, line, kDriveBack, "first drive's last line");
    FormatDriveLine(s, row.second - 'A', 0, line);
    // The second drive starts 8 line steps down, 8 * 24 = 192, which leaves one blank line after
    // the seven of the first.
    CheckTextAt(f.window_dc, 640, row.y2 + 192, line, kDriveBack, "second drive");
    // Nothing of the blocks above or left of their corners.
    for (int y = 0; y < 768; y += 3)
      CHECK_MSG(EffectFixture::Pixel(f.window_dc, 127, y) == 0, "text left of x1 at y %d", y);
    // From x 640 on lies the drives' column, so pixels there are not held against the machine
    // block.
    for (int x = 128; x < 1024; x += 3)
      CHECK_MSG(EffectFixture::Pixel(f.window_dc, x, row.y1 - 1) == 0 || x >= 640,
                "text above the machine block at x %d", x);
  }
}

namespace {

// Uniform in 2 x 2 blocks, so that halving keeps one block colour per
// pixel whichever of its four source pixels survive; never a text colour.
uint32_t BlockPixel(int x, int y) {
  // Blue is fixed at 0x33, while the text colours have 0xFF, 0x7F and 0, so no block can pass for
  // text or for black. Pixels (2, 0) and (3, 1) both give 0x310533.
  return (uint32_t)((((x / 2) * 40 + 9) & 0xFF) << 16 | (((y / 2) * 20 + 5) & 0xFF) << 8 | 0x33);
}

}  // namespace

TEST_CASE("beneath the text, the half-size desktop at the random place with black even columns") {
  const int w = 160, h = 120;
  EffectFixture f(w, h, 3);
  f.Fill(BlockPixel);
  for (int frame = 0; frame < 2; ++frame) {
    // Seeding again and skipping two numbers per earlier frame gives the pair this frame will
    // draw. The same seeding is repeated afterwards, so that the effect draws that pair itself.
    SeedRandom(11);
    for (int i = 0; i < 2 * frame; ++i) NextRandom();
    const int32_t r1 = NextRandom(), r2 = NextRandom();
    // The order matters: the first number places the copy down, the second across. The remainders
    // stay below 80 and 60, so the 80 x 60 copy fits in the window.
    const int ox = r2 % (w / 2), oy = r1 % (h / 2);
    SeedRandom(11);
    for (int i = 0; i < 2 * frame; ++i) NextRandom();
    f.Frame(DrawSystemInformation);
    int checked = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t got = EffectFixture::Pixel(f.window_dc, x, y);
        if (got == kTextWhite || got == kMachineBlue || got == kDriveRed) continue;  // a text cell
        const bool inside = x >= ox && x < ox + w / 2 && y >= oy && y < oy + h / 2;
        // With the copy at (10, 20), pixel (11, 20) shows source pixel (2, 0), while column 12 is
        // black although it lies inside.
        const uint32_t want = (x % 2 == 1 && inside) ? BlockPixel(2 * (x - ox), 2 * (y - oy)) : 0;
        ++checked;
        if (got != want) {
          check::fail(__FILE__, __LINE__, "frame %d at (%d, %d): 0x%06X, expected 0x%06X", frame, x,
                      y, got, want);
          return;
        }
      }
    // Without this count, a window full of text colours would skip each pixel and still pass.
    CHECK(checked > w * h / 2);  // the text leaves most of the picture to see
  }
}

TEST_CASE("an area too small to place the copy still draws both random numbers") {
  // Half of 0 and half of 1 are both 0 in whole numbers, so a remainder by the half size would
  // divide by zero.
  for (int size : {0, 1}) {
    EffectFixture f(size, size, 0);
    SeedRandom(5);
    NextRandom();
    NextRandom();
    const int32_t third = NextRandom();
    SeedRandom(5);
    f.Frame(DrawSystemInformation);
    // Getting the third number proves that the frame took exactly two, so whatever draws next from
    // the same seed stays in step.
    CHECK_EQ(NextRandom(), third);
  }
}

CHECK_MAIN()
