// List boxes with one selected row at most. Rows are texts; an index that
// names no row gets LB_ERR. Inserting or deleting above the selected row
// moves the selection with its row, and deleting the selected row leaves
// none selected.

#include <algorithm>
#include <cstring>

#include "kernel/ascii_case.h"
#include "user/controls/controls.h"
#include "user/dialog.h"

namespace winapi::controls {
namespace {

bool Sorted(HWND window) { return (GetWindowLongA(window, GWL_STYLE) & LBS_SORT) != 0; }

// Inserts before row `index`, where -1 means the end and `index` may equal the row count. It does
// not look at LBS_SORT: LB_INSERTSTRING comes straight here, while Add works out a sorted place
// first.
LRESULT Insert(HWND window, ListBoxState& s, int index, LPCSTR text) {
  int count = (int)s.rows.size();
  if (index == -1) index = count;
  if (index < 0 || index > count) return LB_ERR;
  s.rows.insert(s.rows.begin() + index, text ? text : "");
  // With row 2 selected, an insert at 2 moves the selection to 3. No selection (-1) stays as it
  // is, since `index` is at least 0 by now.
  if (s.selected >= index) ++s.selected;
  dialog::ControlChanged(window);
  return index;
}

LRESULT Add(HWND window, ListBoxState& s, LPCSTR text) {
  int index = (int)s.rows.size();
  if (Sorted(window)) {
    index = 0;
    // Stops at the first row greater than the text, so equal texts keep the order they were added
    // in: "B" added to "a", "b", "C" goes to index 2.
    while (index < (int)s.rows.size() && winapi::ascii::CompareIgnoringCase(s.rows[index], text ? text : "") <= 0)
      ++index;
  }
  return Insert(window, s, index, text);
}

LRESULT Delete(HWND window, ListBoxState& s, int index) {
  if (index < 0 || index >= (int)s.rows.size()) return LB_ERR;
  s.rows.erase(s.rows.begin() + index);
  // With row 3 selected, deleting row 1 leaves 2 selected, which is the same text.
  if (s.selected == index)
    s.selected = -1;
  else if (s.selected > index)
    --s.selected;
  // Keeps the top row on an existing one: with 5 rows and top 4, a deletion leaves 4 rows and top
  // 3. An empty list gets 0.
  if (s.top >= (int)s.rows.size()) s.top = s.rows.empty() ? 0 : (int)s.rows.size() - 1;
  dialog::ControlChanged(window);
  return (LRESULT)s.rows.size();
}

// -1 clears the selection, and is answered with LB_ERR as well.
LRESULT SetSelection(HWND window, ListBoxState& s, int index) {
  if (index < -1 || index >= (int)s.rows.size()) return LB_ERR;
  // The display hears only of a real change. The parent is not notified here; callers acting for
  // the user do that themselves.
  if (s.selected != index) {
    s.selected = index;
    dialog::ControlChanged(window);
  }
  return index == -1 ? LB_ERR : index;
}

bool Valid(const ListBoxState& s, int index) { return index >= 0 && index < (int)s.rows.size(); }

// Up and Down move the selection when the list has the focus.
void Key(HWND window, ListBoxState& s, WPARAM key) {
  if (s.rows.empty()) return;
  // Keys other than Up and Down leave `to` equal to the selection and so do nothing, as does a
  // move past either end. With nothing selected, both arrows choose row 0.
  int to = s.selected;
  if (key == VK_UP) to = s.selected <= 0 ? 0 : s.selected - 1;
  if (key == VK_DOWN) to = s.selected < 0 ? 0 : std::min(s.selected + 1, (int)s.rows.size() - 1);
  if (to == s.selected) return;
  SetSelection(window, s, to);
  // Last on purpose: the parent's handler may destroy the list, and `s` with it.
  if (GetWindowLongA(window, GWL_STYLE) & LBS_NOTIFY) NotifyParent(window, LBN_SELCHANGE);
}

}  // namespace

LRESULT CALLBACK ListBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT answer;
  Control* c = ControlPrologue(window, Kind::kListBox, message, wparam, lparam, &answer);
  if (!c) return answer;
  ListBoxState& s = c->list;
  // The cast turns a wparam of -1 back into the int -1 that Insert and SetSelection accept.
  int index = (int)wparam;
  switch (message) {
    case LB_ADDSTRING:
      return Add(window, s, (LPCSTR)lparam);
    case LB_INSERTSTRING:
      return Insert(window, s, index, (LPCSTR)lparam);
    case LB_DELETESTRING:
      return Delete(window, s, index);
    case LB_RESETCONTENT:
      // Also drops the selection and returns the top row to 0.
      s = ListBoxState{};
      dialog::ControlChanged(window);
      return 0;
    case LB_SETCURSEL:
      return SetSelection(window, s, index);
    case LB_GETCURSEL:
      return s.selected;
    case LB_GETCOUNT:
      return (LRESULT)s.rows.size();
    case LB_GETTEXTLEN:
      return Valid(s, index) ? (LRESULT)s.rows[index].size() : LB_ERR;
    case LB_GETTEXT:
      if (!Valid(s, index) || !lparam) return LB_ERR;
      // The terminator is copied too, so the caller's buffer needs LB_GETTEXTLEN plus one bytes.
      std::memcpy((char*)lparam, s.rows[index].c_str(), s.rows[index].size() + 1);
      return (LRESULT)s.rows[index].size();
    case LB_SETTOPINDEX:
      // Index 0 is accepted for an empty list, although it names no row.
      if (!Valid(s, index) && !(index == 0 && s.rows.empty())) return LB_ERR;
      s.top = index;
      dialog::ControlChanged(window);
      return LB_OKAY;
    case LB_GETTOPINDEX:
      return s.top;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      Key(window, s, wparam);
      return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

void UserSelectsRow(HWND list, int row) {
  Control* c = ControlOf(list);
  if (!c || c->kind != Kind::kListBox || c->list.selected == row) return;
  // LB_ERR is also the answer to a successful clearing, so only a row other than -1 counts as
  // refused.
  if (SetSelection(list, c->list, row) == LB_ERR && row != -1) return;
  if (GetWindowLongA(list, GWL_STYLE) & LBS_NOTIFY) NotifyParent(list, LBN_SELCHANGE);
}

void UserDoubleClicksRow(HWND list, int row) {
  UserSelectsRow(list, row);
  // The record is looked up again because the parent may have destroyed the list while handling
  // LBN_SELCHANGE.
  if (ControlOf(list) && (GetWindowLongA(list, GWL_STYLE) & LBS_NOTIFY))
    NotifyParent(list, LBN_DBLCLK);
}

}  // namespace winapi::controls
