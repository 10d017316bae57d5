// Names under a Turkish locale, where the C library's case folding does not
// pair 'i' with 'I': class names, window titles and profile names still
// match as the platform matches them, in ASCII, and the trail bytes of
// Shift-JIS characters are never folded. Run with LC_ALL=tr_TR.UTF-8 and
// the locale built into LOCPATH; the process takes the locale from the
// environment as GTK does.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "user/dialog.h"
#include "winapi_ext_user.h"

namespace {

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

class TurkishLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << "the Turkish locale is not in LOCPATH";
    // The fault shows only where the C library folds the Turkish way (the
    // sanitizers' own strcasecmp does not, so toupper tells).
    ASSERT_NE(std::toupper('i'), 'I') << "not a Turkish LC_CTYPE: " << std::setlocale(LC_CTYPE, nullptr);
    WinapiResetUser();
  }
  void TearDown() override { WinapiResetUser(); }
};

TEST_F(TurkishLocale, ClassNamesMatchInAnyCase) {
  winapi::dialog::RegisterDialogClasses();
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = "QuibexSaverClass";
  ASSERT_NE(RegisterClassA(&wc), 0);
  for (const char* name : {"EDIT", "edit", "LISTBOX", "listbox", "QUIBEXSAVERCLASS", "quibexsaverclass"}) {
    HWND window = CreateWindowExA(0, name, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(window, nullptr) << name;
    if (window) DestroyWindow(window);
  }
}

TEST_F(TurkishLocale, TitlesMatchInAnyCaseButShiftJisCharactersStayWhole) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = "Titled";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND latin = CreateWindowExA(0, "Titled", "Quibex Info", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
  // "イ" is 0x83 0x49, "ナ" is 0x83 0x69: their trail bytes are 'I' and 'i'.
  HWND kana = CreateWindowExA(0, "Titled", "\x83\x49", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_TRUE(latin && kana);
  EXPECT_EQ(FindWindowA("TITLED", "QUIBEX INFO"), latin);
  EXPECT_EQ(FindWindowA("titled", "quibex info"), latin);
  EXPECT_EQ(FindWindowA(nullptr, "\x83\x49"), kana);
  EXPECT_EQ(FindWindowA(nullptr, "\x83\x69"), nullptr);
  DestroyWindow(latin);
  DestroyWindow(kana);
}

TEST_F(TurkishLocale, ProfileSectionsAndKeysMatchInAnyCase) {
  char folder[MAX_PATH];
  ASSERT_GT(GetTempPathA(sizeof folder, folder), 0u);
  std::string path = std::string(folder) + "quibex-turkish-" + std::to_string(getpid()) + ".ini";
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("[OPTION]\r\nLISTNUM=3\r\n\x83\x49=1\r\n", file);
  std::fclose(file);
  EXPECT_EQ(GetPrivateProfileIntA("option", "listnum", -1, path.c_str()), 3u);
  EXPECT_EQ(GetPrivateProfileIntA("Option", "ListNum", -1, path.c_str()), 3u);
  EXPECT_EQ(GetPrivateProfileIntA("OPTION", "\x83\x69", -1, path.c_str()), (UINT)-1);
  EXPECT_TRUE(WritePrivateProfileStringA("option", "listnum", "4", path.c_str()));
  char text[64];
  GetPrivateProfileStringA("OPTION", "LISTNUM", "", text, sizeof text, path.c_str());
  EXPECT_STREQ(text, "4");
  std::remove(path.c_str());
}

}  // namespace
