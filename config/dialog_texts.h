// The dialogs' and message boxes' texts, whatever the system's ANSI code
// page. The program's own texts are Shift-JIS; the system's texts (paths)
// are in its ANSI code page. On the NT family the dialogs are Unicode, the
// program's texts go in through code page 932 (through the ANSI code page
// where 932 is not installed) and the system's through the ANSI code page,
// so that a Japanese text never becomes "?". The 95 family has no Unicode
// dialogs: there every text goes through the ANSI calls, as it is.
#pragma once
#include <windows.h>
#include <string>

// True on the NT family.
bool UsesUnicodeDialogs();

// A text put together from pieces of either kind, in both forms.
struct ScreenText {
  std::string ansi;
  std::basic_string<WCHAR> wide;
};
void AddOwnText(ScreenText* text, const char* shift_jis);
void AddSystemText(ScreenText* text, const char* ansi);

// DialogBoxParam of the dialog resource `id`.
INT_PTR ShowDialog(HINSTANCE instance, int id, HWND owner, DLGPROC proc);

// MessageBox with the caption "QUIBEX".
int ShowMessage(HWND owner, const ScreenText& text, UINT type);

// A row of the program's own text added to list `list` (LB_ADDSTRING, or
// LB_INSERTSTRING before row `at`), and a row read back in Shift-JIS; a
// character that Shift-JIS lacks comes back as "?". PutListRow returns the
// list's answer; GetListRow 0 when no such row exists.
LRESULT PutListRow(HWND dialog, int list, UINT message, WPARAM at, const char* shift_jis);
int GetListRow(HWND dialog, int list, int row, std::string* shift_jis);

// The edit box's text as the system's ANSI code page holds it, in `ansi`
// (`size` bytes, cut to them when longer).
enum SystemTextFit { kTextFits, kTextTooLong, kTextNotInCodePage };
SystemTextFit GetSystemTextItem(HWND dialog, int id, char* ansi, int size);
