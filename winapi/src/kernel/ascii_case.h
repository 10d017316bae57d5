// Letter case of names as the platform folds it: the ASCII letters alone,
// whatever the process's locale says. The C library's strcasecmp and
// toupper follow LC_CTYPE, which GTK sets from the environment, and under
// a Turkish locale 'i' and 'I' are not one letter's two cases there.
//
// The program's texts are Shift-JIS, whose trail bytes include the ASCII
// letters: the byte after a lead byte is part of a character and is never
// folded. UTF-8 texts pass through the same walk unharmed, as their bytes
// above 0x7F are never letters.
#pragma once
#include <cstddef>
#include <string_view>

namespace winapi::ascii {

inline char Upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }
inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

inline bool IsShiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// <0, 0 or >0 as strcasecmp in the C locale, comparing lower-cased letters.
inline int CompareIgnoringCase(std::string_view a, std::string_view b) {
  size_t i = 0;
  for (bool trail = false; i < a.size() && i < b.size(); ++i) {
    unsigned char x = (unsigned char)(trail ? a[i] : Lower(a[i]));
    unsigned char y = (unsigned char)(trail ? b[i] : Lower(b[i]));
    if (x != y) return x < y ? -1 : 1;
    trail = !trail && IsShiftJisLead(x);
  }
  if (a.size() == b.size()) return 0;
  return i == a.size() ? -1 : 1;
}

inline bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareIgnoringCase(a, b) == 0;
}

}  // namespace winapi::ascii
