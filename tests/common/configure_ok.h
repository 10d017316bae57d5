// Opens the configuration dialog 2003, presses OK and answers the message
// box that a save which cannot be made brings up; returns that box's text,
// empty when none came. Headless dialogs, natively.
#pragma once
#include <windows.h>
#include <winapi_ext_dialog.h>

#include <string>

#include "config/dialog.h"
#include "res/resource.h"

inline std::string PressOkAndReadMessageBox() {
  static std::string box_text;
  box_text.clear();
  WinapiSetDialogHook(
      [](HWND box, void*) {
        WinapiSetDialogHook(nullptr, nullptr);
        char text[512];
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        box_text = text;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
      },
      nullptr);
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CONFIGURE),
                                   nullptr, ScreenSaverConfigureDialog, 0);
  if (dialog) {
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    DestroyWindow(dialog);
  }
  WinapiSetDialogHook(nullptr, nullptr);
  return box_text;
}
