// The open-file dialog of the common dialogs: a test's hook, else the
// display's file chooser; headless and unhooked it is cancelled at once.
#include <commdlg.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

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

namespace {

// UTF-16 to the ANSI code page and back; `units` -1 for a terminated text.
std::string Narrow(LPCWSTR wide, int units = -1) {
  if (!wide) return {};
  int bytes = WideCharToMultiByte(CP_ACP, 0, wide, units, nullptr, 0, nullptr, nullptr);
  std::string text(bytes > 0 ? (size_t)bytes : 0, '\0');
  if (bytes > 0) WideCharToMultiByte(CP_ACP, 0, wide, units, &text[0], bytes, nullptr, nullptr);
  return text;
}

// Into `out` of `size` units, cut to them; the units written, terminator
// excluded.
int Widen(const char* text, LPWSTR out, DWORD size) {
  if (!out || size == 0) return 0;
  int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::vector<WCHAR> wide(units > 0 ? (size_t)units : 1, 0);
  if (units > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), units);
  size_t kept = std::min<size_t>(wide.size() - 1, (size_t)size - 1);
  std::copy(wide.begin(), wide.begin() + (long)kept, out);
  out[kept] = 0;
  return (int)kept;
}

// A filter list, pairs of terminated texts ending with an empty one.
std::string NarrowList(LPCWSTR list) {
  if (!list) return {};
  int units = 0;
  while (list[units] || list[units + 1]) ++units;
  return Narrow(list, units + 2);
}

}  // namespace

BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn) {
  if (!ofn || ofn->lStructSize < OPENFILENAME_SIZE_VERSION_400W) return FALSE;
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
  // Each UTF-16 unit takes at most three bytes of UTF-8.
  std::string file = Narrow(ofn->lpstrFile);
  file.resize(std::max<size_t>(file.size() + 1, (size_t)ofn->nMaxFile * 3), '\0');
  std::string title((size_t)ofn->nMaxFileTitle * 3, '\0');
  const std::string filter = NarrowList(ofn->lpstrFilter);
  const std::string initial = Narrow(ofn->lpstrInitialDir), caption = Narrow(ofn->lpstrTitle);
  const std::string extension = Narrow(ofn->lpstrDefExt);
  OPENFILENAMEA a = {};
  a.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  a.hwndOwner = ofn->hwndOwner;
  a.hInstance = ofn->hInstance;
  a.lpstrFilter = ofn->lpstrFilter ? filter.c_str() : nullptr;
  a.nFilterIndex = ofn->nFilterIndex;
  a.lpstrFile = &file[0];
  a.nMaxFile = (DWORD)file.size();
  a.lpstrFileTitle = ofn->lpstrFileTitle ? &title[0] : nullptr;
  a.nMaxFileTitle = ofn->lpstrFileTitle ? (DWORD)title.size() : 0;
  a.lpstrInitialDir = ofn->lpstrInitialDir ? initial.c_str() : nullptr;
  a.lpstrTitle = ofn->lpstrTitle ? caption.c_str() : nullptr;
  a.Flags = ofn->Flags;
  a.lpstrDefExt = ofn->lpstrDefExt ? extension.c_str() : nullptr;
  a.lCustData = ofn->lCustData;
  if (!GetOpenFileNameA(&a)) return FALSE;
  int units = Widen(a.lpstrFile, ofn->lpstrFile, ofn->nMaxFile);
  if (ofn->lpstrFileTitle) Widen(a.lpstrFileTitle, ofn->lpstrFileTitle, ofn->nMaxFileTitle);
  ofn->nFilterIndex = a.nFilterIndex;
  // The offsets count UTF-16 units of the name as returned.
  int name = units, dot = 0;
  while (name > 0 && ofn->lpstrFile[name - 1] != '/') --name;
  for (int i = name; i < units; ++i)
    if (ofn->lpstrFile[i] == '.') dot = i + 1;
  ofn->nFileOffset = (WORD)name;
  ofn->nFileExtension = (WORD)(dot ? dot : units);
  return TRUE;
}
