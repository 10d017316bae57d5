/*
 * Plays the user for dialog tests through window messages, and reads or replaces the settings file
 * on disk. A modal call blocks its caller, so the answer is stored in g_answer beforehand and a
 * timer or hook delivers it once from inside the call. Modeless dialogs are driven directly: a key
 * goes through the dialog's keyboard handling, then the queue is emptied so its effects are
 * visible on return.
 */
#include "drive.h"

#include <cstdio>
#include <cstring>

#include "config/settings.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <winapi_ext_dialog.h>
#endif

namespace {

// Holds one pending answer; arming another replaces it.
void (*g_answer)(HWND dialog);

#ifdef _WIN32
struct Found {
  HWND dialog;
};

BOOL CALLBACK FindModalDialog(HWND window, LPARAM param) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  // "#32770" is the system's window class for dialogs. Hidden or disabled ones are passed over,
  // and FALSE stops the search at the first match.
  if (std::strcmp(name, "#32770") == 0 && IsWindowVisible(window) && IsWindowEnabled(window)) {
    ((Found*)param)->dialog = window;
    return FALSE;
  }
  return TRUE;
}

// Runs inside the modal dialog's own loop.
void CALLBACK AnswerTimer(HWND, UINT, UINT_PTR id, DWORD) {
  Found found = {nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindModalDialog, (LPARAM)&found);
  // Not up yet: the timer keeps running and looks again.
  if (!found.dialog) return;
  KillTimer(nullptr, id);
  // Emptied before the call, so the answer can arm the next dialog itself.
  void (*answer)(HWND) = g_answer;
  g_answer = nullptr;
  answer(found.dialog);
}
#else
void AnswerHook(HWND dialog, void*) {
  WinapiSetDialogHook(nullptr, nullptr);
  void (*answer)(HWND) = g_answer;
  g_answer = nullptr;
  answer(dialog);
}
#endif

}  // namespace

void AnswerNextDialog(void (*answer)(HWND dialog)) {
  g_answer = answer;
#ifdef _WIN32
  SetTimer(nullptr, 0, 10, AnswerTimer);
#else
  WinapiSetDialogHook(AnswerHook, nullptr);
#endif
}

void PumpMessages(HWND dialog) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // A message handled here is already dispatched; going on would deliver it twice.
    if (dialog && IsDialogMessageA(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void PressKey(HWND dialog, int id, UINT virtual_key) {
  MSG msg = {};
  msg.hwnd = id ? GetDlgItem(dialog, id) : dialog;
  msg.message = WM_KEYDOWN;
  msg.wParam = virtual_key;
  msg.lParam = 1;
  if (!IsDialogMessageA(dialog, &msg)) DispatchMessageA(&msg);
  PumpMessages(dialog);
}

std::string SettingsFile() {
  char path[260];
  SettingsPath(path);
  return path;
}

std::string ReadSettingsFile() {
  std::string path = SettingsFile();
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "(no file)";
  std::string bytes;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

void WriteSettingsFile(const char* bytes) {
  std::string path = SettingsFile();
  // Flushed before the removal, so cached values are not written over the new file later.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
  std::remove(path.c_str());
  if (!bytes) return;
#ifndef _WIN32
  // The settings folder exists only after the first profile write.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0755);
#endif
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes, 1, std::strlen(bytes), f);
  std::fclose(f);
}

std::string ListRows(HWND dialog, int id) {
  std::string rows;
  int count = (int)SendDlgItemMessageA(dialog, id, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    // The length excludes the terminator, so 255 characters is the longest row that fits.
    if (SendDlgItemMessageA(dialog, id, LB_GETTEXTLEN, i, 0) >= (LRESULT)sizeof text)
      return "(long row)";
    SendDlgItemMessageA(dialog, id, LB_GETTEXT, i, (LPARAM)text);
    if (i) rows += "|";
    rows += text;
  }
  return rows;
}

int ListSelection(HWND dialog, int id) {
  return (int)SendDlgItemMessageA(dialog, id, LB_GETCURSEL, 0, 0);
}
