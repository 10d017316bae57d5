// The play-order list of dialog 2003 and its four buttons. At most one row
// is selected; with none selected, Up, Down and Delete do nothing.
#include <windows.h>
#include <string>

#include "config/dialog.h"
#include "config/dialog_parts.h"
#include "config/dialog_texts.h"
#include "saver/effect_names.h"

namespace {

LRESULT ListMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return SendDlgItemMessageA(dialog, IDC_PLAY_ORDER, message, wparam, lparam);
}

int SelectedRow(HWND dialog) { return (int)ListMessage(dialog, LB_GETCURSEL, 0, 0); }

// Row `from` changes place with row `to` (its neighbour) and stays selected.
void MoveRow(HWND dialog, int from, int to) {
  std::string text;
  if (!PlayOrderRowText(dialog, from, &text)) return;
  ListMessage(dialog, LB_DELETESTRING, from, 0);
  PutListRow(dialog, IDC_PLAY_ORDER, LB_INSERTSTRING, to, text.c_str());
  ListMessage(dialog, LB_SETCURSEL, to, 0);
}

}  // namespace

int PlayOrderRowText(HWND dialog, int row, std::string* text) {
  return GetListRow(dialog, IDC_PLAY_ORDER, row, text);
}

void MoveSelectedRowUp(HWND dialog) {
  int s = SelectedRow(dialog);
  if (s >= 1) MoveRow(dialog, s, s - 1);
}

void MoveSelectedRowDown(HWND dialog) {
  int s = SelectedRow(dialog);
  if (s == LB_ERR) return;
  if (s + 1 < (int)ListMessage(dialog, LB_GETCOUNT, 0, 0)) MoveRow(dialog, s, s + 1);
}

// The row below takes the selection; after the last row, the new last row.
void DeleteSelectedRow(HWND dialog) {
  int s = SelectedRow(dialog);
  if (s == LB_ERR) return;
  ListMessage(dialog, LB_DELETESTRING, s, 0);
  if (ListMessage(dialog, LB_SETCURSEL, s, 0) == LB_ERR && s >= 1)
    ListMessage(dialog, LB_SETCURSEL, s - 1, 0);
}

// The new row goes before the selected one, which stays selected one place
// lower; with nothing selected it goes at the end and nothing is selected.
void AddEffectRow(HWND dialog) {
  int s = SelectedRow(dialog);
  INT_PTR k = ShowDialog(ProgramInstance(), IDD_ADD_EFFECT, dialog, AddEffectDialogProc);
  if (k < 0 || k >= kEffectCount) return;
  if (s == LB_ERR)
    PutListRow(dialog, IDC_PLAY_ORDER, LB_ADDSTRING, 0, EffectNames[k]);
  else
    PutListRow(dialog, IDC_PLAY_ORDER, LB_INSERTSTRING, s, EffectNames[k]);
}
