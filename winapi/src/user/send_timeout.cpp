#include <windows.h>

// Every window here belongs to this one thread, so a send is a direct call
// that cannot hang on another program.
LRESULT WINAPI SendMessageTimeoutA(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT,
                                   UINT, PDWORD_PTR result) {
  if (!IsWindow(window)) return 0;
  LRESULT answer = SendMessageA(window, message, wparam, lparam);
  if (result) *result = (DWORD_PTR)answer;
  return 1;
}
