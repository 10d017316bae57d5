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
#include "config/dialog_texts.h"
#include "config/run_settings.h"
#include "config/settings.h"
#include "saver/effect_names.h"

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

// The message box for a save that could not be made, in Shift-JIS:
// "設定ﾌｧｲﾙを保存できませんでした。" (the settings file could not be
// saved), the file, and why.
const char kSaveFailed[] =
    "\x90\xdd\x92\xe8\xcc\xa7\xb2\xd9\x82\xf0\x95\xdb\x91\xb6\x82\xc5\x82\xab\x82\xdc"
    "\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81\x42";
// "書き込みが許可されていません。" (writing is not allowed)
const char kNotAllowed[] =
    "\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x82\xaa\x8b\x96\x89\xc2\x82\xb3\x82\xea\x82\xc4"
    "\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81\x42";
// "ﾃﾞｨｽｸの空きが足りません。" (not enough room on the disk)
const char kDiskFull[] =
    "\xc3\xde\xa8\xbd\xb8\x82\xcc\x8b\xf3\x82\xab\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9"
    "\x82\xf1\x81\x42";
// "保存先のﾌｫﾙﾀﾞがありません。" (there is no folder to save into)
const char kNoFolder[] =
    "\x95\xdb\x91\xb6\x90\xe6\x82\xcc\xcc\xab\xd9\xc0\xde\x82\xaa\x82\xa0\x82\xe8\x82\xdc"
    "\x82\xb9\x82\xf1\x81\x42";
// "ﾌｧｲﾙの読み書きに失敗しました。" (reading or writing the file failed)
const char kInputOutput[] =
    "\xcc\xa7\xb2\xd9\x82\xcc\x93\xc7\x82\xdd\x8f\x91\x82\xab\x82\xc9\x8e\xb8\x94\x73\x82\xb5"
    "\x82\xdc\x82\xb5\x82\xbd\x81\x42";
// "ｴﾗｰ番号 %lu" (error number)
const char kErrorNumber[] = "\xb4\xd7\xb0\x94\xd4\x8d\x86 %lu";

void TellSaveFailed(HWND dialog, DWORD error) {
  char reason[64];
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      std::snprintf(reason, sizeof reason, "%s", kNotAllowed);
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      std::snprintf(reason, sizeof reason, "%s", kDiskFull);
      break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      std::snprintf(reason, sizeof reason, "%s", kNoFolder);
      break;
    // The disk or the network failed under the save: neither a refusal nor
    // a full disk.
    case ERROR_GEN_FAILURE:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_UNEXP_NET_ERR:
      std::snprintf(reason, sizeof reason, "%s", kInputOutput);
      break;
    default:
      std::snprintf(reason, sizeof reason, kErrorNumber, (unsigned long)error);
  }
  char path[260];
  SettingsPath(path);
  ScreenText text;
  AddOwnText(&text, kSaveFailed);
  AddOwnText(&text, "\n\n");
  // Without a settings folder there is no file to name.
  AddSystemText(&text, path);
  AddOwnText(&text, path[0] ? "\n" : "");
  AddOwnText(&text, reason);
  ShowMessage(dialog, text, MB_OK | MB_ICONEXCLAMATION);
}

struct SoundBox {
  int id;
  const char* label;  // the box's label in dialog 2003
};
// "起動時", "切替時", "終了時"
const SoundBox kSoundBoxes[] = {{IDC_SOUND_STARTUP, "\x8bN\x93\xae\x8e\x9e"},
                                {IDC_SOUND_CHANGE, "\x90\xd8\x91\xd6\x8e\x9e"},
                                {IDC_SOUND_EXIT, "\x8fI\x97\xb9\x8e\x9e"}};
// "のｻｳﾝﾄﾞﾌｧｲﾙのﾊﾟｽが長すぎます。259ﾊﾞｲﾄまでにしてください。" (the sound
// file's path is too long; at most 259 bytes)
const char kPathTooLong[] =
    "\x82\xcc\xbb\xb3\xdd\xc4\xde\xcc\xa7\xb2\xd9\x82\xcc\xca\xdf\xbd\x82\xaa\x92\xb7\x82\xb7"
    "\x82\xac\x82\xdc\x82\xb7\x81" "B259\xca\xde\xb2\xc4\x82\xdc\x82\xc5\x82\xc9\x82\xb5\x82\xc4"
    "\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81" "B";
// "のｻｳﾝﾄﾞﾌｧｲﾙのﾊﾟｽに、このｼｽﾃﾑの文字ｺｰﾄﾞで表せない文字があります。" (the
// sound file's path holds characters that this system's code page lacks)
const char kPathNotInCodePage[] =
    "\x82\xcc\xbb\xb3\xdd\xc4\xde\xcc\xa7\xb2\xd9\x82\xcc\xca\xdf\xbd\x82\xc9\x81" "A\x82\xb1"
    "\x82\xcc\xbc\xbd\xc3\xd1\x82\xcc\x95\xb6\x8e\x9a\xba\xb0\xc4\xde\x82\xc5\x95\x5c\x82\xb9"
    "\x82\xc8\x82\xa2\x95\xb6\x8e\x9a\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81" "B";

// The three sound texts as the file will hold them, into `paths` (260
// bytes each). A path that the file could not hold as it is (longer than
// 259 bytes, or with a character that the ANSI code page lacks) is told,
// and nothing is saved: 0.
int ReadSoundPaths(HWND dialog, char paths[3][260]) {
  for (int i = 0; i < 3; ++i) {
    SystemTextFit fit = GetSystemTextItem(dialog, kSoundBoxes[i].id, paths[i], 260);
    if (fit == kTextFits) continue;
    ScreenText text;
    AddOwnText(&text, kSoundBoxes[i].label);
    AddOwnText(&text, fit == kTextTooLong ? kPathTooLong : kPathNotInCodePage);
    ShowMessage(dialog, text, MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dialog, kSoundBoxes[i].id));
    return 0;
  }
  return 1;
}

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
  ApplyRunPlaylist(&g_playlist);
  for (int i = 0; i < g_playlist.count; ++i) {
    int32_t index = g_playlist.entries[i];
    char unknown[32];
    const char* row = unknown;
    if (index >= 0 && index < kEffectCount)
      row = EffectNames[index];
    else
      std::snprintf(unknown, sizeof unknown, kUnknownEntry, (int)index);
    PutListRow(dialog, IDC_PLAY_ORDER, LB_ADDSTRING, 0, row);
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

// Returns SaveSettings's answer.
DWORD SaveConfigureDialog(HWND dialog, char sounds[3][260]) {
  int positions[3];
  for (int i = 0; i < 3; ++i)
    positions[i] = (int)SendDlgItemMessageA(dialog, kSliders[i].id, TBM_GETPOS, 0, 0);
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
  return SaveSettings(positions[0], positions[1], positions[2], sounds[0], sounds[1], sounds[2],
                      rows.data(), (int)rows.size());
}

}  // namespace

HINSTANCE ProgramInstance() { return GetModuleHandleA(nullptr); }

int g_configure_save_failed;

extern "C" INT_PTR WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wparam,
                                                     LPARAM) {
  if (message == WM_INITDIALOG) {
    InitConfigureDialog(dialog);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  switch (LOWORD(wparam)) {
    case IDOK: {
      // A sound path that the file cannot hold keeps the dialog open. A save
      // that could not be made is told; the dialog ends with 1 all the same,
      // OK's result.
      char sounds[3][260];
      if (!ReadSoundPaths(dialog, sounds)) return 1;
      g_configure_save_failed = 0;
      if (DWORD error = SaveConfigureDialog(dialog, sounds)) {
        g_configure_save_failed = 1;
        TellSaveFailed(dialog, error);
      }
      EndDialog(dialog, 1);
      return 1;
    }
    case IDCANCEL:
      EndDialog(dialog, 0);
      return 1;
    case IDC_INFORMATION:
      ShowDialog(ProgramInstance(), IDD_ABOUT, dialog, AboutDialogProc);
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
