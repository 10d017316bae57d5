// winapi's own extension of the dialog manager for Linux: the program's
// resources, the choice between showing dialogs and running them headless,
// and hooks through which tests answer dialogs without a display. Nothing
// here exists on Windows; code that uses it builds natively only.
//
// Dialogs are built from the DIALOG templates of a compiled resource file
// (.res), which the build embeds in each program. They are realised in one
// of two ways:
//   - shown with GTK 3 on the display (QUIBEX_DIALOGS=gtk, or by default
//     when a display is present and GTK starts);
//   - headless (QUIBEX_DIALOGS=headless, or when there is no display): the
//     controls exist only as data, driven through messages. A modal dialog
//     that nothing answers (no hook, nothing in the queue, no timer) ends
//     at once with -1, as a dialog that could not be shown.
#pragma once
#include <windows.h>
#include <commdlg.h>

#ifdef __cplusplus
extern "C" {
#endif

// Makes the resources of a compiled .res file (its bytes, which must stay
// valid) available to FindResource-like lookups such as DialogBoxParamA's.
// Resources registered later are searched first. Returns 1; 0 and nothing
// registered when the bytes are not a resource file.
int WinapiRegisterResources(const void* res, size_t size);

// Whether dialogs are shown with GTK (FALSE: headless). Decided at the
// first dialog unless set before.
BOOL WinapiDialogsShown(void);
void WinapiUseHeadlessDialogs(BOOL headless);

// Called by DialogBoxParamA for every modal dialog once WM_INITDIALOG has
// run and the dialog is up, before its message loop starts: the hook drives
// the dialog through messages (SendMessageA, PostMessageA, EndDialog) and
// returns; the loop then handles whatever it posted. NULL removes it.
typedef void (*WinapiDialogHook)(HWND dialog, void* context);
void WinapiSetDialogHook(WinapiDialogHook hook, void* context);

// Answers GetOpenFileNameA in place of the file chooser: it gets the
// caller's record, may fill lpstrFile, and returns what GetOpenFileNameA
// is to return. NULL removes it; headless, GetOpenFileNameA then returns
// FALSE (as if cancelled).
typedef BOOL (*WinapiOpenFileHook)(OPENFILENAMEA* ofn, void* context);
void WinapiSetOpenFileHook(WinapiOpenFileHook hook, void* context);

#ifdef __cplusplus
}
#endif
