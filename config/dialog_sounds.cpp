// The three sound boxes of dialog 2003: Browse for a file, Test all three.
// A sound text is never tested; "NO" and empty texts go to the sound call
// like any other.
#include <windows.h>
#include <commdlg.h>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "config/dialog.h"
#include "config/dialog_parts.h"
#include "config/dialog_texts.h"
#include "saver/sound.h"

#if defined(_WIN32) && !defined(_WIN64)
static_assert(offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR) == 76,
              "the open-file record of version 4");
#endif

namespace {

const int kSoundBoxes[] = {IDC_SOUND_STARTUP, IDC_SOUND_CHANGE, IDC_SOUND_EXIT};

}  // namespace

// "WAVEﾌｧｲﾙ (*.wav)" in Shift-JIS, then its pattern; the literal's own
// terminator is the second zero that ends the list.
static const char kSoundFilter[] = "WAVE\xcc\xa7\xb2\xd9 (*.wav)\0*.wav\0";
// The Help button that OFN_SHOWHELP adds has no handler.
static const DWORD kSoundFileFlags = OFN_LONGNAMES | OFN_EXPLORER | OFN_SHOWHELP | OFN_HIDEREADONLY;

// The record both forms fill alike: the filter, the 260-character file
// box, a title box that nothing reads, the flags.
template <class Record, class Char>
BOOL AskForSoundFile(HWND owner, HINSTANCE instance, DWORD record_size, const Char* filter,
                     Char* file, BOOL(WINAPI* ask)(Record*)) {
  Char title[260];
  title[0] = 0;
  Record ofn;
  std::memset(&ofn, 0, sizeof ofn);
  ofn.lStructSize = record_size;
  ofn.hwndOwner = owner;
  ofn.hInstance = instance;
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = file;
  ofn.nMaxFile = 260;
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = 260;
  ofn.Flags = kSoundFileFlags;
  return ask(&ofn);
}

int ChooseSoundFile(HWND owner, HINSTANCE instance, char* path) {
  return AskForSoundFile<OPENFILENAMEA, char>(owner, instance, OPENFILENAME_SIZE_VERSION_400A,
                                              kSoundFilter, path, GetOpenFileNameA);
}

// The same dialog in UTF-16, for the NT family: the filter's Japanese goes
// in through code page 932 and the current sound through the ANSI code
// page; the chosen file comes back in `chosen` (260 units) as the system
// names it.
static BOOL ChooseSoundFileUnicode(HWND owner, HINSTANCE instance, const char* path,
                                   WCHAR* chosen) {
  ScreenText filter, pattern, current;
  AddOwnText(&filter, kSoundFilter);
  AddOwnText(&pattern, kSoundFilter + std::strlen(kSoundFilter) + 1);
  std::basic_string<WCHAR> list = filter.wide;
  list += WCHAR(0);
  list += pattern.wide;
  list += WCHAR(0);
  AddSystemText(&current, path);
  size_t kept = std::min<size_t>(current.wide.size(), 259);
  std::memcpy(chosen, current.wide.data(), kept * sizeof(WCHAR));
  chosen[kept] = 0;
  return AskForSoundFile<OPENFILENAMEW, WCHAR>(owner, instance, OPENFILENAME_SIZE_VERSION_400W,
                                               list.c_str(), chosen, GetOpenFileNameW);
}

// The chosen sound starts at once, while the dialog goes on. On the NT
// family the box takes the name as the system gave it: one that the ANSI
// code page cannot hold stays there unplayed, for OK to refuse with its
// message.
void BrowseForSound(HWND dialog, int box) {
  char path[260];
  GetDlgItemTextA(dialog, box, path, 256);
  if (!UsesUnicodeDialogs()) {
    if (ChooseSoundFile(dialog, ProgramInstance(), path) != 1) return;
    PlaySoundFile(path, 0);
    SetDlgItemTextA(dialog, box, path);
    return;
  }
  WCHAR chosen[260];
  if (ChooseSoundFileUnicode(dialog, ProgramInstance(), path, chosen) != 1) return;
  SendDlgItemMessageW(dialog, box, WM_SETTEXT, 0, (LPARAM)chosen);
  if (GetSystemTextItem(dialog, box, path, sizeof path) == kTextFits) PlaySoundFile(path, 0);
}

// Each sound plays to its end before the next; the texts come from the
// boxes, so unsaved choices can be tried. On Linux a sound that could not
// be played (no audio device, or no such wave file) is told in a message
// box once the three are through; "NO" and empty texts name no sound.
void TestSounds(HWND dialog) {
  bool failed = false;
  for (int box : kSoundBoxes) {
    char text[260];
    GetDlgItemTextA(dialog, box, text, 256);
    bool played = PlaySoundFile(text, 1) == 1;
    if (!played && text[0] && std::strcmp(text, "NO") != 0) failed = true;
  }
#ifndef _WIN32
  // "ｻｳﾝﾄﾞを再生できませんでした。" (the sound could not be played)
  static const char kNotPlayed[] =
      "\xbb\xb3\xdd\xc4\xde\x82\xf0\x8d\xc4\x90\xb6\x82\xc5\x82\xab\x82\xdc\x82\xb9"
      "\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81\x42";
  if (failed) MessageBoxA(dialog, kNotPlayed, "QUIBEX", MB_OK | MB_ICONEXCLAMATION);
#else
  (void)failed;
#endif
}
