#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

int WINAPI lstrlenA(LPCSTR text) { return text ? (int)std::strlen(text) : 0; }

// wsprintfA writes at most 1024 bytes, the terminating zero included.
int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = std::vsnprintf(buffer, 1024, format, ap);
  va_end(ap);
  if (n > 1023) n = 1023;
  return n;
}
