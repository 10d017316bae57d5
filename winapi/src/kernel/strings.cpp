/*
 * Measures, copies and formats ANSI strings, with null checks in the first two.
 */
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

int WINAPI lstrlenA(LPCSTR text) { return text ? (int)std::strlen(text) : 0; }

LPSTR WINAPI lstrcpynA(LPSTR dest, LPCSTR src, int size) {
  if (!dest || !src || size <= 0) return dest;
  int i = 0;
  for (; i < size - 1 && src[i]; ++i) dest[i] = src[i];
  dest[i] = 0;
  return dest;
}

// wsprintfA writes at most 1024 bytes, the terminating zero included.
int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = std::vsnprintf(buffer, 1024, format, ap);
  va_end(ap);
  // vsnprintf returns the length the full text needs, so a cut result is reported as 1023.
  if (n > 1023) n = 1023;
  return n;
}
