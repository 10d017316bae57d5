// Browse and Test of dialog 2003 (natively: the open-file dialog is
// answered by winapi's hook and the sound calls are recorded, not played).
#include <windows.h>
#include <commdlg.h>

#include <cstring>
#include <string>

#include <winapi_ext_dialog.h>
#include <winapi_ext_sound.h>

#include "common/check.h"
#include "config/dialog.h"
#include "config/settings.h"
#include "dialog/drive.h"

namespace {

// What the open-file dialog was given, and what it answers.
struct FileDialogSeen {
  // Counts dialogs opened since the last reset. Tests that check it clear g_seen just before the
  // press, so 1 means that one press opened one dialog.
  int calls;
  // A shallow copy: its pointers still aim at the caller's buffers, so after the press the tests
  // compare only its numbers, handles and null pointers. Texts that matter are copied into the
  // strings below while the call is still running.
  OPENFILENAMEA ofn;
  std::string file;    // lpstrFile on entry
  std::string filter;  // lpstrFilter up to its double zero
  std::string title;   // lpstrFileTitle on entry
};
FileDialogSeen g_seen;
const char* g_choose;  // null: the user cancels

// Stands in for the user in the open-file dialog: records the request first, then cancels (FALSE)
// or writes g_choose into the caller's buffer, which must have room for it.
BOOL AnswerOpenFile(OPENFILENAMEA* ofn, void*) {
  ++g_seen.calls;
  g_seen.ofn = *ofn;
  g_seen.file = ofn->lpstrFile;
  g_seen.title = ofn->lpstrFileTitle ? ofn->lpstrFileTitle : "(none)";
  g_seen.filter.clear();
  // A filter holds zeros inside, between a name and its pattern, so the loop ends only where two
  // zeros meet. Single zeros are copied along; the closing pair is then appended, which makes 30 +
  // 2 = 32 bytes for the filter expected below.
  for (const char* p = ofn->lpstrFilter; p && (p[0] || p[1]); ++p) g_seen.filter.push_back(*p);
  if (ofn->lpstrFilter) g_seen.filter.append("\0\0", 2);
  if (!g_choose) return FALSE;
  std::strcpy(ofn->lpstrFile, g_choose);
  return TRUE;
}

// Puts the settings file in place before the dialog exists, because the boxes take their first
// texts from it. The dialog is modeless, so the test goes on at once and must destroy it itself.
HWND OpenDialog(const char* file) {
  // The playlist is a global that outlives each dialog; clearing it keeps one case's entries out
  // of the next.
  g_playlist = Playlist{};
  WriteSettingsFile(file);
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CONFIGURE),
                                   nullptr, ScreenSaverConfigureDialog, 0);
  CHECK(dialog != nullptr);
  return dialog;
}

// Sent, not posted: the button's handler has finished when this returns, so results can be checked
// on the next line. A handler that opens a modal dialog therefore needs its answer arranged before
// the press.
void Press(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

std::string BoxText(HWND dialog, int id) {
  char text[300] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// One value of each kind: a path, the word NO and an empty text. The tables below count on which
// box gets which.
const char kSounds[] =
    "[OPTION]\r\nSOUND_STARTUP=C:\\start.wav\r\nSOUND_CHANGE=NO\r\nSOUND_EXIT=\r\n";

}  // namespace

TEST_CASE("Browse asks for a WAVE file with the box's text as the initial name") {
  struct Case {
    int button, box;
    const char* initial;
  } cases[] = {
      {IDC_BROWSE_STARTUP, IDC_SOUND_STARTUP, "C:\\start.wav"},
      {IDC_BROWSE_CHANGE, IDC_SOUND_CHANGE, "NO"},
      {IDC_BROWSE_EXIT, IDC_SOUND_EXIT, ""},
  };
  WinapiSetOpenFileHook(AnswerOpenFile, nullptr);
  for (const Case& c : cases) {
    HWND dialog = OpenDialog(kSounds);
    // Reset after the dialog is up, so that whatever is recorded comes from this press alone.
    g_seen = FileDialogSeen{};
    g_choose = nullptr;
    Press(dialog, c.button);
    CHECK_EQ(g_seen.calls, 1);
    const OPENFILENAMEA& ofn = g_seen.ofn;
    CHECK_MSG(g_seen.file == c.initial, "button %d: initial name [%s]", c.button,
              g_seen.file.c_str());
    // "WAVEﾌｧｲﾙ (*.wav)", its pattern, the double zero: asked for through
    // GetOpenFileNameW, the program's Shift-JIS read with code page 932,
    // and here in the ANSI code page, UTF-8, with room for three bytes a
    // unit.
    CHECK(g_seen.filter ==
          std::string("WAVE\xef\xbe\x8c\xef\xbd\xa7\xef\xbd\xb2\xef\xbe\x99 (*.wav)\0*.wav\0\0", 32));
    CHECK_EQ(ofn.lStructSize, OPENFILENAME_SIZE_VERSION_400A);
    CHECK(ofn.hwndOwner == dialog);
    CHECK(ofn.lpstrCustomFilter == nullptr);
    CHECK_EQ(ofn.nFilterIndex, 0);
    CHECK_EQ(ofn.nMaxFile, 3 * 260);
    CHECK(g_seen.title.empty());
    CHECK_EQ(ofn.nMaxFileTitle, 3 * 260);
    CHECK(ofn.lpstrInitialDir == nullptr && ofn.lpstrTitle == nullptr &&
          ofn.lpstrDefExt == nullptr);
    CHECK_EQ(ofn.Flags, 0x00280014);
    CHECK(ofn.lpfnHook == nullptr && ofn.lpTemplateName == nullptr);
    DestroyWindow(dialog);
  }
  WinapiSetOpenFileHook(nullptr, nullptr);
}

TEST_CASE(
    "a chosen file starts playing at once and goes into the box; cancelling changes nothing") {
  WinapiSetOpenFileHook(AnswerOpenFile, nullptr);
  HWND dialog = OpenDialog(kSounds);
  // Recording starts once the dialog is open, so the count covers the button presses only.
  WinapiSoundRecord(FALSE);
  g_choose = "/sounds/switch.wav";
  Press(dialog, IDC_BROWSE_CHANGE);
  CHECK_EQ(WinapiSoundCallCount(), 1);
  CHECK(std::strcmp(WinapiSoundCallText(0), "/sounds/switch.wav") == 0);
  CHECK_EQ(WinapiSoundCallFlags(0), 0x83);
  CHECK(BoxText(dialog, IDC_SOUND_CHANGE) == "/sounds/switch.wav");
  // From here both presses are cancelled. The recording was not restarted, so the count has to
  // stay at the 1 of the chosen file.
  g_choose = nullptr;
  Press(dialog, IDC_BROWSE_CHANGE);
  Press(dialog, IDC_BROWSE_STARTUP);
  CHECK_EQ(WinapiSoundCallCount(), 1);
  CHECK(BoxText(dialog, IDC_SOUND_CHANGE) == "/sounds/switch.wav");
  CHECK(BoxText(dialog, IDC_SOUND_STARTUP) == "C:\\start.wav");
  WinapiSoundStopRecording();
  WinapiSetOpenFileHook(nullptr, nullptr);
  DestroyWindow(dialog);
}

TEST_CASE("Test plays the three boxes' texts in order, each to its end") {
  // With no settings file all three boxes read NO. The last row types a text that is never saved,
  // which shows that Test takes the boxes' present texts and not the file's.
  struct Case {
    const char* file;
    const char* change_box;  // typed into box 1012 before Test; null: as opened
    const char* texts[3];
  } cases[] = {
      {nullptr, nullptr, {"NO", "NO", "NO"}},
      {kSounds, nullptr, {"C:\\start.wav", "NO", ""}},
      {kSounds, "D:\\unsaved.wav", {"C:\\start.wav", "D:\\unsaved.wav", ""}},
  };
  for (const Case& c : cases) {
    HWND dialog = OpenDialog(c.file);
    if (c.change_box) SetDlgItemTextA(dialog, IDC_SOUND_CHANGE, c.change_box);
    WinapiSoundRecord(FALSE);
    Press(dialog, IDC_TEST);
    // Three calls even where a box holds NO or nothing: Test hands those texts on as well instead
    // of skipping them.
    CHECK_EQ(WinapiSoundCallCount(), 3);
    // The second bound keeps the loop inside the record when fewer than three calls were made.
    for (int i = 0; i < 3 && i < WinapiSoundCallCount(); ++i) {
      CHECK_MSG(std::strcmp(WinapiSoundCallText(i), c.texts[i]) == 0,
                "call %d: [%s], expected [%s]", i, WinapiSoundCallText(i), c.texts[i]);
      CHECK_EQ(WinapiSoundCallFlags(i), 0x82);
    }
    WinapiSoundStopRecording();
    DestroyWindow(dialog);
  }
}

std::string g_box_text;
// 0xFFFF is the id of a message box's text control. The OK is posted, so the box's own loop
// handles it after this function has returned.
void ReadAndDismiss(HWND box) {
  char text[512] = {};
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  g_box_text = text;
  PostMessageA(box, WM_COMMAND, IDOK, 0);
}

int g_boxes;

void AnswerMessageBox(HWND box, void*) {
  ++g_boxes;
  ReadAndDismiss(box);
}

// Only the startup box varies. The other two keep NO and the empty text from kSounds, so a message
// box can only be due to the startup text.
TEST_CASE("Test says so when a sound could not be played, and not for NO or empty boxes") {
  struct Case {
    const char* startup;
    int boxes;
  } cases[] = {
      {"/no/such/folder/start.wav", 1},
      {"NO", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    HWND dialog = OpenDialog(kSounds);
    SetDlgItemTextA(dialog, IDC_SOUND_STARTUP, c.startup);
    WinapiSoundRecord(TRUE);
    g_boxes = 0;
    g_box_text.clear();
    // Set before the press, since the message box is modal and the press would not return until
    // something answers it.
    WinapiSetDialogHook(AnswerMessageBox, nullptr);
    Press(dialog, IDC_TEST);
    WinapiSetDialogHook(nullptr, nullptr);
    CHECK_EQ(WinapiSoundCallCount(), 3);
    CHECK_MSG(g_boxes == c.boxes, "[%s]: %d message boxes", c.startup, g_boxes);
    // "ｻｳﾝﾄﾞを再生できませんでした。"
    if (c.boxes)
      CHECK_MSG(g_box_text.find("\xbb\xb3\xdd\xc4\xde\x82\xf0\x8d\xc4\x90\xb6") == 0,
                "box text [%s]", g_box_text.c_str());
    WinapiSoundStopRecording();
    DestroyWindow(dialog);
  }
}

TEST_CASE("a long sound text: Browse and Test take 255 characters of it") {
  std::string long_text(300, 'w');
  HWND dialog = OpenDialog(nullptr);
  SetDlgItemTextA(dialog, IDC_SOUND_STARTUP, long_text.c_str());
  WinapiSetOpenFileHook(AnswerOpenFile, nullptr);
  g_seen = FileDialogSeen{};
  g_choose = nullptr;
  Press(dialog, IDC_BROWSE_STARTUP);
  CHECK_EQ(g_seen.file.size(), 255);
  WinapiSetOpenFileHook(nullptr, nullptr);
  WinapiSoundRecord(FALSE);
  Press(dialog, IDC_TEST);
  CHECK_EQ(std::strlen(WinapiSoundCallText(0)), 255);
  WinapiSoundStopRecording();
  DestroyWindow(dialog);
}

// The file keeps 259 bytes of a sound path: a longer one would be saved
// cut, naming another file, so OK refuses it, says which, and stays open.
TEST_CASE("OK saves a sound path of 259 bytes, and refuses a longer one with a message") {
  // 259 and 260 are the two sides of the limit; the third row tries another box, to show that the
  // message names the right one.
  struct Case {
    int box;
    size_t length;
    bool saved;
    const char* label;  // the box's label, which the message names
  } cases[] = {
      {IDC_SOUND_STARTUP, 259, true, ""},
      {IDC_SOUND_STARTUP, 260, false, "\x8bN\x93\xae\x8e\x9e"},  // 起動時
      {IDC_SOUND_EXIT, 300, false, "\x8fI\x97\xb9\x8e\x9e"},     // 終了時
  };
  for (const Case& c : cases) {
    std::string path(c.length, 'w');
    HWND dialog = OpenDialog(nullptr);
    SetDlgItemTextA(dialog, c.box, path.c_str());
    ShowWindow(dialog, SW_SHOW);  // EndDialog would hide it
    // A marker that no message equals: if it is still there after OK, no box was shown.
    g_box_text = "(no message)";
    AnswerNextDialog(ReadAndDismiss);
    Press(dialog, IDOK);
    std::string bytes = ReadSettingsFile();
    // Looks for the whole line, from the equals sign to the line end, so a path that was saved cut
    // does not count as saved.
    bool saved = bytes.find("=" + path + "\r\n") != std::string::npos;
    CHECK_MSG(saved == c.saved, "%zu bytes: file [%s]", c.length, bytes.c_str());
    if (c.saved) {
      CHECK_MSG(g_box_text == "(no message)", "%zu bytes: [%s]", c.length, g_box_text.c_str());
    } else {
      // "...のｻｳﾝﾄﾞﾌｧｲﾙのﾊﾟｽが長すぎます。"
      CHECK_MSG(g_box_text.find(std::string(c.label) + "\x82\xcc\xbb\xb3\xdd\xc4\xde") == 0 &&
                    g_box_text.find("259") != std::string::npos,
                "%zu bytes: [%s]", c.length, g_box_text.c_str());
      // OpenDialog removed the file, so its absence shows that OK refused before writing anything,
      // not merely that it left out the long path.
      CHECK(bytes == "(no file)");
      CHECK_MSG(IsWindowVisible(dialog), "%zu bytes: the dialog ended", c.length);
    }
    DestroyWindow(dialog);
  }
}

CHECK_MAIN()
