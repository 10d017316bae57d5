#include "user/dialog_text.h"

#include <iconv.h>

#include <cerrno>

namespace winapi::dialog {
namespace {

// Converts with iconv; a unit that does not convert becomes "?" when
// `lenient`, or fails the whole conversion.
bool Convert(const char* to, const char* from, const char* bytes, size_t size, size_t unit,
             bool lenient, std::string* out) {
  out->clear();
  iconv_t cd = iconv_open(to, from);
  if (cd == (iconv_t)-1) return false;
  char* in = const_cast<char*>(bytes);
  size_t in_left = size;
  char buffer[256];
  bool ok = true;
  while (in_left > 0) {
    char* dest = buffer;
    size_t dest_left = sizeof buffer;
    size_t r = iconv(cd, &in, &in_left, &dest, &dest_left);
    out->append(buffer, (size_t)(dest - buffer));
    if (r != (size_t)-1) continue;
    if (errno == E2BIG) continue;
    if (!lenient) {
      ok = false;
      break;
    }
    // An unconvertible or cut-off character.
    size_t skip = in_left < unit ? in_left : unit;
    in += skip;
    in_left -= skip;
    out->push_back('?');
  }
  iconv_close(cd);
  return ok;
}

}  // namespace

std::string Utf16ToAnsi(const uint16_t* text, size_t length) {
  std::string out;
  Convert("CP932", "UTF-16LE", (const char*)text, length * 2, 2, true, &out);
  return out;
}

std::string AnsiToUtf8(const std::string& text) {
  std::string out;
  Convert("UTF-8", "CP932", text.data(), text.size(), 1, true, &out);
  return out;
}

std::string Utf8ToAnsi(const std::string& text) {
  std::string out;
  Convert("CP932", "UTF-8", text.data(), text.size(), 1, true, &out);
  return out;
}

bool IsUtf8(const std::string& text) {
  std::string out;
  return Convert("UTF-16LE", "UTF-8", text.data(), text.size(), 1, false, &out);
}

std::string DisplayText(const std::string& ansi) {
  if (IsUtf8(ansi)) return ansi;
  return AnsiToUtf8(ansi);
}

std::string TextFromDisplay(const std::string& utf8) { return utf8; }

}  // namespace winapi::dialog
