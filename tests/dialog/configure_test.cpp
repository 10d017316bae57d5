// Dialog 2003 driven through messages, opened from the settings file and
// saved to it: the same cases natively (headless) and under Wine. The
// dialog is made modeless here so that the test can look at it between
// presses; the dialogs it opens itself are modal and are answered by
// AnswerNextDialog.
#include <windows.h>
#include <commctrl.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <cstdio>
#include <cstring>
#include <string>

#include "common/check.h"
#include "config/dialog.h"
#include "config/settings.h"
#include "dialog/drive.h"

namespace {

// LIST sections for the rows "Virus", "DoroDoro", "Tile Break", "Small
// Hole" (effects 0 to 3) and shorter.
const char* const kListOf[] = {
    "[LIST]\r\nLISTNUM=0\r\n",
    "[LIST]\r\n000=0\r\nLISTNUM=1\r\n",
    "[LIST]\r\n000=0\r\n001=1\r\nLISTNUM=2\r\n",
    "[LIST]\r\n000=0\r\n001=1\r\n002=2\r\nLISTNUM=3\r\n",
    "[LIST]\r\n000=0\r\n001=1\r\n002=2\r\n003=3\r\nLISTNUM=4\r\n",
};

// Each case starts as a fresh process would: LoadPlaylist leaves the
// playing order as it was when LISTNUM is invalid. The dialog stays hidden
// unless `show`: under Wine on a display without a window manager, hiding
// a shown window waits for one.
HWND OpenDialog(bool show = false) {
  g_playlist = Playlist{};
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CONFIGURE),
                                   nullptr, ScreenSaverConfigureDialog, 0);
  // CHECK records the failure and goes on, so the next line still has to test for null.
  CHECK(dialog != nullptr);
  if (dialog && show) ShowWindow(dialog, SW_SHOW);
  PumpMessages(dialog);
  return dialog;
}

// Sends what a click on the button would send, with the control's handle in lParam, then
// dispatches whatever the handler posted. For a button that opens a modal dialog the send returns
// only after that dialog has ended, so its answer must be set with AnswerNextDialog beforehand.
void Press(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
  PumpMessages(dialog);
}

// The row for ChooseEffect to pick. An answer function receives only the dialog's window, so the
// case passes the row through this global and sets it before the press.
int g_choice;
void ChooseEffect(HWND dialog) {
  SendDlgItemMessageA(dialog, IDC_EFFECT_LIST, LB_SETCURSEL, g_choice, 0);
  // Posted, not sent, so that OK is handled after this function has returned to the dialog.
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}
void CancelChoice(HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }

// What LookAndCancel saw. It is copied out because the add dialog has ended by the time Press
// returns to the case.
std::string g_seen_rows;
int g_seen_selection;
void LookAndCancel(HWND dialog) {
  g_seen_rows = ListRows(dialog, IDC_EFFECT_LIST);
  g_seen_selection = ListSelection(dialog, IDC_EFFECT_LIST);
  PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// One press of Up, Down or Delete on a list opened with `rows` rows and
// `selected` selected.
struct RowCase {
  const char* name;
  int rows;
  int selected;  // -1: none
  int button;
  // The row texts in display order, joined with "|" as ListRows gives them.
  const char* after;
  int selected_after;
};

// The selection follows a moved row and stays put at either end of the list. After a delete it
// falls on the row that moved up into the gap, or on the new last row: deleting row 2 of three
// selects row 1. Deleting the only row leaves none selected, and without a selection no button
// changes anything.
const RowCase kRowCases[] = {
    {"Up on the first row", 3, 0, IDC_UP, "Virus|DoroDoro|Tile Break", 0},
    {"Up on the middle row", 3, 1, IDC_UP, "DoroDoro|Virus|Tile Break", 0},
    {"Up with none selected", 3, -1, IDC_UP, "Virus|DoroDoro|Tile Break", -1},
    {"Down on the last row", 3, 2, IDC_DOWN, "Virus|DoroDoro|Tile Break", 2},
    {"Down on the middle row", 3, 1, IDC_DOWN, "Virus|Tile Break|DoroDoro", 2},
    {"Down with none selected", 3, -1, IDC_DOWN, "Virus|DoroDoro|Tile Break", -1},
    {"Delete with none selected", 3, -1, IDC_DELETE, "Virus|DoroDoro|Tile Break", -1},
    {"Delete on the first row", 3, 0, IDC_DELETE, "DoroDoro|Tile Break", 0},
    {"Delete on the middle row", 3, 1, IDC_DELETE, "Virus|Tile Break", 1},
    {"Delete on the last row", 3, 2, IDC_DELETE, "Virus|DoroDoro", 1},
    {"Delete on the only row", 1, 0, IDC_DELETE, "", -1},
    {"Delete on an empty list", 0, -1, IDC_DELETE, "", -1},
};

}  // namespace

TEST_CASE("Up, Down and Delete move and remove the selected row and keep a selection") {
  for (const RowCase& c : kRowCases) {
    // kListOf is indexed by the number of rows, so `rows` must lie in 0 to 4.
    WriteSettingsFile(kListOf[c.rows]);
    HWND dialog = OpenDialog();
    // Opening selects row 0 of a list that has rows, so each case sets its own selection; -1
    // clears it.
    SendDlgItemMessageA(dialog, IDC_PLAY_ORDER, LB_SETCURSEL, c.selected, 0);
    Press(dialog, c.button);
    std::string rows = ListRows(dialog, IDC_PLAY_ORDER);
    int selected = ListSelection(dialog, IDC_PLAY_ORDER);
    CHECK_MSG(rows == c.after, "%s: rows [%s], expected [%s]", c.name, rows.c_str(), c.after);
    CHECK_MSG(selected == c.selected_after, "%s: row %d selected, expected %d", c.name, selected,
              c.selected_after);
    DestroyWindow(dialog);
  }
}

// Besides a missing file and a missing section, the table holds an effect listed twice: 14, 14, 15
// must show "Dot" on two rows, so duplicates are neither merged nor dropped.
TEST_CASE("opening shows the playing order with row 0 selected, or an empty list") {
  struct Case {
    const char* file;
    const char* rows;
    int selected;
  } cases[] = {
      {nullptr, "", -1},
      {"[OPTION]\r\nSPEED=1\r\n", "", -1},
      {"[LIST]\r\n000=14\r\n001=14\r\n002=15\r\nLISTNUM=3\r\n", "Dot|Dot|System Infomation", 0},
      // LISTNUM 257 is out of range: the whole section is ignored.
      {"[LIST]\r\n000=1\r\nLISTNUM=257\r\n", "", -1},
  };
  for (const Case& c : cases) {
    WriteSettingsFile(c.file);
    HWND dialog = OpenDialog();
    std::string rows = ListRows(dialog, IDC_PLAY_ORDER);
    CHECK_MSG(rows == c.rows, "file [%s]: rows [%s], expected [%s]", c.file ? c.file : "none",
              rows.c_str(), c.rows);
    CHECK_EQ(ListSelection(dialog, IDC_PLAY_ORDER), c.selected);
    DestroyWindow(dialog);
  }
}

// Has to be undone by the case that sets it, because the cases share one settings file and the
// next one writes it again.
void MakeReadOnly(bool read_only) {
#ifdef _WIN32
  SetFileAttributesA(SettingsFile().c_str(), read_only ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
#else
  chmod(SettingsFile().c_str(), read_only ? 0444 : 0644);
#endif
}

std::string g_box_caption, g_box_text;
// Answers a message box. Its text is the static control with the id 0xFFFF; caption and text share
// one buffer, so the caption is copied out before the second read.
void ReadAndDismiss(HWND box) {
  char text[512] = {};
  GetWindowTextA(box, text, sizeof text);
  g_box_caption = text;
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  g_box_text = text;
  PostMessageA(box, WM_COMMAND, IDOK, 0);
}

TEST_CASE("OK over a read-only file says what could not be written and why, and writes nothing") {
  const char* file = "[OPTION]\r\nSPEED=3\r\n[LIST]\r\n000=5\r\nLISTNUM=1\r\n";
  WriteSettingsFile(file);
  MakeReadOnly(true);
  HWND dialog = OpenDialog();
  // A marker in place of an earlier box's text: if no message box comes, the checks below fail and
  // print "(no message)".
  g_box_caption = g_box_text = "(no message)";
  AnswerNextDialog(ReadAndDismiss);
  // Moves the slider away from the file's SPEED=3, so that a save which did go through would
  // change the bytes compared at the end.
  SendDlgItemMessageA(dialog, IDC_SPEED, TBM_SETPOS, TRUE, 6);
  Press(dialog, IDOK);
  CHECK_MSG(g_box_caption == "QUIBEX", "caption [%s]", g_box_caption.c_str());
  // "設定ﾌｧｲﾙを保存できませんでした。", the file, "書き込みが許可されていません。"
  CHECK_MSG(g_box_text.find("\x90\xdd\x92\xe8\xcc\xa7\xb2\xd9") == 0, "text [%s]", g_box_text.c_str());
  // The path and the reason may stand anywhere in the text; only its opening words are held to
  // position 0.
  CHECK(g_box_text.find(SettingsFile()) != std::string::npos);
  CHECK(g_box_text.find("\x8f\x91\x82\xab\x8d\x9e\x82\xdd") != std::string::npos);
  MakeReadOnly(false);
  CHECK(ReadSettingsFile() == file);
  DestroyWindow(dialog);
}

TEST_CASE("an unknown entry keeps its number when a row above it is deleted") {
  WriteSettingsFile("[LIST]\r\n000=0\r\n001=99\r\n002=4\r\nLISTNUM=3\r\n");
  HWND dialog = OpenDialog();
  // Opening selected row 0, so this removes "Virus". The entries 99 and 4 move up and are saved as
  // 000=99 and 001=4. The old 002=4 stays in the file, but LISTNUM=2 puts it out of use.
  Press(dialog, IDC_DELETE);
  CHECK(ListRows(dialog, IDC_PLAY_ORDER) == "(\x95\x73\x96\xbe 99)|Hot");
  Press(dialog, IDOK);
  std::string bytes = ReadSettingsFile();
  CHECK_MSG(bytes.find("[LIST]\r\n000=99\r\n001=4\r\n002=4\r\nLISTNUM=2\r\n") != std::string::npos,
            "file [%s]", bytes.c_str());
  DestroyWindow(dialog);
}

// The catalogue has the effects 0 to 15, so 99 names none. An OK without any edit must give back
// the same section, with the unknown number neither dropped nor replaced.
TEST_CASE("an entry that names no effect shows as unknown and keeps its key on OK") {
  WriteSettingsFile("[LIST]\r\n000=0\r\n001=99\r\n002=4\r\nLISTNUM=3\r\n");
  HWND dialog = OpenDialog();
  // "(不明 99)" in Shift-JIS.
  std::string rows = ListRows(dialog, IDC_PLAY_ORDER);
  CHECK_MSG(rows == "Virus|(\x95\x73\x96\xbe 99)|Hot", "rows [%s]", rows.c_str());
  Press(dialog, IDOK);
  std::string bytes = ReadSettingsFile();
  CHECK_MSG(bytes.find("[LIST]\r\n000=0\r\n001=99\r\n002=4\r\nLISTNUM=3\r\n") != std::string::npos,
            "file [%s]", bytes.c_str());
  DestroyWindow(dialog);
}

// The selection stays on the entry that had it, not on the new one. With four rows and row 2,
// "Tile Break", selected, effect 15 goes in at row 2 and "Tile Break" moves to row 3, still
// selected. An append leaves none selected, and a cancelled add changes neither rows nor
// selection.
TEST_CASE("Add inserts before the selected row, or appends with none selected") {
  struct Case {
    const char* name;
    int rows;
    int selected;
    // A row of the add dialog, which is also the effect's number: 11 is "Snow", 14 is "Dot".
    int choice;  // -1: the add dialog is cancelled
    const char* after;
    int selected_after;
  } cases[] = {
      {"into an empty list", 0, -1, 11, "Snow", -1},
      {"with none selected", 2, -1, 14, "Virus|DoroDoro|Dot", -1},
      {"before row 2 of four", 4, 2, 15, "Virus|DoroDoro|System Infomation|Tile Break|Small Hole",
       3},
      {"before row 0", 1, 0, 4, "Hot|Virus", 1},
      {"cancelled", 2, 1, -1, "Virus|DoroDoro", 1},
  };
  for (const auto& c : cases) {
    WriteSettingsFile(kListOf[c.rows]);
    HWND dialog = OpenDialog();
    SendDlgItemMessageA(dialog, IDC_PLAY_ORDER, LB_SETCURSEL, c.selected, 0);
    g_choice = c.choice;
    // Set before the press, which does not return until the add dialog has been answered.
    AnswerNextDialog(c.choice < 0 ? CancelChoice : ChooseEffect);
    Press(dialog, IDC_ADD);
    std::string rows = ListRows(dialog, IDC_PLAY_ORDER);
    CHECK_MSG(rows == c.after, "%s: rows [%s], expected [%s]", c.name, rows.c_str(), c.after);
    CHECK_MSG(ListSelection(dialog, IDC_PLAY_ORDER) == c.selected_after, "%s: row %d selected",
              c.name, ListSelection(dialog, IDC_PLAY_ORDER));
    DestroyWindow(dialog);
  }
}

// Depends on the first Add leaving nothing selected. Had it selected its new row, the second would
// go in before that row and the list would read "Virus|Black".
TEST_CASE("a second Add into an empty list appends after the first") {
  WriteSettingsFile(nullptr);
  HWND dialog = OpenDialog();
  g_choice = 13;
  AnswerNextDialog(ChooseEffect);
  Press(dialog, IDC_ADD);
  g_choice = 0;
  AnswerNextDialog(ChooseEffect);
  Press(dialog, IDC_ADD);
  CHECK(ListRows(dialog, IDC_PLAY_ORDER) == "Black|Virus");
  CHECK_EQ(ListSelection(dialog, IDC_PLAY_ORDER), -1);
  DestroyWindow(dialog);
}

// The order is more than looks: the row picked here is the number saved in the LIST section, so a
// row out of place would store a different effect. "Hot" on row 4, for one, matches the entry
// 002=4 that other cases see as "Hot".
TEST_CASE("the add dialog lists the sixteen effects in catalogue order, row 0 selected") {
  WriteSettingsFile(nullptr);
  HWND dialog = OpenDialog();
  // Emptied first, so that rows seen earlier cannot pass for this dialog's if it never opens.
  g_seen_rows.clear();
  AnswerNextDialog(LookAndCancel);
  Press(dialog, IDC_ADD);
  CHECK_MSG(g_seen_rows ==
                "Virus|DoroDoro|Tile Break|Small Hole|Hot|Fling Desktop|Bird Eye|Raster Man|"
                "Typoon|White|Cragy Vsync|Snow|X Zone|Black|Dot|System Infomation",
            "rows [%s]", g_seen_rows.c_str());
  CHECK_EQ(g_seen_selection, 0);
  DestroyWindow(dialog);
}

// The whole file is compared, so the order of keys and the line ends count as well. Absent numbers
// are saved as 0 and absent sounds as NO, while the second file's SPEED=2 and CHANGE=9 keep their
// values.
TEST_CASE("OK on a file without LIST writes the six OPTION keys, then LISTNUM 0") {
  const char* starts[] = {nullptr, "[OPTION]\r\nSPEED=2\r\nCHANGE=9\r\n"};
  const char* expected[] = {
      "[OPTION]\r\nSPEED=0\r\nDYNAMIC=0\r\nCHANGE=0\r\nSOUND_STARTUP=NO\r\nSOUND_CHANGE=NO\r\n"
      "SOUND_EXIT=NO\r\n[LIST]\r\nLISTNUM=0\r\n",
      // Existing keys keep their places; new ones follow them.
      "[OPTION]\r\nSPEED=2\r\nCHANGE=9\r\nDYNAMIC=0\r\nSOUND_STARTUP=NO\r\nSOUND_CHANGE=NO\r\n"
      "SOUND_EXIT=NO\r\n[LIST]\r\nLISTNUM=0\r\n",
  };
  for (int i = 0; i < 2; ++i) {
    WriteSettingsFile(starts[i]);
    HWND dialog = OpenDialog();
    Press(dialog, IDOK);
    std::string bytes = ReadSettingsFile();
    CHECK_MSG(bytes == expected[i], "case %d: file [%s]", i, bytes.c_str());
    DestroyWindow(dialog);
  }
}

TEST_CASE("OK saves the sliders, the boxes and the rows in display order") {
  WriteSettingsFile(
      "[OPTION]\r\nSPEED=1\r\nDYNAMIC=2\r\nCHANGE=3\r\nSOUND_STARTUP=C:\\a.wav\r\n"
      "SOUND_CHANGE=NO\r\nSOUND_EXIT=NO\r\n[LIST]\r\n000=0\r\n001=1\r\n002=2\r\n003=3\r\n"
      "LISTNUM=4\r\n");
  HWND dialog = OpenDialog();
  CHECK_EQ(SendDlgItemMessageA(dialog, IDC_SPEED, TBM_GETPOS, 0, 0), 1);
  char text[260] = {};
  GetDlgItemTextA(dialog, IDC_SOUND_STARTUP, text, sizeof text);
  CHECK_MSG(std::string(text) == "C:\\a.wav", "startup box [%s]", text);
  SendDlgItemMessageA(dialog, IDC_SPEED, TBM_SETPOS, TRUE, 7);
  SendDlgItemMessageA(dialog, IDC_CHANGE, TBM_SETPOS, TRUE, 15);
  // An emptied box is saved as an empty value, "SOUND_STARTUP=", and does not turn into NO.
  SetDlgItemTextA(dialog, IDC_SOUND_STARTUP, "");
  SetDlgItemTextA(dialog, IDC_SOUND_EXIT, "D:\\bye.wav");
  // Up takes "Small Hole" from row 3 to row 2 with the selection on it. The first Delete removes
  // it and "Tile Break" falls into row 2, selected; the second Delete removes that too, leaving
  // two rows.
  SendDlgItemMessageA(dialog, IDC_PLAY_ORDER, LB_SETCURSEL, 3, 0);
  Press(dialog, IDC_UP);
  Press(dialog, IDC_DELETE);
  Press(dialog, IDC_DELETE);
  Press(dialog, IDOK);
  std::string bytes = ReadSettingsFile();
  // Rows "Virus", "DoroDoro": key 002 and 003 stay behind, beyond LISTNUM.
  const char* expected =
      "[OPTION]\r\nSPEED=7\r\nDYNAMIC=2\r\nCHANGE=15\r\nSOUND_STARTUP=\r\n"
      "SOUND_CHANGE=NO\r\nSOUND_EXIT=D:\\bye.wav\r\n[LIST]\r\n000=0\r\n001=1\r\n002=2\r\n003=3\r\n"
      "LISTNUM=2\r\n";
  CHECK_MSG(bytes == expected, "file [%s]", bytes.c_str());
  DestroyWindow(dialog);
}

// The table goes just past the ends (8, -1, 16) and far past them (99, -100); its last line holds
// values on the ends, which must come through unchanged.
TEST_CASE("a setting outside a slider's range shows at the nearest end and is saved so") {
  struct Case {
    const char* option;
    int speed, dynamic, change;
  } cases[] = {
      {"SPEED=-3\r\nDYNAMIC=99\r\nCHANGE=16\r\n", 0, 7, 15},
      {"SPEED=8\r\nDYNAMIC=-1\r\nCHANGE=-100\r\n", 7, 0, 0},
      {"SPEED=7\r\nDYNAMIC=0\r\nCHANGE=15\r\n", 7, 0, 15},
  };
  for (const Case& c : cases) {
    std::string file = std::string("[OPTION]\r\n") + c.option;
    WriteSettingsFile(file.c_str());
    HWND dialog = OpenDialog();
    CHECK_EQ(SendDlgItemMessageA(dialog, IDC_SPEED, TBM_GETPOS, 0, 0), c.speed);
    CHECK_EQ(SendDlgItemMessageA(dialog, IDC_DYNAMIC, TBM_GETPOS, 0, 0), c.dynamic);
    CHECK_EQ(SendDlgItemMessageA(dialog, IDC_CHANGE, TBM_GETPOS, 0, 0), c.change);
    Press(dialog, IDOK);
    char expected[128];
    std::snprintf(expected, sizeof expected, "[OPTION]\r\nSPEED=%d\r\nDYNAMIC=%d\r\nCHANGE=%d\r\n",
                  c.speed, c.dynamic, c.change);
    std::string bytes = ReadSettingsFile();
    // Compares only the start of the file, since the sound keys and the LIST section follow these
    // three.
    CHECK_MSG(bytes.compare(0, std::strlen(expected), expected) == 0, "[%s]: file [%s]", c.option,
              bytes.c_str());
    DestroyWindow(dialog);
  }
}

TEST_CASE("the sliders' ranges and page size") {
  WriteSettingsFile(nullptr);
  HWND dialog = OpenDialog();
  // The maxima are the ends to which the case above expects loaded values to be brought, 7, 7 and
  // 15, so the two cases have to change together.
  const int ids[] = {IDC_SPEED, IDC_DYNAMIC, IDC_CHANGE}, max[] = {7, 7, 15};
  for (int i = 0; i < 3; ++i) {
    CHECK_EQ(SendDlgItemMessageA(dialog, ids[i], TBM_GETRANGEMIN, 0, 0), 0);
    CHECK_EQ(SendDlgItemMessageA(dialog, ids[i], TBM_GETRANGEMAX, 0, 0), max[i]);
    CHECK_EQ(SendDlgItemMessageA(dialog, ids[i], TBM_GETPAGESIZE, 0, 0), 2);
  }
  DestroyWindow(dialog);
}

TEST_CASE("Cancel, Escape and the close box write nothing") {
  const char* file = "[OPTION]\r\nSPEED=3\r\n[LIST]\r\n000=5\r\nLISTNUM=1\r\n";
  for (int how = 0; how < 3; ++how) {
    WriteSettingsFile(file);
    // Shown, because the visibility check at the end would pass on a dialog that had never been
    // up.
    HWND dialog = OpenDialog(true);
    // Both a slider and the list are changed first, so that an unwanted save of either would show
    // in the bytes.
    SendDlgItemMessageA(dialog, IDC_SPEED, TBM_SETPOS, TRUE, 6);
    Press(dialog, IDC_DELETE);
    if (how == 0) Press(dialog, IDCANCEL);
    if (how == 1) PressKey(dialog, IDC_SPEED, VK_ESCAPE);
    if (how == 2) {
      SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
      PumpMessages(dialog);
    }
    std::string bytes = ReadSettingsFile();
    CHECK_MSG(bytes == file, "way %d: file [%s]", how, bytes.c_str());
    // The window exists until DestroyWindow, so a dialog that has closed is recognised by being
    // hidden.
    CHECK_MSG(!IsWindowVisible(dialog), "way %d: the dialog is still up", how);
    DestroyWindow(dialog);
  }
}

TEST_CASE("Enter presses OK") {
  WriteSettingsFile(nullptr);
  HWND dialog = OpenDialog();
  PressKey(dialog, IDC_SPEED, VK_RETURN);
  // The case begins without a LIST section, so LISTNUM=0 can only have come from a save.
  CHECK_MSG(ReadSettingsFile().find("LISTNUM=0") != std::string::npos, "nothing was saved");
  DestroyWindow(dialog);
}

namespace {

// Posted like the other answers here, for the modal dialog's own loop to handle once the answer
// function has returned.
void PressOk(HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDOK, 0); }
void PressCloseBox(HWND dialog) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }
// A key press, not a ready-made IDCANCEL: it is the dialog's message loop that turns Escape into a
// cancel, and what the dialog does with it is under test.
void PressEscape(HWND dialog) { PostMessageA(dialog, WM_KEYDOWN, VK_ESCAPE, 1); }
// Escape first: if it closed the dialog, OK would come too late to count.
void PressEscapeThenOk(HWND dialog) {
  PressEscape(dialog);
  PressOk(dialog);
}
void ChooseSeven(HWND dialog) {
  SendDlgItemMessageA(dialog, IDC_EFFECT_LIST, LB_SETCURSEL, 7, 0);
  PressOk(dialog);
}

// One modal dialog run directly from its template and procedure, without dialog 2003 around it.
struct ModalCase {
  const char* name;
  int dialog;
  DLGPROC proc;
  void (*answer)(HWND);
  INT_PTR result;
};

// The add dialog ends with the chosen row. Since row 0 is a valid choice, a cancel needs a value
// outside the rows, -1. The about box ends with 1 for OK and 0 for the close box.
const ModalCase kModalCases[] = {
    {"about box, OK", IDD_ABOUT, AboutDialogProc, PressOk, 1},
    {"about box, close box", IDD_ABOUT, AboutDialogProc, PressCloseBox, 0},
    {"about box, Escape does not close it", IDD_ABOUT, AboutDialogProc, PressEscapeThenOk, 1},
    {"add dialog, OK on row 0", IDD_ADD_EFFECT, AddEffectDialogProc, PressOk, 0},
    {"add dialog, OK on row 7", IDD_ADD_EFFECT, AddEffectDialogProc, ChooseSeven, 7},
    {"add dialog, Escape", IDD_ADD_EFFECT, AddEffectDialogProc, PressEscape, -1},
    {"add dialog, close box", IDD_ADD_EFFECT, AddEffectDialogProc, PressCloseBox, -1},
};

}  // namespace

TEST_CASE("the add dialog and the about box end with their results") {
  for (const ModalCase& c : kModalCases) {
    // Must come first: DialogBoxParamA returns only when the dialog has ended.
    AnswerNextDialog(c.answer);
    INT_PTR result =
        DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.dialog), nullptr, c.proc, 0);
    CHECK_MSG(result == c.result, "%s: %d, expected %d", c.name, (int)result, (int)c.result);
  }
}

TEST_CASE("the dialogs' Japanese texts reach the program in Shift-JIS") {
  // Opens on whatever settings file is there, as only fixed texts are looked at.
  HWND dialog = OpenDialog();
  struct Text {
    int id;  // 0: the caption
    const char* expected;
  } texts[] = {
      // "QUIBEX - ｽｸﾘｰﾝｾｰﾊﾞｰ設定"
      {0, "QUIBEX - \xbd\xb8\xd8\xb0\xdd\xbe\xb0\xca\xde\xb0\x90\xdd\x92\xe8"},
      {IDC_UP, "\x8f\xe3\x82\xd6(&U)"},              // "上へ(&U)"
      {IDC_ADD, "\x92\xc7\x89\xc1(&I)..."},          // "追加(&I)..."
      {IDC_BROWSE_EXIT, "\x8e\x51\x8f\xc6(&3)..."},  // "参照(&3)..."
      {IDC_TEST, "\xc3\xbd\xc4(&T)"},                // "ﾃｽﾄ(&T)"
      {IDCANCEL, "\xb7\xac\xdd\xbe\xd9"},            // "ｷｬﾝｾﾙ"
      {IDOK, "OK"},
  };
  for (const Text& t : texts) {
    char text[128] = {};
    if (t.id)
      GetDlgItemTextA(dialog, t.id, text, sizeof text);
    else
      GetWindowTextA(dialog, text, sizeof text);
    // Compared byte by byte: half-width katakana take one byte each, kanji two, so "ﾃｽﾄ" is three
    // bytes and "追加" four.
    CHECK_MSG(std::strcmp(text, t.expected) == 0, "control %d: [%s]", t.id, text);
  }
  DestroyWindow(dialog);
}

CHECK_MAIN()
