// Starts "quibex.scr /c" on the real platform and drives its settings
// dialog from outside, as a user's clicks would: finds dialog 2003, looks
// at its controls, presses Add (answering dialog 104), Up, Down and
// Delete, and OK; then the settings file holds what the platform's profile
// writer makes of it. Escape leaves the file as it was. (Windows build.)
//
//   wine_configure_test PATH\quibex.scr
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "common/check.h"
#include "common/file_bytes.h"
#include "common/wine_program.h"
#include "res/resource.h"

namespace {

// The program under test; main replaces it with the first argument.
const char* g_scr = "quibex.scr";

// "QUIBEX - ｽｸﾘｰﾝｾｰﾊﾞｰ設定" and "ｽｸﾘｰﾝｾｰﾊﾞｰの追加".
const wchar_t kConfigureCaption[] =
    L"QUIBEX - \xFF7D\xFF78\xFF98\xFF70\xFF9D\xFF7E\xFF70\xFF8A\xFF9E\xFF70\x8A2D\x5B9A";
const wchar_t kAddCaption[] =
    L"\xFF7D\xFF78\xFF98\xFF70\xFF9D\xFF7E\xFF70\xFF8A\xFF9E\xFF70\x306E\x8FFD\x52A0";

// A full path, so that the plain file calls and the profile calls in these tests all name the same
// file.
std::string SettingsFile() {
  char dir[MAX_PATH];
  GetWindowsDirectoryA(dir, sizeof dir);
  return std::string(dir) + "\\quibex.ini";
}

// Binary mode keeps the line ends exactly as given, which the byte comparisons after a run depend
// on.
void WriteBytes(const std::string& path, const char* bytes) {
  // With all three names null this drops the platform's cached copy of the file, so that later
  // profile calls do not work from contents that are about to be replaced.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes, 1, std::strlen(bytes), f);
  std::fclose(f);
}

ProgramRun Start(const char* arguments) { return StartProgram(g_scr, arguments); }

// Waits for a visible window of the program with that caption.
HWND WaitForDialog(const ProgramRun& run, const wchar_t* caption, DWORD ms) {
  // The caption must match as a whole. Visibility counts too: a modal dialog is shown after its
  // WM_INITDIALOG has run, so by then its controls are filled.
  return WaitForWindowOf(run, nullptr, ms, [caption](HWND window) {
    wchar_t title[128] = {};
    GetWindowTextW(window, title, 128);
    return IsWindowVisible(window) && std::wcscmp(title, caption) == 0;
  });
}

// Dialog 2003 of the run within 20 s; or nullptr, after a failed check
// that says `missing`, with the run ended.
HWND ConfigureDialogOrEnd(const ProgramRun& run, const char* missing) {
  HWND dialog = WaitForDialog(run, kConfigureCaption, 20000);
  CHECK_MSG(dialog != nullptr, "%s", missing);
  if (!dialog) WaitForExit(run, 0);
  return dialog;
}

// Hidden counts as gone, because EndDialog hides a dialog before it is destroyed. The unsigned
// subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32 ms.
bool WaitUntilGone(HWND window, DWORD ms) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(50))
    if (!IsWindow(window) || !IsWindowVisible(window)) return true;
  return false;
}

// The rows are read in UTF-16: the platform passes a list box's texts to
// another process in the list's own form. Effect names are ASCII.
std::string Rows(HWND dialog) {
  // Builds one string of rows and selection, such as "Virus|Snow|Dot @0", so that a step can be
  // checked in one comparison. With no row selected it ends in "@-1".
  std::string rows;
  int count = (int)SendDlgItemMessageA(dialog, IDC_PLAY_ORDER, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) {
    // LB_GETTEXT is not told the buffer's size, so row texts must stay below 64 units.
    wchar_t text[64] = {};
    SendDlgItemMessageW(dialog, IDC_PLAY_ORDER, LB_GETTEXT, i, (LPARAM)text);
    rows += i ? "|" : "";
    for (const wchar_t* c = text; *c; ++c) rows += (char)*c;
  }
  char selected[16];
  std::snprintf(selected, sizeof selected, " @%d",
                (int)SendDlgItemMessageA(dialog, IDC_PLAY_ORDER, LB_GETCURSEL, 0, 0));
  return rows + selected;
}

// A button press as its click reports it, waited for.
void Press(HWND dialog, int id) {
  // Only for buttons that open no modal dialog: the send returns when the handler does, which
  // would be after that dialog had closed. Add, Browse and the like are posted instead.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// Leaves out SOUND_CHANGE and SOUND_EXIT to show what the dialog makes of missing keys, and gives
// DYNAMIC a value beyond what its slider will show. Entries 0, 11 and 14 are Virus, Snow and Dot.
const char kStartFile[] =
    "[OPTION]\r\nSPEED=3\r\nDYNAMIC=12\r\nCHANGE=7\r\nSOUND_STARTUP=C:\\start.wav\r\n"
    "[LIST]\r\n000=0\r\n001=11\r\n002=14\r\nLISTNUM=3\r\n";

}  // namespace

TEST_CASE("/c: the dialog's controls, Add, Up, Down and Delete, then OK writes the file") {
  std::string path = SettingsFile();
  WriteBytes(path, kStartFile);
  ProgramRun run = Start("/c");
  CHECK(run.started);
  HWND dialog = ConfigureDialogOrEnd(run, "no dialog 2003");
  if (!dialog) return;
  // The empty slider text and the NO are as telling as the rest: the file has no SOUND_CHANGE, and
  // its box reads NO.
  struct Control {
    int id;
    const char* class_name;
    const wchar_t* text;
  } controls[] = {
      {IDC_SPEED, "msctls_trackbar32", L""},
      {IDC_PLAY_ORDER, "ListBox", L""},
      {IDC_UP, "Button", L"\x4E0A\x3078(&U)"},
      {IDC_ADD, "Button", L"\x8FFD\x52A0(&I)..."},
      {IDC_SOUND_STARTUP, "Edit", L"C:\\start.wav"},
      {IDC_SOUND_CHANGE, "Edit", L"NO"},
      {IDC_INFORMATION, "Button", L"\x60C5\x5831(&V)..."},
      {IDOK, "Button", L"OK"},
  };
  for (const Control& c : controls) {
    HWND control = GetDlgItem(dialog, c.id);
    char class_name[64] = {};
    wchar_t text[64] = {};
    GetClassNameA(control, class_name, sizeof class_name);
    // Sent, not GetWindowTextW: for another process's window that reads
    // only the caption it was created with.
    SendMessageW(control, WM_GETTEXT, 64, (LPARAM)text);
    CHECK_MSG(lstrcmpiA(class_name, c.class_name) == 0, "control %d: class %s", c.id, class_name);
    CHECK_MSG(std::wcscmp(text, c.text) == 0, "control %d: text differs", c.id);
  }
  CHECK_EQ(SendDlgItemMessageA(dialog, IDC_SPEED, TBM_GETPOS, 0, 0), 3);
  // The file's 12 comes up as 7, and the save at the end writes 7 back.
  CHECK_EQ(SendDlgItemMessageA(dialog, IDC_DYNAMIC, TBM_GETPOS, 0, 0), 7);
  CHECK_EQ(SendDlgItemMessageA(dialog, IDC_CHANGE, TBM_GETPOS, 0, 0), 7);
  CHECK_EQ(SendDlgItemMessageA(dialog, IDC_CHANGE, TBM_GETRANGEMAX, 0, 0), 15);
  CHECK(Rows(dialog) == "Virus|Snow|Dot @0");

  // Add before row 1: dialog 104 is modal, so the press is posted.
  SendDlgItemMessageA(dialog, IDC_PLAY_ORDER, LB_SETCURSEL, 1, 0);
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ADD, BN_CLICKED), 0);
  HWND add = WaitForDialog(run, kAddCaption, 10000);
  CHECK_MSG(add != nullptr, "no dialog 104");
  if (add) {
    CHECK_EQ(SendDlgItemMessageA(add, IDC_EFFECT_LIST, LB_GETCOUNT, 0, 0), 16);
    CHECK_EQ(SendDlgItemMessageA(add, IDC_EFFECT_LIST, LB_GETCURSEL, 0, 0), 0);
    // Row 4 of the effect list is Hot, which the saved file shows as 001=4. It goes in before row
    // 1, and the selection stays on Snow, now row 2.
    SendDlgItemMessageA(add, IDC_EFFECT_LIST, LB_SETCURSEL, 4, 0);
    PostMessageA(add, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // The steps below must not start before dialog 104 has closed, since its result is what they
    // begin with.
    CHECK(WaitUntilGone(add, 10000));
  }
  // The steps build on each other, so their order matters. Button 0 presses nothing and checks
  // what Add left. The third Down finds Snow already last and changes nothing; deleting the last
  // row selects the new last one, so @3 becomes @2 and then @1.
  struct Step {
    int button;
    const char* rows;
  } steps[] = {
      {0, "Virus|Hot|Snow|Dot @2"},        {IDC_UP, "Virus|Snow|Hot|Dot @1"},
      {IDC_DOWN, "Virus|Hot|Snow|Dot @2"}, {IDC_DOWN, "Virus|Hot|Dot|Snow @3"},
      {IDC_DOWN, "Virus|Hot|Dot|Snow @3"}, {IDC_DELETE, "Virus|Hot|Dot @2"},
      {IDC_DELETE, "Virus|Hot @1"},
  };
  for (const Step& s : steps) {
    if (s.button) Press(dialog, s.button);
    std::string rows = Rows(dialog);
    CHECK_MSG(rows == s.rows, "after %d: [%s], expected [%s]", s.button, rows.c_str(), s.rows);
  }
  // TBM_SETPOS sends the parent no scroll message, so SPEED=5 in the file shows that the slider's
  // own position was read.
  SendDlgItemMessageA(dialog, IDC_SPEED, TBM_SETPOS, TRUE, 5);
  SetDlgItemTextA(dialog, IDC_SOUND_EXIT, "C:\\end.wav");
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  // The exit code tells how the dialog ended: 1 after OK, 0 after Cancel or Escape.
  CHECK_EQ(WaitForExit(run, 10000), 1);
  // Existing keys keep their places; 002 stays behind, beyond LISTNUM.
  const char* expected =
      "[OPTION]\r\nSPEED=5\r\nDYNAMIC=7\r\nCHANGE=7\r\nSOUND_STARTUP=C:\\start.wav\r\n"
      "SOUND_CHANGE=NO\r\nSOUND_EXIT=C:\\end.wav\r\n[LIST]\r\n000=0\r\n001=4\r\n002=14\r\n"
      "LISTNUM=2\r\n";
  // The comparison is of the whole file, so it covers the keys' order too: the two missing sound
  // keys are added after SOUND_STARTUP, and the list shrinks to 0 and 4 with LISTNUM=2.
  std::string bytes = FileBytes(path, "(no file)");
  CHECK_MSG(bytes == expected, "file [%s]", bytes.c_str());
}

TEST_CASE("/c, then Escape: the dialog ends with 0 and the file is untouched") {
  std::string path = SettingsFile();
  WriteBytes(path, kStartFile);
  WIN32_FILE_ATTRIBUTE_DATA before = {}, after = {};
  // Taken after the test's own write and before the program starts, so a later time can only come
  // from the run.
  GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &before);
  ProgramRun run = Start("/c");
  HWND dialog = WaitForDialog(run, kConfigureCaption, 20000);
  CHECK(dialog != nullptr);
  if (dialog) {
    // Gives Escape a change to discard; without it an unchanged file would prove little. The press
    // is sent, so the row is gone before the key arrives.
    Press(dialog, IDC_DELETE);
    // The key as the focused control receives it; the dialog's loop turns
    // it into Cancel.
    DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    GUITHREADINFO gui = {};
    // GetGUIThreadInfo fails unless the structure's size is filled in.
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(thread, &gui);
    // The focus belongs to the other process's thread, hence the query by thread. If none is
    // reported, the dialog itself gets the key.
    HWND focus = gui.hwndFocus ? gui.hwndFocus : dialog;
    // Posted, because a dialog's keyboard handling sees only messages taken from the queue; a sent
    // key would go straight to the control.
    PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  }
  CHECK_EQ(WaitForExit(run, 10000), 0);
  GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &after);
  CHECK(FileBytes(path, "(no file)") == kStartFile);
  // The bytes alone would not show a rewrite with the same contents; the write time does.
  CHECK(CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime) == 0);
}

// The dialog's list as seen from outside: row 1 is the unknown entry's.
TEST_CASE("/c: deleting the row above an unknown entry keeps the entry's number") {
  std::string path = SettingsFile();
  // 99 is no known effect's number. Deleting row 0 must leave 99 and 4 with LISTNUM=2, so the
  // unknown entry has to keep its number and not just its row.
  WriteBytes(path, "[LIST]\r\n000=0\r\n001=99\r\n002=4\r\nLISTNUM=3\r\n");
  ProgramRun run = Start("/c");
  HWND dialog = WaitForDialog(run, kConfigureCaption, 20000);
  CHECK_MSG(dialog != nullptr, "no dialog 2003");
  if (dialog) {
    // The unknown entry takes up a row like the others, which keeps row numbers and entry numbers
    // in step.
    CHECK_EQ(SendDlgItemMessageA(dialog, IDC_PLAY_ORDER, LB_GETCOUNT, 0, 0), 3);
    SendDlgItemMessageA(dialog, IDC_PLAY_ORDER, LB_SETCURSEL, 0, 0);
    Press(dialog, IDC_DELETE);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
  CHECK_EQ(WaitForExit(run, 10000), 1);
  // The order the saver will play.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
  // The default of -1 differs from every expected value, so a missing key fails the check below
  // instead of passing as 0.
  int count = (int)GetPrivateProfileIntA("LIST", "LISTNUM", -1, path.c_str());
  int first = (int)GetPrivateProfileIntA("LIST", "000", -1, path.c_str());
  int second = (int)GetPrivateProfileIntA("LIST", "001", -1, path.c_str());
  CHECK_MSG(count == 2 && first == 99 && second == 4, "plays %d entries: %d, %d", count, first,
            second);
}

// Before any save, the dialog lists what the saver plays: every effect in
// turn, which OK keeps; an empty [LIST] still lists nothing.
TEST_CASE("/c with no settings file lists all sixteen effects, and OK saves that order") {
  std::string path = SettingsFile();
  // The cached copy is dropped before the file is deleted, so that no remembered contents stand in
  // for the missing file.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
  DeleteFileA(path.c_str());
  ProgramRun run = Start("/c");
  HWND dialog = WaitForDialog(run, kConfigureCaption, 20000);
  CHECK_MSG(dialog != nullptr, "no dialog 2003");
  if (dialog) {
    CHECK_EQ(SendDlgItemMessageA(dialog, IDC_PLAY_ORDER, LB_GETCOUNT, 0, 0), 16);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
  CHECK_EQ(WaitForExit(run, 10000), 1);
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
  CHECK_EQ(GetPrivateProfileIntA("LIST", "LISTNUM", -1, path.c_str()), 16);
  for (int k = 0; k < 16; ++k) {
    char key[8];
    std::snprintf(key, sizeof key, "%03d", k);
    // Keys run from 000 to 015 and each must hold its own number. A missing key yields -1, which
    // as a UINT equals no k from 0 to 15.
    CHECK_MSG(GetPrivateProfileIntA("LIST", key, -1, path.c_str()) == (UINT)k, "entry %s", key);
  }

  // A file with an empty [LIST] is not the same as no file: the list must then come up with 0
  // rows, not 16.
  WriteBytes(path, "[LIST]\r\n");
  run = Start("/c");
  dialog = WaitForDialog(run, kConfigureCaption, 20000);
  CHECK_MSG(dialog != nullptr, "no dialog 2003");
  if (dialog) {
    CHECK_EQ(SendDlgItemMessageA(dialog, IDC_PLAY_ORDER, LB_GETCOUNT, 0, 0), 0);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
  CHECK_EQ(WaitForExit(run, 10000), 0);
}

// Counts whatever the search returns, "." and ".." included, so the number is good only for
// comparing before with after. A folder that cannot be searched gives 0.
int Entries(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
  int n = 0;
  if (find == INVALID_HANDLE_VALUE) return 0;
  do ++n;
  while (FindNextFileA(find, &found));
  FindClose(find);
  return n;
}

// Carries the wanted process into the EnumWindows callback and the window found back out; `found`
// stays null until there is a match.
struct BoxSearch {
  DWORD process_id;
  HWND found;
};

// The title must be exactly "QUIBEX": the settings dialog's caption begins with the same word but
// goes on, so it is passed over. Returning FALSE stops the enumeration at the first match.
BOOL CALLBACK FindMessageBox(HWND window, LPARAM param) {
  BoxSearch* s = (BoxSearch*)param;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char title[64] = {};
  GetWindowTextA(window, title, sizeof title);
  if (pid == s->process_id && IsWindowVisible(window) && std::strcmp(title, "QUIBEX") == 0) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

TEST_CASE("/c, then OK over a read-only quibex.ini: a message, no new file, the file unchanged") {
  std::string path = SettingsFile();
  WriteBytes(path, kStartFile);
  // Set only after WriteBytes, which could not open a read-only file for writing.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
  char folder[MAX_PATH];
  GetWindowsDirectoryA(folder, sizeof folder);
  // Counted with quibex.ini already in place, so any rise afterwards is a file that the failed
  // save left behind.
  int entries_before = Entries(folder);
  ProgramRun run = Start("/c");
  HWND dialog = WaitForDialog(run, kConfigureCaption, 20000);
  CHECK_MSG(dialog != nullptr, "no dialog 2003");
  if (dialog) PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  BoxSearch box = {run.process.dwProcessId, nullptr};
  // Looks again every 50 ms for up to 10 s, since the box appears some time after the posted OK.
  // Without a dialog the loop does not run at all.
  for (DWORD start = GetTickCount(); dialog && !box.found && GetTickCount() - start < 10000;
       Sleep(50))
    EnumWindows(FindMessageBox, (LPARAM)&box);
  CHECK_MSG(box.found != nullptr, "no message box");
  if (box.found) PostMessageA(box.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  // The dialog still ends as after OK, with 1, although nothing could be saved; the message is the
  // only sign of it.
  CHECK_EQ(WaitForExit(run, 10000), 1);
  CHECK_EQ(Entries(folder), entries_before);
  // Made writable again for the tests that follow, whose WriteBytes would otherwise leave the old
  // contents in place.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  CHECK(FileBytes(path) == kStartFile);
}

// ---- texts under any ANSI code page: registered again under locales whose
// code page is 1252, where a text through the ANSI calls would be "?".

struct Texts {
  std::wstring joined;  // every child's text, each followed by "|"
};

// Asks the control itself with WM_GETTEXT, because GetWindowTextW does not read the text of
// another process's controls. Texts are cut at 255 units.
BOOL CALLBACK AddChildText(HWND child, LPARAM param) {
  wchar_t text[256] = {};
  SendMessageW(child, WM_GETTEXT, 256, (LPARAM)text);
  ((Texts*)param)->joined += std::wstring(text) + L"|";
  return TRUE;
}

// The caption (GetWindowTextW, which reads another process's caption), then
// the controls' texts, sent for.
std::wstring AllTexts(HWND window) {
  wchar_t caption[256] = {};
  GetWindowTextW(window, caption, 256);
  // The caption comes first and every text ends in "|", so a search can tie a part to a text's
  // start or end: "QUIBEX|" at position 0 is a caption of just that word.
  Texts texts{std::wstring(caption) + L"|"};
  EnumChildWindows(window, AddChildText, (LPARAM)&texts);
  return texts.joined;
}

std::string Shown(const std::wstring& text) {
  // A UTF-16 unit needs at most three bytes in UTF-8, and the 1 is for the closing zero. With
  // length -1 the result counts that zero too: one kanji gives 4, and the resize keeps 3. A failed
  // conversion gives 0 and an empty string.
  std::string utf8(text.size() * 3 + 1, '\0');
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &utf8[0], (int)utf8.size(), nullptr,
                              nullptr);
  utf8.resize(n > 0 ? (size_t)n - 1 : 0);
  return utf8;
}

bool Holds(const std::wstring& texts, const wchar_t* part) {
  return texts.find(part) != std::wstring::npos;
}

HWND WaitForMessageBox(const ProgramRun& run, DWORD ms);
HWND WaitForOtherWindow(const ProgramRun& run, HWND known, DWORD ms);

TEST_CASE("any code page: dialogs 2003, 104 and 106 and the message boxes read in Japanese") {
  // When the variable is set, the run must really be under that code page; otherwise a locale that
  // did not take effect would let the test pass without testing anything new. Unset, any code page
  // will do.
  if (const char* acp = std::getenv("QUIBEX_TEST_ACP"))
    CHECK_MSG(GetACP() == (UINT)std::atoi(acp), "the ANSI code page is %u", GetACP());
  std::string path = SettingsFile();
  WriteBytes(path, "[LIST]\r\n000=0\r\n001=99\r\nLISTNUM=2\r\n");
  ProgramRun run = Start("/c");
  HWND dialog = ConfigureDialogOrEnd(run, "no dialog 2003, or its caption differs");
  if (!dialog) return;
  std::wstring texts = AllTexts(dialog);
  // Conversion to a code page puts "?" for a character it lacks, so a single one betrays a text
  // that went through the ANSI calls. This works only while none of the checked texts has a
  // question mark of its own.
  CHECK_MSG(texts.find(L'?') == std::wstring::npos, "2003: [%s]", Shown(texts).c_str());
  // The three groups, and a button.
  for (const wchar_t* part : {L"\x5168\x4F53\x8A2D\x5B9A|", L"\x9806\x5E8F\x8A2D\x5B9A|",
                              L"\xFF7B\xFF73\xFF9D\xFF84\xFF9E\x8A2D\x5B9A|", L"\x4E0A\x3078(&U)|"})
    CHECK_MSG(Holds(texts, part), "2003 lacks [%s]: [%s]", Shown(part).c_str(),
              Shown(texts).c_str());
  // The unknown entry's row, "(不明 99)", which the program writes itself.
  wchar_t row[64] = {};
  SendDlgItemMessageW(dialog, IDC_PLAY_ORDER, LB_GETTEXT, 1, (LPARAM)row);
  CHECK_MSG(std::wcscmp(row, L"(\x4E0D\x660E 99)") == 0, "row 1 [%s]", Shown(row).c_str());

  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ADD, BN_CLICKED), 0);
  HWND add = WaitForDialog(run, kAddCaption, 10000);
  CHECK_MSG(add != nullptr, "no dialog 104, or its caption differs");
  if (add) {
    std::wstring add_texts = AllTexts(add);
    CHECK_MSG(add_texts.find(L'?') == std::wstring::npos, "104: [%s]", Shown(add_texts).c_str());
    CHECK_EQ(SendDlgItemMessageA(add, IDC_EFFECT_LIST, LB_GETCOUNT, 0, 0), 16);
    // Cancelled, so the list stays as it was for the rest of the test.
    PostMessageA(add, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    CHECK(WaitUntilGone(add, 10000));
  }

  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_INFORMATION, BN_CLICKED), 0);
  // "QUIBEX - ﾊﾞｰｼﾞｮﾝ情報"
  HWND about = WaitForDialog(run, L"QUIBEX - \xFF8A\xFF9E\xFF70\xFF7C\xFF9E\xFF6E\xFF9D\x60C5\x5831", 10000);
  CHECK_MSG(about != nullptr, "no dialog 106, or its caption differs");
  if (about) {
    std::wstring about_texts = AllTexts(about);
    CHECK_MSG(about_texts.find(L'?') == std::wstring::npos, "106: [%s]",
              Shown(about_texts).c_str());
    CHECK(Holds(about_texts, L"\x7121\x4FDD\x8A3C"));  // 無保証
    PostMessageA(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    CHECK(WaitUntilGone(about, 10000));
  }

  // Browse: the open-file dialog's file type, "WAVEﾌｧｲﾙ (*.wav)".
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_BROWSE_STARTUP, BN_CLICKED), 0);
  // The chooser is found as any other visible window of the program, not by its caption. That is
  // why the test waited for dialogs 104 and 106 to be gone: one still showing would be taken for
  // it.
  HWND chooser = WaitForOtherWindow(run, dialog, 20000);
  CHECK_MSG(chooser != nullptr, "no open-file dialog");
  if (chooser) {
    const int kFileTypes = 0x470;  // cmb1 of the platform's open-file dialog
    wchar_t type[128] = {};
    // Asked repeatedly, because the window can be visible before its list of file types is filled;
    // the first non-empty answer ends the wait.
    for (DWORD start = GetTickCount(); !type[0] && GetTickCount() - start < 10000; Sleep(50))
      SendDlgItemMessageW(chooser, kFileTypes, CB_GETLBTEXT, 0, (LPARAM)type);
    CHECK_MSG(std::wcscmp(type, L"WAVE\xFF8C\xFF67\xFF72\xFF99 (*.wav)") == 0, "file type [%s]",
              Shown(type).c_str());
    PostMessageA(chooser, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    CHECK(WaitUntilGone(chooser, 10000));
  }

  // A sound path with a character that code page 1252 lacks ("音") is
  // refused at OK with a message that names its box, and the dialog stays.
  if (GetACP() == 1252) {
    SendDlgItemMessageW(dialog, IDC_SOUND_STARTUP, WM_SETTEXT, 0, (LPARAM)L"C:\\\x97F3.wav");
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    HWND box = WaitForMessageBox(run, 10000);
    CHECK_MSG(box != nullptr, "no message for a path that the code page cannot hold");
    if (box) {
      std::wstring box_texts = AllTexts(box);
      // "QUIBEX", then "起動時のｻｳﾝﾄﾞﾌｧｲﾙのﾊﾟｽに"...
      CHECK_MSG(box_texts.rfind(L"QUIBEX|", 0) == 0 &&
                    Holds(box_texts, L"\x8D77\x52D5\x6642\x306E\xFF7B\xFF73\xFF9D\xFF84\xFF9E") &&
                    box_texts.find(L'?') == std::wstring::npos,
                "message [%s]", Shown(box_texts).c_str());
      PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      CHECK(WaitUntilGone(box, 10000));
    }
    CHECK(IsWindow(dialog) && IsWindowVisible(dialog));
    // Back to a path that the code page can hold; otherwise the next OK would be refused here as
    // well and never reach the failing save.
    SendDlgItemMessageW(dialog, IDC_SOUND_STARTUP, WM_SETTEXT, 0, (LPARAM)L"C:\\start.wav");
  }

  // A save that fails: its message box.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  HWND box = WaitForMessageBox(run, 10000);
  CHECK_MSG(box != nullptr, "no message box");
  if (box) {
    std::wstring box_texts = AllTexts(box);
    // "設定ﾌｧｲﾙを保存できませんでした。", then the file and why.
    CHECK_MSG(Holds(box_texts, L"|\x8A2D\x5B9A\xFF8C\xFF67\xFF72\xFF99\x3092\x4FDD\x5B58") &&
                  box_texts.find(L'?') == std::wstring::npos,
              "message [%s]", Shown(box_texts).c_str());
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
  CHECK_EQ(WaitForExit(run, 10000), 1);
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_CASE("/c, then OK over a sound path of 300 bytes: a message, the dialog stays, no save") {
  std::string path = SettingsFile();
  WriteBytes(path, kStartFile);
  ProgramRun run = Start("/c");
  HWND dialog = ConfigureDialogOrEnd(run, "no dialog 2003");
  if (!dialog) return;
  std::string long_path = "C:\\" + std::string(296, 'w');
  // Set by message in the other process's box; SOUND_CHANGE is used so that the message has to
  // name a box other than the startup one.
  SendDlgItemMessageA(dialog, IDC_SOUND_CHANGE, WM_SETTEXT, 0, (LPARAM)long_path.c_str());
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  HWND box = WaitForMessageBox(run, 10000);
  CHECK_MSG(box != nullptr, "no message for a path too long");
  if (box) {
    std::wstring texts = AllTexts(box);
    // "切替時のｻｳﾝﾄﾞﾌｧｲﾙのﾊﾟｽが長すぎます。259ﾊﾞｲﾄまで..."
    CHECK_MSG(Holds(texts, L"|\x5207\x66FF\x6642\x306E") && Holds(texts, L"259"), "message [%s]",
              Shown(texts).c_str());
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    CHECK(WaitUntilGone(box, 10000));
  }
  // Still open after the refusal, so the test has to end the dialog itself; Cancel then gives 0,
  // and the file must still hold its starting bytes.
  CHECK(IsWindow(dialog) && IsWindowVisible(dialog));
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  CHECK_EQ(WaitForExit(run, 10000), 0);
  CHECK(FileBytes(path, "(no file)") == kStartFile);
}

// Repeats the search every 50 ms until a box turns up or `ms` has passed, and then returns null.
// It matches by process and title only, so an earlier box must be gone before the next one is
// awaited.
HWND WaitForMessageBox(const ProgramRun& run, DWORD ms) {
  BoxSearch box = {run.process.dwProcessId, nullptr};
  for (DWORD start = GetTickCount(); !box.found && GetTickCount() - start < ms; Sleep(50))
    EnumWindows(FindMessageBox, (LPARAM)&box);
  return box.found;
}

struct OtherSearch {
  DWORD process_id;
  HWND known, found;
};

// Accepts any visible top-level window of the process except the known one, whatever its caption;
// the first match ends the enumeration.
BOOL CALLBACK FindOtherWindow(HWND window, LPARAM param) {
  OtherSearch* s = (OtherSearch*)param;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == s->process_id && window != s->known && IsWindowVisible(window)) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

// A visible top-level window of the program's other than `known`.
HWND WaitForOtherWindow(const ProgramRun& run, HWND known, DWORD ms) {
  OtherSearch other = {run.process.dwProcessId, known, nullptr};
  for (DWORD start = GetTickCount(); !other.found && GetTickCount() - start < ms; Sleep(50))
    EnumWindows(FindOtherWindow, (LPARAM)&other);
  return other.found;
}

// Takes the program's path out of the arguments before the test runner sees them. With three
// arguments the runner gets two, starting at the path, which then stands where the program name is
// expected; with only the path given, it gets the program name alone.
int main(int argc, char** argv) {
  if (argc > 1) g_scr = argv[1];
  return check::run(argc > 2 ? argc - 1 : 1, argv + (argc > 2 ? 1 : 0));
}
