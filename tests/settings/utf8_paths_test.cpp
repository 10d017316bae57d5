// Natively the ANSI calls take UTF-8, as Linux names files: a sound path
// keeps its bytes through an 8-bit settings file and its characters
// through a UTF-16 one, and shows as it is; the program's own texts are
// Shift-JIS and show as they always have.
#include <gtest/gtest.h>
#include <windows.h>
#include <winapi_ext_dialog.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/file_bytes.h"
#include "common/configure_ok.h"
#include "config/dialog.h"
#include "config/settings.h"
#include "res/resource.h"
#include "user/dialog.h"
#include "user/dialog_text.h"

namespace {

using winapi::dialog::AnsiToUtf8;
using winapi::dialog::DisplayText;
using winapi::dialog::IsUtf8;

// "/home/u/音楽/a.wav", "/x/é ü.wav" and a character beyond the 16-bit
// plane, in UTF-8.
const char kMusic[] = "/home/u/\xe9\x9f\xb3\xe6\xa5\xbd/a.wav";
const char kAccents[] = "/x/\xc3\xa9 \xc3\xbc.wav";
const char kBeyond[] = "/x/\xf0\x9f\x8e\xb5.wav";

std::string Utf16(const std::u16string& text, bool big_endian) {
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : text) {
    out.push_back((char)(big_endian ? c >> 8 : c & 0xFF));
    out.push_back((char)(big_endian ? c & 0xFF : c >> 8));
  }
  return out;
}

class Utf8Paths : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quibex-utf8-XXXXXX";
    root_ = mkdtemp(pattern);
    setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    mkdir((root_ + "/quibex").c_str(), 0700);
    char path[260];
    SettingsPath(path);
    path_ = path;
  }
  void TearDown() override {
    std::string command = "rm -rf '" + root_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  void Save() {
    const char* rows[] = {"Snow"};
    ASSERT_EQ(SaveSettings(1, 2, 3, kMusic, kAccents, kBeyond, rows, 1), ERROR_SUCCESS);
  }
  void ExpectReadBack() {
    SaverSettings s;
    LoadSettings(&s);
    EXPECT_STREQ(s.sound_startup, kMusic);
    EXPECT_STREQ(s.sound_change, kAccents);
    EXPECT_STREQ(s.sound_exit, kBeyond);
  }
  std::string root_, path_;
};

}  // namespace

TEST_F(Utf8Paths, AnEightBitFileHoldsThePathsBytes) {
  Save();
  std::string bytes = FileBytes(path_);
  EXPECT_NE(bytes.find(std::string("SOUND_STARTUP=") + kMusic + "\r\n"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find(std::string("SOUND_EXIT=") + kBeyond + "\r\n"), std::string::npos) << bytes;
  ExpectReadBack();
}

TEST_F(Utf8Paths, AUtf16FileHoldsThePathsCharacters) {
  for (bool big_endian : {false, true}) {
    SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
    // Written elsewhere: "C:\音\x.wav", and the user's own key.
    std::ofstream(path_, std::ios::binary)
        << Utf16(u"[OPTION]\r\nSOUND_STARTUP=C:\\\u97f3\\x.wav\r\nMINE=\u97f3\r\n", big_endian);
    SaverSettings s;
    LoadSettings(&s);
    EXPECT_STREQ(s.sound_startup, "C:\\\xe9\x9f\xb3\\x.wav");
    Save();
    EXPECT_EQ(FileBytes(path_),
              Utf16(u"[OPTION]\r\nSOUND_STARTUP=/home/u/\u97f3\u697d/a.wav\r\nMINE=\u97f3\r\n"
                    u"SPEED=1\r\nDYNAMIC=2\r\nCHANGE=3\r\nSOUND_CHANGE=/x/\u00e9 \u00fc.wav\r\n"
                    u"SOUND_EXIT=/x/\U0001F3B5.wav\r\n[LIST]\r\n000=11\r\nLISTNUM=1\r\n",
                    big_endian));
    ExpectReadBack();
    // A Shift-JIS text, as the program's own texts are, is kept as the
    // characters it stands for.
    ASSERT_TRUE(WritePrivateProfileStringA("OPTION", "MINE", "\x89\xb9", path_.c_str()));
    EXPECT_NE(FileBytes(path_).find(Utf16(u"MINE=\u97f3\r\n", big_endian).substr(2)),
              std::string::npos);
    unlink(path_.c_str());
  }
}

TEST_F(Utf8Paths, PathsShowAsTheyAreAndTheProgramsTextsAsShiftJis) {
  for (const char* path : {kMusic, kAccents, kBeyond}) EXPECT_EQ(DisplayText(path), path);
  // Every text of the three dialogs, the unknown entry's row, the sound
  // filter's name.
  std::vector<std::string> texts = {kUnknownEntry, "WAVE\xcc\xa7\xb2\xd9 (*.wav)"};
  for (int id : {IDD_CONFIGURE, IDD_ADD_EFFECT, IDD_ABOUT}) {
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), nullptr,
                                     [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; }, 0);
    ASSERT_NE(dialog, nullptr) << id;
    char text[512];
    GetWindowTextA(dialog, text, sizeof text);
    texts.push_back(text);
    for (HWND c : winapi::dialog::DialogOf(dialog)->controls) {
      GetWindowTextA(c, text, sizeof text);
      texts.push_back(text);
    }
    DestroyWindow(dialog);
  }
  int japanese = 0;
  for (const std::string& text : texts) {
    bool ascii = true;
    for (char c : text) ascii = ascii && (unsigned char)c < 0x80;
    if (ascii) continue;
    ++japanese;
    EXPECT_FALSE(IsUtf8(text)) << AnsiToUtf8(text);
    EXPECT_EQ(DisplayText(text), AnsiToUtf8(text));
  }
  EXPECT_GT(japanese, 20);
}

// The message box of a refused save is the program's Japanese too.
TEST_F(Utf8Paths, TheRefusedSavesMessageShowsAsShiftJis) {
  std::ofstream(path_, std::ios::binary) << "[OPTION]\r\nSPEED=1\r\n";
  chmod(path_.c_str(), 0444);
  std::string box_text = PressOkAndReadMessageBox();
  EXPECT_FALSE(IsUtf8(box_text));
  std::string shown = DisplayText(box_text);
  EXPECT_EQ(shown.find("設定ﾌｧｲﾙを保存できませんでした。"), 0u) << shown;
  EXPECT_NE(shown.find("書き込みが許可されていません。"), std::string::npos) << shown;
}
