// MultiByteToWideChar and WideCharToMultiByte as the platform answers them,
// for the code pages the program uses: 932 for its own texts, UTF-8. The
// same cases run natively and under Wine.
#include <windows.h>

#include <cstring>

#include "common/check.h"

namespace {

// "設定" in Shift-JIS and in UTF-16.
const char kSettei[] = "\x90\xdd\x92\xe8";
const WCHAR kSetteiWide[] = {0x8A2D, 0x5B9A, 0};

}  // namespace

TEST_CASE("code page 932 to UTF-16: the length asked, the text, a buffer too small") {
  CHECK(IsValidCodePage(932));
  CHECK_EQ(MultiByteToWideChar(932, 0, kSettei, -1, nullptr, 0), 3);
  CHECK_EQ(MultiByteToWideChar(932, 0, kSettei, 4, nullptr, 0), 2);
  WCHAR wide[8] = {};
  CHECK_EQ(MultiByteToWideChar(932, 0, kSettei, -1, wide, 8), 3);
  CHECK(std::memcmp(wide, kSetteiWide, sizeof kSetteiWide) == 0);
  SetLastError(0);
  CHECK_EQ(MultiByteToWideChar(932, 0, kSettei, -1, wide, 2), 0);
  CHECK_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  SetLastError(0);
  CHECK_EQ(MultiByteToWideChar(932, 0, kSettei, 0, wide, 8), 0);
  CHECK_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  // Half-width katakana are single bytes: "ﾌｧｲﾙ".
  CHECK_EQ(MultiByteToWideChar(932, 0, "\xcc\xa7\xb2\xd9", 4, wide, 8), 4);
  CHECK(wide[0] == 0xFF8C && wide[3] == 0xFF99);
}

TEST_CASE("UTF-8 to UTF-16: a byte that starts no character fails only when asked") {
  WCHAR wide[8] = {};
  SetLastError(0);
  CHECK_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xff", 2, wide, 8), 0);
  CHECK_EQ(GetLastError(), (DWORD)ERROR_NO_UNICODE_TRANSLATION);
  CHECK_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xff", 2, wide, 8), 2);
  CHECK(wide[0] == 'a' && wide[1] == 0xFFFD);
}

TEST_CASE("UTF-16 to code page 932 and UTF-8: lengths, and the default character") {
  char text[16] = {};
  BOOL used = TRUE;
  CHECK_EQ(WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, kSetteiWide, -1, text, 16, nullptr, &used),
           5);
  CHECK(std::strcmp(text, kSettei) == 0 && !used);
  CHECK_EQ(WideCharToMultiByte(932, 0, kSetteiWide, -1, nullptr, 0, nullptr, nullptr), 5);
  SetLastError(0);
  CHECK_EQ(WideCharToMultiByte(932, 0, kSetteiWide, -1, text, 3, nullptr, nullptr), 0);
  CHECK_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  // "한" is not in code page 932: the default character, and told so.
  const WCHAR kHangul[] = {'x', 0xD55C, 0};
  CHECK_EQ(WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, kHangul, -1, text, 16, nullptr, &used),
           3);
  CHECK(std::strcmp(text, "x?") == 0 && used);
  CHECK_EQ(WideCharToMultiByte(CP_UTF8, 0, kSetteiWide, -1, text, 16, nullptr, nullptr), 7);
  CHECK(std::strcmp(text, "\xe8\xa8\xad\xe5\xae\x9a") == 0);
}

CHECK_MAIN()
