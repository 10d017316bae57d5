// The open-file dialog of the common dialogs: a test's hook, else the
// display's file chooser; headless and unhooked it is cancelled at once.
#include <commdlg.h>

#include <winapi_ext_dialog.h>

#include "user/dialog.h"

namespace {

WinapiOpenFileHook g_hook;
void* g_context;

}  // namespace

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn) {
  if (!ofn || ofn->lStructSize < OPENFILENAME_SIZE_VERSION_400A) return FALSE;
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
  if (g_hook) return g_hook(ofn, g_context);
  winapi::dialog::Realization* r = winapi::dialog::ActiveRealization();
  return r ? r->ChooseOpenFile(ofn) : FALSE;
}

void WinapiSetOpenFileHook(WinapiOpenFileHook hook, void* context) {
  g_hook = hook;
  g_context = context;
}
