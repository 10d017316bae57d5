// MultiByteToWideChar and WideCharToMultiByte over iconv, for the code pages
// this system has: its ANSI code page, UTF-8, and 932 (Shift-JIS, Microsoft's
// form). The platform's rules hold: a length of -1 counts the terminator, a
// size of 0 asks for the length, and a buffer too small fails with nothing
// counted. As under Wine, UTF-8 accepts a default character's pointers and
// the best-fit flag (Windows refuses them). Unlike the platform, no
// character is mapped to a look-alike ("best fit"): a character that the code
// page lacks is always the default one.
#include <windows.h>

#include <cstring>
#include <string>

#include "kernel/text_conversion.h"

namespace {

// iconv's name for a code page; null for one this system lacks.
const char* CodeSet(UINT code_page) {
  switch (code_page) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
    case CP_UTF8:
      return "UTF-8";
    case 932:
      return "CP932";
  }
  return nullptr;
}

bool IsUtf8CodePage(UINT code_page) { return std::strcmp(CodeSet(code_page), "UTF-8") == 0; }

int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

}  // namespace

UINT WINAPI GetACP(void) { return CP_UTF8; }

BOOL WINAPI IsValidCodePage(UINT code_page) {
  return code_page != CP_ACP && code_page != CP_OEMCP && code_page != CP_THREAD_ACP &&
         CodeSet(code_page) != nullptr;
}

int WINAPI MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int length, LPWSTR wide,
                               int wide_size) {
  const char* from = CodeSet(code_page);
  if (!from || !text || length == 0 || wide_size < 0 || (!wide && wide_size > 0))
    return Fail(ERROR_INVALID_PARAMETER);
  if (flags & ~(DWORD)MB_ERR_INVALID_CHARS) return Fail(ERROR_INVALID_FLAGS);
  size_t bytes = length < 0 ? std::strlen(text) + 1 : (size_t)length;
  std::string out;
  // A byte that starts no character: U+FFFD in UTF-8, the katakana middle
  // dot in 932, as the platform puts them.
  const char* replacement = IsUtf8CodePage(code_page) ? "\xFD\xFF" : "\xFB\x30";
  bool converted =
      (flags & MB_ERR_INVALID_CHARS)
          ? winapi::text::ConvertStrict("UTF-16LE", from, std::string_view(text, bytes), &out)
          : winapi::text::ConvertLenient("UTF-16LE", from, std::string_view(text, bytes), 1,
                                         std::string_view(replacement, 2), &out);
  if (!converted) return Fail(ERROR_NO_UNICODE_TRANSLATION);
  int units = (int)(out.size() / 2);
  if (wide_size == 0) return units;
  if (units > wide_size) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(wide, out.data(), out.size());
  return units;
}

int WINAPI WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int length, LPSTR text,
                               int size, LPCSTR default_char, BOOL* used_default) {
  const char* to = CodeSet(code_page);
  if (!to || !wide || length == 0 || size < 0 || (!text && size > 0))
    return Fail(ERROR_INVALID_PARAMETER);
  bool utf8 = IsUtf8CodePage(code_page);
  if (flags & ~(DWORD)(WC_ERR_INVALID_CHARS | WC_NO_BEST_FIT_CHARS)) return Fail(ERROR_INVALID_FLAGS);
  size_t units = 0;
  if (length < 0) {
    while (wide[units]) ++units;
    ++units;
  } else {
    units = (size_t)length;
  }
  std::string_view source((const char*)wide, units * 2);
  std::string out;
  if (used_default) *used_default = FALSE;
  if (!winapi::text::ConvertStrict(to, "UTF-16LE", source, &out)) {
    if (utf8 && (flags & WC_ERR_INVALID_CHARS)) return Fail(ERROR_NO_UNICODE_TRANSLATION);
    std::string fallback = utf8 ? "\xEF\xBF\xBD" : (default_char ? default_char : "?");
    winapi::text::ConvertLenient(to, "UTF-16LE", source, 2, fallback, &out);
    if (used_default) *used_default = TRUE;
  }
  if (size == 0) return (int)out.size();
  if ((int)out.size() > size) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(text, out.data(), out.size());
  return (int)out.size();
}
