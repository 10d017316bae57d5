/*
 * Turns a command line into a mode and window number in two steps: one function passes the
 * program's name, then the other lets the first character that is not a separator decide.
 */
#include "host/host.h"

const char* SkipProgramName(const char* text) {
  if (!text) return "";
  if (*text == '"') {
    ++text;
    while (*text && *text != '"') ++text;
    // With no closing quote, text already stands on the terminator, which must not be stepped
    // over.
    if (*text == '"') ++text;
  } else {
    // Bytes 128..255 belong to the name, so compare unsigned.
    while (*text && (unsigned char)*text > 32) ++text;
  }
  while (*text && (unsigned char)*text <= 32) ++text;
  return text;
}

// Decimal digits at `text`, in wrapping 32-bit arithmetic; no sign.
static uint32_t ReadWindowNumber(const char* text) {
  while (*text == ' ') ++text;
  uint32_t number = 0;
  for (; *text >= '0' && *text <= '9'; ++text) number = number * 10u + (uint32_t)(*text - '0');
  return number;
}

HostRequest ReadArguments(const char* text) {
  if (!text) return {kModeConfigure, 0};
  for (;; ++text) {
    switch (*text) {
      case '\0':
        return {kModeConfigure, 0};
      case ' ':
      case '-':
      case '/':
        continue;
      case 'S':
      case 's':
        return {kModeSaver, 0};
      case 'C':
      case 'c':
        return {kModeConfigureOwned, 0};
      case 'P':
      case 'p':
      case 'L':
      case 'l':
        // Only spaces may come before the digits: "p 12" gives window 12, but "p:12" gives 0.
        return {kModePreview, ReadWindowNumber(text + 1)};
      case 'A':
      case 'a':
        return {kModePasswordChange, ReadWindowNumber(text + 1)};
      default:
        return {kModeBad, 0};
    }
  }
}
