// The standard controls as data: each control window of the classes
// "Button", "Static", "Edit", "ListBox" and "msctls_trackbar32" has a
// record here, which its window procedure keeps as the platform's own
// control does, and which a display realisation mirrors. A control's text
// is its window text (USER keeps it).
//
// The User* calls are what a display reports the user did: they change the
// record and notify the parent as the platform's control would.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace winapi::controls {

enum class Kind { kButton, kStatic, kEdit, kListBox, kTrackbar };

struct ListBoxState {
  std::vector<std::string> rows;
  int selected = -1;
  int top = 0;
};

struct TrackbarState {
  int min = 0, max = 100, pos = 0;
  int page = 20, line = 1;
  int sel_start = 0, sel_end = 0;
};

struct Control {
  HWND window = nullptr;
  Kind kind = Kind::kStatic;
  int icon = -1;  // a static's icon resource, from its template
  ListBoxState list;
  TrackbarState bar;
  size_t text_limit = 30000;  // an edit box's
};

// The record of a control window, or null.
Control* ControlOf(HWND window);

// The classes' window procedures, for RegisterDialogClasses.
LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK ListBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK TrackbarProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// For the procedures: makes and drops records (WM_NCCREATE, WM_NCDESTROY),
// and tells the parent with WM_COMMAND (id, code).
Control* AddControl(HWND window, Kind kind);
void RemoveControl(HWND window);
void NotifyParent(HWND control, WORD code);

// The start of every control's procedure: the record made at WM_NCCREATE
// and dropped at WM_NCDESTROY, both answered by DefWindowProcA, as is any
// message to a window without a record; and for the text-holding controls
// (buttons, statics, edit boxes) a WM_SETTEXT that keeps the text and tells
// the display. Null, with *answer, when the message was answered here;
// otherwise the record, for the procedure to answer the message.
Control* ControlPrologue(HWND window, Kind kind, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* answer);

// ---- what the user did on the display
void UserClicksButton(HWND button);
void UserSelectsRow(HWND list, int row);
void UserDoubleClicksRow(HWND list, int row);
void UserMovesSlider(HWND bar, int pos);
void UserEditsText(HWND edit, const std::string& text);

}  // namespace winapi::controls
