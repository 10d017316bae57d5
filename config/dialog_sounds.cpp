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
// boxes, so unsaved choices can be tried.
void TestSounds(HWND dialog) {
  for (int box : kSoundBoxes) {
    char text[260];
    GetDlgItemTextA(dialog, box, text, 256);
    PlaySoundFile(text, 1);
  }
}
