// Dialog 2003: opening it from the settings file, and the dispatch of its
// buttons. The play-order buttons live in dialog_play_order.cpp, the sound
// buttons in dialog_sounds.cpp.
#include "config/dialog.h"

#include <windows.h>
#include <commctrl.h>
#include <cstdio>
#include <string>
#include <vector>

#include "config/dialog_parts.h"
#include "config/settings.h"
#include "saver/saver.h"

#if defined(_WIN32) && defined(__i386__)
// A stdcall function is exported under its decorated name ("...@16"); the
// platform looks the procedure up by its plain name.
__asm__(
    ".section .drectve\n\t"
    ".ascii \" -export:ScreenSaverConfigureDialog=ScreenSaverConfigureDialog@16\"\n\t"
    ".text");
#endif

namespace {

struct SliderSetup {
  int id;
  int max;
};
const SliderSetup kSliders[] = {
    {IDC_SPEED, kSpeedMax}, {IDC_DYNAMIC, kDynamicMax}, {IDC_CHANGE, kChangeMax}};

// "(不明 %d)" in Shift-JIS: the row for a LIST entry that names no effect.
// It equals no effect name, so OK saves it as an absent key, which reads
// back as -1 just as the entry did.
const char kUnknownEntry[] = "(\x95\x73\x96\xbe %d)";

void InitSliders(HWND dialog, const SaverSettings& settings) {
  const int values[] = {settings.speed, settings.dynamic, settings.change};
  for (int i = 0; i < 3; ++i) {
    int id = kSliders[i].id, max = kSliders[i].max;
    SendDlgItemMessageA(dialog, id, TBM_SETRANGE, TRUE, MAKELONG(0, max));
    SendDlgItemMessageA(dialog, id, TBM_SETPAGESIZE, 0, 2);
    SendDlgItemMessageA(dialog, id, TBM_SETSEL, FALSE, MAKELONG(0, max));
    // The trackbar itself puts a value outside its range at the nearest end.
    SendDlgItemMessageA(dialog, id, TBM_SETPOS, TRUE, values[i]);
  }
}

void InitPlayOrder(HWND dialog) {
  while (SendDlgItemMessageA(dialog, IDC_PLAY_ORDER, LB_DELETESTRING, 0, 0) != LB_ERR) {
  }
  LoadPlaylist(&g_playlist);
  for (int i = 0; i < g_playlist.count; ++i) {
    int32_t index = g_playlist.entries[i];
    char unknown[32];
    const char* row = unknown;
    if (index >= 0 && index < kEffectCount)
      row = EffectNames[index];
    else
      std::snprintf(unknown, sizeof unknown, kUnknownEntry, (int)index);
    SendDlgItemMessageA(dialog, IDC_PLAY_ORDER, LB_ADDSTRING, 0, (LPARAM)row);
  }
  SendDlgItemMessageA(dialog, IDC_PLAY_ORDER, LB_SETCURSEL, 0, 0);
}

void InitConfigureDialog(HWND dialog) {
  InitCommonControls();
  SaverSettings settings;
  LoadSettings(&settings);
  InitSliders(dialog, settings);
  SetDlgItemTextA(dialog, IDC_SOUND_STARTUP, settings.sound_startup);
  SetDlgItemTextA(dialog, IDC_SOUND_CHANGE, settings.sound_change);
  SetDlgItemTextA(dialog, IDC_SOUND_EXIT, settings.sound_exit);
  InitPlayOrder(dialog);
}

void SaveConfigureDialog(HWND dialog) {
  int positions[3];
  for (int i = 0; i < 3; ++i)
    positions[i] = (int)SendDlgItemMessageA(dialog, kSliders[i].id, TBM_GETPOS, 0, 0);
  char startup[260], change[260], exit[260];
  GetDlgItemTextA(dialog, IDC_SOUND_STARTUP, startup, sizeof startup);
  GetDlgItemTextA(dialog, IDC_SOUND_CHANGE, change, sizeof change);
  GetDlgItemTextA(dialog, IDC_SOUND_EXIT, exit, sizeof exit);
  // The list may hold more rows than a playing order can: all are saved,
  // and LISTNUM counts them.
  std::vector<std::string> texts;
  for (int row = 0;; ++row) {
    std::string text;
    if (!PlayOrderRowText(dialog, row, &text)) break;
    texts.push_back(text);
  }
  std::vector<const char*> rows;
  for (const std::string& text : texts) rows.push_back(text.c_str());
  SaveSettings(positions[0], positions[1], positions[2], startup, change, exit, rows.data(),
               (int)rows.size());
}

}  // namespace

HINSTANCE ProgramInstance() { return GetModuleHandleA(nullptr); }

extern "C" INT_PTR WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wparam,
                                                     LPARAM) {
  if (message == WM_INITDIALOG) {
    InitConfigureDialog(dialog);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  switch (LOWORD(wparam)) {
    case IDOK:
      SaveConfigureDialog(dialog);
      EndDialog(dialog, 1);
      return 1;
    case IDCANCEL:
      EndDialog(dialog, 0);
      return 1;
    case IDC_INFORMATION:
      DialogBoxParamA(ProgramInstance(), MAKEINTRESOURCEA(IDD_ABOUT), dialog, AboutDialogProc, 0);
      return 1;
    case IDC_BROWSE_STARTUP:
      BrowseForSound(dialog, IDC_SOUND_STARTUP);
      return 1;
    case IDC_BROWSE_CHANGE:
      BrowseForSound(dialog, IDC_SOUND_CHANGE);
      return 1;
    case IDC_BROWSE_EXIT:
      BrowseForSound(dialog, IDC_SOUND_EXIT);
      return 1;
    case IDC_TEST:
      TestSounds(dialog);
      return 1;
    case IDC_UP:
      MoveSelectedRowUp(dialog);
      return 1;
    case IDC_DOWN:
      MoveSelectedRowDown(dialog);
      return 1;
    case IDC_DELETE:
      DeleteSelectedRow(dialog);
      return 1;
    case IDC_ADD:
      AddEffectRow(dialog);
      return 1;
  }
  return 0;
}

BOOL WINAPI RegisterConfigureClasses(HINSTANCE) { return 1; }
