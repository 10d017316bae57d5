/*
 * Carries text between the program and its dialogs along one of two paths, picked by
 * UsesUnicodeDialogs: ANSI calls that pass the bytes as they are, or wide calls with a conversion
 * on the way. AddOwnText and AddSystemText extend both forms of a ScreenText at once, so a message
 * can be pieced together before the path is chosen. List rows go in and come back through the same
 * OwnCodePage.
 */
#include "config/dialog_texts.h"

#include <vector>

namespace {

const char kCaption[] = "QUIBEX";

UINT OwnCodePage() { return IsValidCodePage(932) ? 932 : CP_ACP; }

// The first call only measures, with the terminator counted: "ab" gives 3 units. Building the
// result from the pointer drops the terminator again, so pieces can be joined. A failed conversion
// gives an empty string.
std::basic_string<WCHAR> Widened(UINT code_page, const char* text) {
  int units = MultiByteToWideChar(code_page, 0, text, -1, nullptr, 0);
  if (units <= 0) return {};
  std::vector<WCHAR> wide((size_t)units);
  MultiByteToWideChar(code_page, 0, text, -1, wide.data(), units);
  return std::basic_string<WCHAR>(wide.data());
}

std::string Narrowed(UINT code_page, const std::basic_string<WCHAR>& wide) {
  int bytes = WideCharToMultiByte(code_page, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::vector<char> text((size_t)bytes);
  WideCharToMultiByte(code_page, 0, wide.c_str(), -1, text.data(), bytes, nullptr, nullptr);
  return std::string(text.data());
}

}  // namespace

bool UsesUnicodeDialogs() {
  // -1 stands for not asked yet, so the answer is found once and kept. A version query that fails
  // counts as the NT family.
  static int unicode = -1;
  if (unicode < 0) {
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    unicode = !(GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS);
  }
  return unicode != 0;
}

void AddOwnText(ScreenText* text, const char* shift_jis) {
  text->ansi += shift_jis;
  text->wide += Widened(OwnCodePage(), shift_jis);
}

void AddSystemText(ScreenText* text, const char* ansi) {
  text->ansi += ansi;
  text->wide += Widened(CP_ACP, ansi);
}

INT_PTR ShowDialog(HINSTANCE instance, int id, HWND owner, DLGPROC proc) {
  if (UsesUnicodeDialogs()) return DialogBoxParamW(instance, MAKEINTRESOURCEW(id), owner, proc, 0);
  return DialogBoxParamA(instance, MAKEINTRESOURCEA(id), owner, proc, 0);
}

int ShowMessage(HWND owner, const ScreenText& text, UINT type) {
  if (!UsesUnicodeDialogs()) return MessageBoxA(owner, text.ansi.c_str(), kCaption, type);
  ScreenText caption;
  AddOwnText(&caption, kCaption);
  return MessageBoxW(owner, text.wide.c_str(), caption.wide.c_str(), type);
}

LRESULT PutListRow(HWND dialog, int list, UINT message, WPARAM at, const char* shift_jis) {
  if (!UsesUnicodeDialogs()) return SendDlgItemMessageA(dialog, list, message, at, (LPARAM)shift_jis);
  ScreenText row;
  AddOwnText(&row, shift_jis);
  return SendDlgItemMessageW(dialog, list, message, at, (LPARAM)row.wide.c_str());
}

// The length is asked first: LB_GETTEXT itself takes no buffer size.
int GetListRow(HWND dialog, int list, int row, std::string* shift_jis) {
  if (!UsesUnicodeDialogs()) {
    LRESULT length = SendDlgItemMessageA(dialog, list, LB_GETTEXTLEN, row, 0);
    if (length == LB_ERR) return 0;
    std::vector<char> text((size_t)length + 1, '\0');
    if (SendDlgItemMessageA(dialog, list, LB_GETTEXT, row, (LPARAM)text.data()) == LB_ERR) return 0;
    *shift_jis = text.data();
    return 1;
  }
  LRESULT length = SendDlgItemMessageW(dialog, list, LB_GETTEXTLEN, row, 0);
  if (length == LB_ERR) return 0;
  std::vector<WCHAR> text((size_t)length + 1, 0);
  if (SendDlgItemMessageW(dialog, list, LB_GETTEXT, row, (LPARAM)text.data()) == LB_ERR) return 0;
  *shift_jis = Narrowed(OwnCodePage(), text.data());
  return 1;
}

// `ansi` is filled whatever the answer. A text both too long and outside the code page is reported
// as too long.
SystemTextFit GetSystemTextItem(HWND dialog, int id, char* ansi, int size) {
  // Read in full, then measured: the ANSI call alone would cut the text
  // to the buffer without saying so.
  std::vector<char> text(4096, '\0');
  GetDlgItemTextA(dialog, id, text.data(), (int)text.size());
  lstrcpynA(ansi, text.data(), size);
  int length = lstrlenA(text.data());
  // With a size of 260, 259 bytes fit beside the terminator and 260 do not. A length of 4095 fills
  // the read buffer, so the box may hold more.
  if (length >= size || length >= (int)text.size() - 1) return kTextTooLong;
  // UTF-8 has every character, and WideCharToMultiByte fails for it when handed a pointer such as
  // `lossy`.
  if (!UsesUnicodeDialogs() || GetACP() == CP_UTF8) return kTextFits;
  // Any character that the ANSI code page lacks would be saved as "?" or
  // as a look-alike, naming another file.
  std::vector<WCHAR> wide(4096, 0);
  GetDlgItemTextW(dialog, id, wide.data(), (int)wide.size());
  BOOL lossy = FALSE;
  // With no output buffer this only measures, yet still sets `lossy`; the flag makes look-alikes
  // count as lost.
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), -1, nullptr, 0, nullptr, &lossy);
  return lossy ? kTextNotInCodePage : kTextFits;
}
