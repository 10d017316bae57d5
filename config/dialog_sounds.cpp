// The three sound boxes of dialog 2003: Browse for a file, Test all three.
// A sound text is never tested; "NO" and empty texts go to the sound call
// like any other.
#include <windows.h>
#include <commdlg.h>
#include <cstddef>
#include <cstring>

#include "config/dialog.h"
#include "config/dialog_parts.h"
#include "saver/sound.h"

#if defined(_WIN32) && !defined(_WIN64)
static_assert(offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR) == 76,
              "the open-file record of version 4");
#endif

namespace {

const int kSoundBoxes[] = {IDC_SOUND_STARTUP, IDC_SOUND_CHANGE, IDC_SOUND_EXIT};

}  // namespace

int ChooseSoundFile(HWND owner, HINSTANCE instance, char* path) {
  // "WAVEﾌｧｲﾙ (*.wav)" in Shift-JIS, then its pattern; the literal's own
  // terminator is the second zero that ends the list.
  static const char kFilter[] = "WAVE\xcc\xa7\xb2\xd9 (*.wav)\0*.wav\0";
  char title[260];
  title[0] = 0;
  OPENFILENAMEA ofn;
  std::memset(&ofn, 0, sizeof ofn);
  ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  ofn.hwndOwner = owner;
  ofn.hInstance = instance;
  ofn.lpstrFilter = kFilter;
  ofn.lpstrFile = path;
  ofn.nMaxFile = 260;
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = sizeof title;
  // The Help button that OFN_SHOWHELP adds has no handler.
  ofn.Flags = OFN_LONGNAMES | OFN_EXPLORER | OFN_SHOWHELP | OFN_HIDEREADONLY;
  return GetOpenFileNameA(&ofn);
}

// The chosen sound starts at once, while the dialog goes on.
void BrowseForSound(HWND dialog, int box) {
  char path[260];
  GetDlgItemTextA(dialog, box, path, 256);
  if (ChooseSoundFile(dialog, ProgramInstance(), path) != 1) return;
  PlaySoundFile(path, 0);
  SetDlgItemTextA(dialog, box, path);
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
