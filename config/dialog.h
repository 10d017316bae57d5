// The configuration dialog (resource 2003) and the two dialogs it opens:
// choosing an effect to add (104) and the about box (106). The dialog reads
// the settings file when it opens and writes it on OK; every change lives
// in its controls until then.
#pragma once
#include <windows.h>
#include "res/resource.h"

// The procedure of dialog 2003, exported from the .scr under this name.
// Handles WM_INITDIALOG and, by the control id in the low word of wParam,
// WM_COMMAND; returns 1 for what it handles and 0 otherwise. The dialog
// ends with 1 after OK and 0 after Cancel.
extern "C" INT_PTR WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wparam,
                                                     LPARAM lparam);

// Set when the last OK could not save the settings (the dialog said so).
extern int g_configure_save_failed;

// Dialog 104: ends with the catalogue index of the chosen effect, or -1.
INT_PTR WINAPI AddEffectDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Dialog 106: ends with 1 after OK and 0 after the close box; Escape does
// not close it.
INT_PTR WINAPI AboutDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Shows the open-file dialog for one WAVE file. `path` (260 bytes) holds the
// initial file name on entry and the chosen path on return. Returns the
// open-file call's result: 1 when the user chose a file.
int ChooseSoundFile(HWND owner, HINSTANCE instance, char* path);

// Called by the host before the dialog; the dialog needs no classes of its
// own. Returns 1.
BOOL WINAPI RegisterConfigureClasses(HINSTANCE instance);
