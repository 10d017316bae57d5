// The dialog manager and its controls answer messages as the platform does:
// list boxes, trackbars, edit boxes and buttons in a small dialog of their
// own, the dialog's keyboard and close handling, and the modal call's
// result. The same cases run natively and under Wine.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/check.h"
#include "dialog/controls_test.h"
#include "dialog/drive.h"

namespace {

// The ids of the clicks in order of arrival. OpenControls empties it, so a case counts the
// commands of its latest dialog.
std::vector<int> g_commands;
LPARAM g_init_param;

// Records commands without ending the dialog, so the window is still there for the case to look at
// and destroy. BN_CLICKED is 0, so the IDOK and IDCANCEL commands that the keyboard and the close
// box produce, with 0 in the high word, are recorded like clicks.
INT_PTR CALLBACK RecordingProc(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    g_init_param = lparam;
    return 1;
  }
  if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
    g_commands.push_back(LOWORD(wparam));
    return 1;
  }
  return 0;
}

// Hidden unless `show` (see configure_test.cpp).
HWND OpenControls(bool show = false) {
  // Cleared before the dialog exists, so a command sent during its creation would be counted as
  // well.
  g_commands.clear();
  // The 77 arrives as the lParam of WM_INITDIALOG; a case below checks g_init_param for it.
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CONTROLS),
                                   nullptr, RecordingProc, 77);
  CHECK(dialog != nullptr);
  if (dialog && show) ShowWindow(dialog, SW_SHOW);
  PumpMessages(dialog);
  return dialog;
}

// Fills the list with the rows of `rows` ("a|b|c") and selects `selected`.
void SetRows(HWND dialog, const char* rows, int selected) {
  SendDlgItemMessageA(dialog, IDC_LIST, LB_RESETCONTENT, 0, 0);
  std::string all = rows;
  size_t start = 0;
  // For "a|b" (size 3) start goes 0, 2, 4 and the loop ends after two rows. A '|' at the end gives
  // an empty last row, since start may equal the size; an empty string has to be kept out
  // separately, or it would give one empty row instead of none.
  while (!all.empty() && start <= all.size()) {
    size_t end = all.find('|', start);
    if (end == std::string::npos) end = all.size();
    std::string row = all.substr(start, end - start);
    SendDlgItemMessageA(dialog, IDC_LIST, LB_ADDSTRING, 0, (LPARAM)row.c_str());
    start = end + 1;
  }
  // A `selected` of -1 clears the selection. The message answers LB_ERR for that too, so its
  // result says nothing about failure here.
  SendDlgItemMessageA(dialog, IDC_LIST, LB_SETCURSEL, selected, 0);
}

// One message sent to a list in a known state. The result, the rows and the selection are all
// compared afterwards, so a message that should change nothing is checked for that as well.
struct ListCase {
  const char* rows;
  int selected;
  UINT message;
  WPARAM wparam;
  const char* text;  // lParam, for the messages that take a row's text
  LRESULT result;
  const char* rows_after;
  int selected_after;
};

// The selection follows its row, not its index: with "a|b" and b selected, inserting x at 0 gives
// "x|a|b" and selection 2, and deleting row 0 of "a|b|c" moves selection 2 to 1. Deleting the
// selected row leaves none. An index equal to the count appends on insertion but is an error on
// deletion. LB_DELETESTRING answers the number of rows left, and LB_SETCURSEL with -1 clears the
// selection although it answers LB_ERR.
const ListCase kListCases[] = {
    {"a|b", 0, LB_ADDSTRING, 0, "x", 2, "a|b|x", 0},
    {"", -1, LB_ADDSTRING, 0, "x", 0, "x", -1},
    {"a|b", 1, LB_INSERTSTRING, 0, "x", 0, "x|a|b", 2},
    {"a|b", 1, LB_INSERTSTRING, 1, "x", 1, "a|x|b", 2},
    {"a|b", 1, LB_INSERTSTRING, 2, "x", 2, "a|b|x", 1},
    {"a|b", 1, LB_INSERTSTRING, 3, "x", LB_ERR, "a|b", 1},
    {"a|b", 0, LB_INSERTSTRING, (WPARAM)-1, "x", 2, "a|b|x", 0},
    {"a|b|c", 2, LB_DELETESTRING, 0, nullptr, 2, "b|c", 1},
    {"a|b|c", 1, LB_DELETESTRING, 1, nullptr, 2, "a|c", -1},
    {"a|b|c", 0, LB_DELETESTRING, 2, nullptr, 2, "a|b", 0},
    {"a|b", 0, LB_DELETESTRING, 2, nullptr, LB_ERR, "a|b", 0},
    {"a|b", 0, LB_DELETESTRING, (WPARAM)-1, nullptr, LB_ERR, "a|b", 0},
    {"", -1, LB_DELETESTRING, 0, nullptr, LB_ERR, "", -1},
    {"a|b", 0, LB_SETCURSEL, 1, nullptr, 1, "a|b", 1},
    {"a|b", 0, LB_SETCURSEL, 2, nullptr, LB_ERR, "a|b", 0},
    {"a|b", 0, LB_SETCURSEL, (WPARAM)-1, nullptr, LB_ERR, "a|b", -1},
    {"", -1, LB_SETCURSEL, 0, nullptr, LB_ERR, "", -1},
    {"a|b", 1, LB_GETCURSEL, 0, nullptr, 1, "a|b", 1},
    {"a|b", -1, LB_GETCURSEL, 0, nullptr, LB_ERR, "a|b", -1},
    {"a|bcd", 0, LB_GETTEXTLEN, 1, nullptr, 3, "a|bcd", 0},
    {"a|bcd", 0, LB_GETTEXTLEN, 2, nullptr, LB_ERR, "a|bcd", 0},
    {"a|bcd", 0, LB_GETTEXTLEN, (WPARAM)-1, nullptr, LB_ERR, "a|bcd", 0},
    {"a|bcd", 0, LB_GETCOUNT, 0, nullptr, 2, "a|bcd", 0},
};

// Names the case in a failure message. A null text is shown as "-", because %s must not get a null
// pointer.
std::string Describe(const ListCase& c) {
  char text[160];
  std::snprintf(text, sizeof text, "[%s] sel %d, message 0x%x (%d, %s)", c.rows, c.selected,
                c.message, (int)c.wparam, c.text ? c.text : "-");
  return text;
}

}  // namespace

TEST_CASE("list box messages: results, rows and the selection") {
  HWND dialog = OpenControls();
  for (const ListCase& c : kListCases) {
    // All cases share one dialog; filling the list anew keeps a case from depending on what the
    // one before it left.
    SetRows(dialog, c.rows, c.selected);
    LRESULT result = SendDlgItemMessageA(dialog, IDC_LIST, c.message, c.wparam, (LPARAM)c.text);
    std::string rows = ListRows(dialog, IDC_LIST);
    int selected = ListSelection(dialog, IDC_LIST);
    std::string what = Describe(c);
    CHECK_MSG(result == c.result, "%s: result %d, expected %d", what.c_str(), (int)result,
              (int)c.result);
    CHECK_MSG(rows == c.rows_after, "%s: rows [%s], expected [%s]", what.c_str(), rows.c_str(),
              c.rows_after);
    CHECK_MSG(selected == c.selected_after, "%s: selected %d, expected %d", what.c_str(), selected,
              c.selected_after);
  }
  DestroyWindow(dialog);
}

TEST_CASE("LB_GETTEXT copies the row with its terminator and answers LB_ERR past the end") {
  HWND dialog = OpenControls();
  SetRows(dialog, "first|second", 0);
  char text[16];
  // The filler shows afterwards which bytes the call wrote.
  std::memset(text, '#', sizeof text);
  CHECK_EQ(SendDlgItemMessageA(dialog, IDC_LIST, LB_GETTEXT, 1, (LPARAM)text), 6);
  // The 8 bytes are six letters, the terminator and one '#': the copy has to write 7 bytes and
  // leave the eighth alone.
  CHECK(std::memcmp(text, "second\0#", 8) == 0);
  std::memset(text, '#', sizeof text);
  CHECK_EQ(SendDlgItemMessageA(dialog, IDC_LIST, LB_GETTEXT, 2, (LPARAM)text), LB_ERR);
  // A refused index must leave the buffer as it was, without even a terminator.
  CHECK_EQ(text[0], '#');
  SendDlgItemMessageA(dialog, IDC_LIST, LB_RESETCONTENT, 0, 0);
  CHECK_EQ(SendDlgItemMessageA(dialog, IDC_LIST, LB_GETCOUNT, 0, 0), 0);
  // Emptying the list drops the selection along with the rows; row 0 was selected before.
  CHECK_EQ(ListSelection(dialog, IDC_LIST), LB_ERR);
  DestroyWindow(dialog);
}

TEST_CASE("trackbar: range, position clamped into it, page size") {
  HWND dialog = OpenControls();
  auto tb = [&](UINT message, WPARAM wparam, LPARAM lparam) {
    return SendDlgItemMessageA(dialog, IDC_SLIDER, message, wparam, lparam);
  };
  // A new trackbar runs from 0 to 100 at 0.
  CHECK_EQ(tb(TBM_GETRANGEMIN, 0, 0), 0);
  CHECK_EQ(tb(TBM_GETRANGEMAX, 0, 0), 100);
  CHECK_EQ(tb(TBM_GETPOS, 0, 0), 0);
  tb(TBM_SETPOS, TRUE, 60);
  // MAKELONG puts the minimum in the low word and the maximum in the high one. The position of 60
  // lies outside 0 to 7, so setting the range alone has to pull it down to 7.
  tb(TBM_SETRANGE, TRUE, MAKELONG(0, 7));
  CHECK_EQ(tb(TBM_GETRANGEMAX, 0, 0), 7);
  CHECK_EQ(tb(TBM_GETPOS, 0, 0), 7);
  // Values on both ends and beyond them: -1 becomes 0, while 8 and 1000 become 7.
  struct {
    LPARAM set;
    LRESULT shown;
  } positions[] = {{3, 3}, {-1, 0}, {8, 7}, {7, 7}, {0, 0}, {1000, 7}};
  for (const auto& p : positions) {
    tb(TBM_SETPOS, TRUE, p.set);
    CHECK_MSG(tb(TBM_GETPOS, 0, 0) == p.shown, "TBM_SETPOS %d shows %d, expected %d", (int)p.set,
              (int)tb(TBM_GETPOS, 0, 0), (int)p.shown);
  }
  CHECK_EQ(tb(TBM_SETPAGESIZE, 0, 2), 1);  // the old size: a fifth of the range, at least 1
  CHECK_EQ(tb(TBM_GETPAGESIZE, 0, 0), 2);
  // The last position set was 1000, held at 7. The narrower range brings it to 5, its new maximum,
  // and the position of 1 set below comes up to the new minimum, 2.
  tb(TBM_SETRANGE, FALSE, MAKELONG(2, 5));
  CHECK_EQ(tb(TBM_GETRANGEMIN, 0, 0), 2);
  CHECK_EQ(tb(TBM_GETPOS, 0, 0), 5);
  tb(TBM_SETPOS, TRUE, 1);
  CHECK_EQ(tb(TBM_GETPOS, 0, 0), 2);
  DestroyWindow(dialog);
}

TEST_CASE("edit box and button texts through WM_SETTEXT and WM_GETTEXT") {
  HWND dialog = OpenControls();
  CHECK(SetDlgItemTextA(dialog, IDC_BOX, "C:\\sounds\\start.wav"));
  char text[64];
  // The result counts characters without the terminator: 3 for "C:\", 6 for "sounds", 1 for the
  // backslash and 9 for "start.wav".
  CHECK_EQ(GetDlgItemTextA(dialog, IDC_BOX, text, sizeof text), 19);
  CHECK(std::strcmp(text, "C:\\sounds\\start.wav") == 0);
  CHECK_EQ(SendDlgItemMessageA(dialog, IDC_BOX, WM_GETTEXTLENGTH, 0, 0), 19);
  // A short buffer gets what fits and its terminator.
  CHECK_EQ(GetDlgItemTextA(dialog, IDC_BOX, text, 4), 3);
  CHECK(std::strcmp(text, "C:\\") == 0);
  SetDlgItemTextA(dialog, IDC_BOX, "");
  CHECK_EQ(GetDlgItemTextA(dialog, IDC_BOX, text, sizeof text), 0);
  // A result of 0 could also mean that nothing was copied. The buffer still held "C:\" from the
  // call before, so the terminator in front shows that the empty text was written.
  CHECK_EQ(text[0], 0);
  // The mnemonic marker is part of the text.
  GetDlgItemTextA(dialog, IDC_PUSH, text, sizeof text);
  CHECK(std::strcmp(text, "&Push") == 0);
  GetWindowTextA(dialog, text, sizeof text);
  CHECK(std::strcmp(text, "Controls") == 0);
  // No such control.
  CHECK(GetDlgItem(dialog, 999) == nullptr);
  // With no control to ask, the call itself answers 0, not the LB_ERR a list box would give.
  CHECK_EQ(SendDlgItemMessageA(dialog, 999, LB_GETCOUNT, 0, 0), 0);
  DestroyWindow(dialog);
}

// A Unicode caller's texts: the same characters come back in UTF-16, and
// the ANSI calls read them in the code page (932: the tests run with a
// Japanese ANSI code page under Wine, as the program's own texts are here).
TEST_CASE("UTF-16 texts in and out of a list box, an edit box and the caption") {
  HWND dialog = OpenControls();
  // Seven UTF-16 units before the terminator, but nine bytes in code page 932, where each of the
  // two kanji takes two. The lengths expected from the wide calls are therefore 7.
  const WCHAR kRow[] = {'(', 0x4E0D, 0x660E, ' ', '9', '9', ')', 0};  // (不明 99)
  const char kRowShiftJis[] = "(\x95\x73\x96\xbe 99)";
  SendDlgItemMessageA(dialog, IDC_LIST, LB_RESETCONTENT, 0, 0);
  CHECK_EQ(SendDlgItemMessageW(dialog, IDC_LIST, LB_ADDSTRING, 0, (LPARAM)kRow), 0);
  // Inserted in front of the same text, so rows 0 and 1 are equal: one is read back as UTF-16 and
  // the other as ANSI, and both ways of adding a row are covered.
  CHECK_EQ(SendDlgItemMessageW(dialog, IDC_LIST, LB_INSERTSTRING, 0, (LPARAM)kRow), 0);
  CHECK_EQ(SendDlgItemMessageW(dialog, IDC_LIST, LB_GETTEXTLEN, 1, 0), 7);
  WCHAR wide[64] = {};
  CHECK_EQ(SendDlgItemMessageW(dialog, IDC_LIST, LB_GETTEXT, 1, (LPARAM)wide), 7);
  // sizeof takes in the terminator, so this also checks that the text ends where it should.
  CHECK(std::memcmp(wide, kRow, sizeof kRow) == 0);
  CHECK_EQ(SendDlgItemMessageW(dialog, IDC_LIST, LB_GETTEXT, 2, (LPARAM)wide), LB_ERR);
  char ansi[64] = {};
  SendDlgItemMessageA(dialog, IDC_LIST, LB_GETTEXT, 0, (LPARAM)ansi);
  CHECK_MSG(std::strcmp(ansi, kRowShiftJis) == 0, "row 0 in ANSI [%s]", ansi);
  // An ANSI row reads the same in UTF-16.
  SendDlgItemMessageA(dialog, IDC_LIST, LB_ADDSTRING, 0, (LPARAM)kRowShiftJis);
  // Row 2 is the ANSI one, appended after the two wide rows. The same index gave LB_ERR above,
  // before it was added.
  SendDlgItemMessageW(dialog, IDC_LIST, LB_GETTEXT, 2, (LPARAM)wide);
  CHECK(std::memcmp(wide, kRow, sizeof kRow) == 0);

  CHECK(SendDlgItemMessageW(dialog, IDC_BOX, WM_SETTEXT, 0, (LPARAM)kRow));
  CHECK_EQ(SendDlgItemMessageW(dialog, IDC_BOX, WM_GETTEXTLENGTH, 0, 0), 7);
  CHECK_EQ(GetDlgItemTextW(dialog, IDC_BOX, wide, 64), 7);
  CHECK(std::memcmp(wide, kRow, sizeof kRow) == 0);
  // A short buffer gets what fits and its terminator.
  CHECK_EQ(GetDlgItemTextW(dialog, IDC_BOX, wide, 3), 2);
  CHECK(wide[0] == '(' && wide[1] == 0x4E0D && wide[2] == 0);
  GetDlgItemTextA(dialog, IDC_BOX, ansi, sizeof ansi);
  CHECK(std::strcmp(ansi, kRowShiftJis) == 0);
  const WCHAR kControls[] = {'C', 'o', 'n', 't', 'r', 'o', 'l', 's', 0};
  CHECK_EQ(GetWindowTextW(dialog, wide, 64), 8);
  CHECK(std::memcmp(wide, kControls, sizeof kControls) == 0);
  DestroyWindow(dialog);
}

TEST_CASE("Enter gives the default button's command, Escape and the close box IDCANCEL") {
  struct Case {
    const char* name;
    int on;  // the control that gets the key; 0: the dialog
    UINT key;
    int command;
  } cases[] = {
      {"Enter on the list", IDC_LIST, VK_RETURN, IDOK},
      {"Enter on the slider", IDC_SLIDER, VK_RETURN, IDOK},
      {"Enter on the edit box", IDC_BOX, VK_RETURN, IDOK},
      {"Escape on the list", IDC_LIST, VK_ESCAPE, IDCANCEL},
      {"Escape on the dialog", 0, VK_ESCAPE, IDCANCEL},
  };
  for (const Case& c : cases) {
    // A new dialog for each key, so that g_commands starts empty and the focus does not carry
    // over.
    HWND dialog = OpenControls();
    PressKey(dialog, c.on, c.key);
    // Exactly one command: a key answered by both the control and the dialog would show up as two.
    CHECK_MSG(g_commands.size() == 1 && g_commands[0] == c.command, "%s: %d commands, first %d",
              c.name, (int)g_commands.size(), g_commands.empty() ? -1 : g_commands[0]);
    DestroyWindow(dialog);
  }
  HWND dialog = OpenControls();
  SendMessageA(dialog, WM_CLOSE, 0, 0);
  // The command may come through the message queue instead of directly, so the queue is emptied
  // before the count.
  PumpMessages(dialog);
  CHECK_MSG(g_commands.size() == 1 && g_commands[0] == IDCANCEL, "close: %d commands",
            (int)g_commands.size());
  // Closing merely asks, by way of IDCANCEL; the window stays because RecordingProc does not act
  // on the command.
  CHECK(IsWindow(dialog));
  DestroyWindow(dialog);
}

TEST_CASE("the dialog procedure gets the caller's parameter; EndDialog hides a modeless dialog") {
  // Shown, because on a hidden dialog the check after EndDialog would hold without EndDialog doing
  // anything.
  HWND dialog = OpenControls(true);
  CHECK_EQ(g_init_param, 77);
  CHECK(IsWindowVisible(dialog));
  // There is no modal call to receive the 5. The window is hidden but lives on until
  // DestroyWindow.
  CHECK(EndDialog(dialog, 5));
  CHECK(!IsWindowVisible(dialog));
  CHECK(IsWindow(dialog));
  DestroyWindow(dialog);
  CHECK(!IsWindow(dialog));
}

TEST_CASE("an extended template gives its controls, 32-bit ids included") {
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CONTROLS_EX),
                                   nullptr, RecordingProc, 0);
  CHECK(dialog != nullptr);
  char text[32] = {};
  GetWindowTextA(dialog, text, sizeof text);
  CHECK(std::strcmp(text, "Extended") == 0);
  CHECK(GetDlgItem(dialog, IDC_BIG_ID) != nullptr);
  // The id has to come back whole, not cut to the 16 bits that a plain template has for it.
  CHECK_EQ(GetDlgCtrlID(GetDlgItem(dialog, IDC_BIG_ID)), IDC_BIG_ID);
  CHECK(SetDlgItemTextA(dialog, IDC_BIG_ID, "typed"));
  GetDlgItemTextA(dialog, IDC_BIG_ID, text, sizeof text);
  CHECK(std::strcmp(text, "typed") == 0);
  CHECK_EQ(SendDlgItemMessageA(dialog, IDC_LIST, LB_ADDSTRING, 0, (LPARAM) "row"), 0);
  GetDlgItemTextA(dialog, IDOK, text, sizeof text);
  CHECK(std::strcmp(text, "&Go") == 0);
  DestroyWindow(dialog);
}

TEST_CASE("Tab moves the focus through the tab stops in template order") {
  HWND dialog = OpenControls(true);
  SetFocus(GetDlgItem(dialog, IDC_LIST));
  // The focus starts on the list, so the sixth Tab checks the way round from the last tab stop to
  // the first.
  const int order[] = {IDC_SLIDER, IDC_BOX, IDC_PUSH, IDOK, IDCANCEL, IDC_LIST};
  for (int id : order) {
    // The key goes to whatever has the focus now, as typing would, so each step builds on the one
    // before.
    PressKey(dialog, GetDlgCtrlID(GetFocus()), VK_TAB);
    CHECK_MSG(GetFocus() == GetDlgItem(dialog, id), "focus on %d, expected %d",
              GetDlgCtrlID(GetFocus()), id);
  }
  DestroyWindow(dialog);
}

namespace {

// Ends the dialog from inside WM_INITDIALOG with the caller's parameter, so the modal call hands
// back what it was given: 42 in, 42 out. No command is needed to end it.
INT_PTR CALLBACK EndAtOnceProc(HWND dialog, UINT message, WPARAM, LPARAM lparam) {
  if (message == WM_INITDIALOG) EndDialog(dialog, lparam);
  return message == WM_INITDIALOG;
}

// Posted, not sent, so that the command is handled when the dialog's messages are dispatched and
// not inside this function.
void PressOk(HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDOK, 0); }

// 1234 differs from IDOK, so the modal call's result can come from EndDialog's value but not from
// the button's id.
INT_PTR CALLBACK OkProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_COMMAND && LOWORD(wparam) == IDOK) {
    EndDialog(dialog, 1234);
    return 1;
  }
  return message == WM_INITDIALOG;
}

}  // namespace

TEST_CASE("DialogBoxParamA returns EndDialog's value, and -1 for a missing template") {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  CHECK_EQ(DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_CONTROLS), nullptr, EndAtOnceProc, 42),
           42);
  // Another value than the call above, so that a result left over from it would not pass.
  CHECK_EQ(DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_CONTROLS), nullptr, EndAtOnceProc, 43),
           43);
  CHECK_EQ(DialogBoxParamW(instance, MAKEINTRESOURCEW(4321), nullptr, OkProc, 0), -1);
  // Has to be set up before the modal call, which does not return until the dialog has ended. It
  // serves one dialog: the headless check at the end counts on nothing being left to answer.
  AnswerNextDialog(PressOk);
  CHECK_EQ(DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_CONTROLS), nullptr, OkProc, 0), 1234);
  CHECK_EQ(DialogBoxParamA(instance, MAKEINTRESOURCEA(4321), nullptr, OkProc, 0), -1);
#ifndef _WIN32
  // Headless, with nothing to answer it, a dialog cannot be used at all.
  CHECK_EQ(DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_CONTROLS), nullptr, OkProc, 0), -1);
#endif
}

CHECK_MAIN()
