// There is no registry here: every key is missing, as on a system where
// nobody ever set it, and the predefined roots can still be closed.
#include <windows.h>

static bool IsPredefinedKey(HKEY key) {
  ULONG_PTR value = (ULONG_PTR)key;
  return value >= (ULONG_PTR)HKEY_CLASSES_ROOT && value <= (ULONG_PTR)HKEY_CLASSES_ROOT + 6;
}

LONG WINAPI RegOpenKeyA(HKEY, LPCSTR, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  return ERROR_FILE_NOT_FOUND;
}

LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD) {
  return IsPredefinedKey(key) ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_HANDLE;
}

LONG WINAPI RegCloseKey(HKEY key) { return IsPredefinedKey(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; }
