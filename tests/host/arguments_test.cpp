/*
 * Checks the two steps that turn a command line into a request for the host. SkipProgramName
 * returns the part of the line after the program's name, and ReadArguments turns such a part into
 * a mode and a window number. Both are driven by tables of input and expected result, and a
 * failing row prints its input.
 */
#include "common/check.h"
#include "host/host.h"

TEST_CASE("the program's name is skipped, quoted or not, with the blanks after it") {
  struct Row { const char* line; const char* rest; };
  // A quoted name ends at the next quote, even when it is empty; without a closing quote the name
  // takes the rest of the line.
  const Row rows[] = {
      {"quibex.scr /s", "/s"},
      {"\"C:\\Program Files\\quibex.scr\" /p 12", "/p 12"},
      {"\"unterminated /s", ""},
      {"\"\"/s", "/s"},
      {"quibex.scr\t\t /c", "/c"},
      {"C:\\WIN\\\xe3\x83\x86.scr /s", "/s"},  // bytes above 127 belong to the name
      {"quibex.scr", ""},
      {"", ""},
  };
  for (const Row& row : rows) {
    const char* rest = SkipProgramName(row.line);
    CHECK_MSG(std::strcmp(rest, row.rest) == 0, "[%s] -> [%s], expected [%s]", row.line, rest,
              row.rest);
  }
}

TEST_CASE("each argument form selects its mode and window number") {
  struct Row { const char* arguments; HostMode mode; uint32_t number; };
  // Slashes, hyphens and spaces before the letter are skipped in any mix, but a tab is not. The
  // letter counts in either case. The number ends at the first character that is not a digit, so
  // "5x" gives 5, and 4294967297 is 2^32 + 1, which wraps to 1.
  const Row rows[] = {
      {"", kModeConfigure, 0},
      {"   ", kModeConfigure, 0},
      {"c", kModeConfigureOwned, 0},
      {"/c:1234", kModeConfigureOwned, 0},
      {"/C", kModeConfigureOwned, 0},
      {"-S", kModeSaver, 0},
      {"s", kModeSaver, 0},
      {"/ /s", kModeSaver, 0},
      {"/S", kModeSaver, 0},
      {"-/-s trailing", kModeSaver, 0},
      {"/p 1234", kModePreview, 1234},
      {"/P    77", kModePreview, 77},
      {"/l 5", kModePreview, 5},
      {"/L5x", kModePreview, 5},
      {"/p:1234", kModePreview, 0},  // only spaces are skipped before the number
      {"/p", kModePreview, 0},
      {"/p 0", kModePreview, 0},
      {"/p 4294967297", kModePreview, 1},  // 32-bit arithmetic wraps
      {"/p\t12", kModePreview, 0},
      {"/a 99", kModePasswordChange, 99},
      {"A", kModePasswordChange, 0},
      {"/x", kModeBad, 0},
      {"/1", kModeBad, 0},
      {"/\ts", kModeBad, 0},
      {"/\xa0s", kModeBad, 0},
      {"?", kModeBad, 0},
  };
  for (const Row& row : rows) {
    HostRequest request = ReadArguments(row.arguments);
    CHECK_MSG(request.mode == row.mode, "[%s]: mode %d, expected %d", row.arguments,
              (int)request.mode, (int)row.mode);
    CHECK_MSG(request.window_number == row.number, "[%s]: number %u, expected %u", row.arguments,
              request.window_number, row.number);
  }
}

CHECK_MAIN()
