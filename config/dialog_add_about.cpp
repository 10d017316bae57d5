// Dialog 104, choosing an effect to add, and dialog 106, the about box.
#include <windows.h>

#include "config/dialog.h"
#include "config/dialog_texts.h"
#include "saver/effect_names.h"

// The list is not sorted, so row i is effect i and the selected row is the
// result. Double-clicks and the like are left to the platform.
INT_PTR WINAPI AddEffectDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    while (SendDlgItemMessageA(dialog, IDC_EFFECT_LIST, LB_DELETESTRING, 0, 0) != LB_ERR) {
    }
    for (int k = 0; EffectNames[k]; ++k)
      PutListRow(dialog, IDC_EFFECT_LIST, LB_ADDSTRING, 0, EffectNames[k]);
    SendDlgItemMessageA(dialog, IDC_EFFECT_LIST, LB_SETCURSEL, 0, 0);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  switch (LOWORD(wparam)) {
    case IDOK:
      EndDialog(dialog, SendDlgItemMessageA(dialog, IDC_EFFECT_LIST, LB_GETCURSEL, 0, 0));
      return 1;
    case IDCANCEL:
      EndDialog(dialog, -1);
      return 1;
  }
  return 0;
}

// Only OK and the close box end it: Escape's IDCANCEL goes unanswered.
INT_PTR WINAPI AboutDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return 1;
    case WM_COMMAND:
      if (LOWORD(wparam) != IDOK) return 0;
      EndDialog(dialog, 1);
      return 1;
    case WM_CLOSE:
      EndDialog(dialog, 0);
      return 1;
  }
  return 0;
}
