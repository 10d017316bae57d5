// The open-file dialog of the common dialogs: a test's hook, else the
// display's file chooser; headless and unhooked it is cancelled at once.
#include <commdlg.h>

#include <winapi_ext_dialog.h>

#include "user/dialog.h"

namespace {

WinapiOpenFileHook g_hook;
void* g_context;
DWORD g_error;

enum : DWORD { kStructSize = 0x0001, kInitialization = 0x0002 };

}  // namespace

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn) {
  g_error = 0;
  if (!ofn || ofn->lStructSize < OPENFILENAME_SIZE_VERSION_400A) {
    g_error = kStructSize;
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    g_error = kInitialization;
    return FALSE;
  }
  if (g_hook) return g_hook(ofn, g_context);
  winapi::dialog::Realization* r = winapi::dialog::ActiveRealization();
  return r ? r->ChooseOpenFile(ofn) : FALSE;
}

DWORD WINAPI CommDlgExtendedError(void) { return g_error; }

void WinapiSetOpenFileHook(WinapiOpenFileHook hook, void* context) {
  g_hook = hook;
  g_context = context;
}
