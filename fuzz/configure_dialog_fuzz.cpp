// The configuration dialog opened on arbitrary settings files, realised
// headless, and closed with OK. Opening shows every setting within its
// control's range (a slider at the nearest end, a sound text as it was
// read, one row per entry of a valid playing order); OK then writes a file
// that reads back as what the dialog showed.
#include <windows.h>
#include <commctrl.h>
#include <winapi_ext_dialog.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/dialog.h"
#include "config/settings.h"
#include "fuzz/fuzz_support.h"
#include "saver/saver.h"

namespace {

int Clamped(int32_t value, int max) { return value < 0 ? 0 : value > max ? max : value; }

int SliderPosition(HWND dialog, int id) {
  return (int)SendDlgItemMessageA(dialog, id, TBM_GETPOS, 0, 0);
}

std::string BoxText(HWND dialog, int id) {
  char text[300];
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

std::vector<std::string> Rows(HWND dialog) {
  std::vector<std::string> rows;
  for (int row = 0;; ++row) {
    LRESULT length = SendDlgItemMessageA(dialog, IDC_PLAY_ORDER, LB_GETTEXTLEN, row, 0);
    if (length == LB_ERR) break;
    std::string text((size_t)length + 1, '\0');
    SendDlgItemMessageA(dialog, IDC_PLAY_ORDER, LB_GETTEXT, row, (LPARAM)&text[0]);
    text.resize(std::strlen(text.c_str()));
    rows.push_back(text);
  }
  return rows;
}

// Texts that do not survive a save unchanged, on the platform either: one
// that the reader would take quotes off a second time, and one with blanks
// at an end, which the reader trims (a NUL byte in the file can leave them
// on the text it read).
bool ChangedBySaving(const std::string& text) {
  if (text.empty()) return false;
  const bool quoted =
      text.size() > 1 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0];
  auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x1A; };
  return quoted || blank(text.front()) || blank(text.back());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzWindowsDirectory();
  WinapiUseHeadlessDialogs(TRUE);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = FuzzWindowsDirectory() + "/quibex.ini";
  WriteFileBytes(path, data, size);

  // What the file holds, as the dialog's own readers take it.
  SaverSettings read;
  LoadSettings(&read);
  Playlist list = {};
  const bool listed = LoadPlaylist(&list) == 1;

  g_playlist = Playlist{};  // as in a fresh process
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CONFIGURE),
                                   nullptr, ScreenSaverConfigureDialog, 0);
  FUZZ_ASSERT(dialog, "the dialog did not open");
  const int speed = SliderPosition(dialog, IDC_SPEED);
  const int dynamic = SliderPosition(dialog, IDC_DYNAMIC);
  const int change = SliderPosition(dialog, IDC_CHANGE);
  FUZZ_ASSERT(speed == Clamped(read.speed, 7) && dynamic == Clamped(read.dynamic, 7) &&
                  change == Clamped(read.change, 15),
              "sliders %d %d %d for %d %d %d", speed, dynamic, change, read.speed, read.dynamic,
              read.change);
  const int boxes[3] = {IDC_SOUND_STARTUP, IDC_SOUND_CHANGE, IDC_SOUND_EXIT};
  const char* texts[3] = {read.sound_startup, read.sound_change, read.sound_exit};
  for (int i = 0; i < 3; ++i)
    FUZZ_ASSERT(BoxText(dialog, boxes[i]) == texts[i], "box %d holds another text", boxes[i]);
  const std::vector<std::string> rows = Rows(dialog);
  FUZZ_ASSERT((int)rows.size() == (listed ? list.count : 0), "%zu rows for %d entries",
              rows.size(), listed ? list.count : 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    int32_t entry = list.entries[i];
    if (entry >= 0 && entry < kEffectCount)
      FUZZ_ASSERT(rows[i] == EffectNames[entry], "row %zu is not effect %d", i, entry);
    else
      for (int k = 0; k < kEffectCount; ++k)
        FUZZ_ASSERT(rows[i] != EffectNames[k], "row %zu names effect %d for entry %d", i, k, entry);
  }
  const LRESULT selected = SendDlgItemMessageA(dialog, IDC_PLAY_ORDER, LB_GETCURSEL, 0, 0);
  FUZZ_ASSERT(selected == (rows.empty() ? LB_ERR : 0), "row %ld selected", (long)selected);

  // OK: what the dialog showed is what the file says now.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
  DestroyWindow(dialog);
  SaverSettings saved;
  LoadSettings(&saved);
  FUZZ_ASSERT(saved.speed == speed && saved.dynamic == dynamic && saved.change == change,
              "saved %d %d %d, shown %d %d %d", saved.speed, saved.dynamic, saved.change, speed,
              dynamic, change);
  const char* saved_texts[3] = {saved.sound_startup, saved.sound_change, saved.sound_exit};
  for (int i = 0; i < 3; ++i)
    if (!ChangedBySaving(texts[i]))
      FUZZ_ASSERT(std::strcmp(saved_texts[i], texts[i]) == 0, "sound %d saved as another text", i);
  Playlist after = {};
  const bool listed_after = LoadPlaylist(&after) == 1;
  FUZZ_ASSERT(listed_after == !rows.empty(), "a list of %zu rows read back %s", rows.size(),
              listed_after ? "listed" : "empty");
  // Every row keeps its entry: an effect by its index, an entry that names
  // none by its own number, so the order read back is the one shown.
  for (size_t i = 0; listed_after && i < rows.size(); ++i)
    FUZZ_ASSERT(after.entries[i] == list.entries[i], "entry %zu was %d and is %d", i,
                list.entries[i], after.entries[i]);
  return 0;
}
