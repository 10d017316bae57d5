#include "saver/saver.h"

// Until the host's own rules are built, saver messages get the platform's
// default handling.
LRESULT WINAPI DefaultSaverProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

#ifdef _WIN32
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
#else
int main() { return 0; }
#endif
