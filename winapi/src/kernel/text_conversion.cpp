/*
 * Both conversions run through one iconv loop, Convert, which is strict when it gets no
 * replacement. IsUtf8 is a strict conversion whose output is dropped, and AnsiAsUtf8 uses it to
 * choose between a copy and a lenient reading.
 */
#include "kernel/text_conversion.h"

#include <iconv.h>

#include <cerrno>

namespace winapi::text {
namespace {

// With no `replacement`, the first unit that does not convert fails the
// whole conversion.
bool Convert(const char* to, const char* from, std::string_view bytes, size_t unit,
             const std::string_view* replacement, std::string* out) {
  out->clear();
  iconv_t cd = iconv_open(to, from);
  if (cd == (iconv_t)-1) return false;
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  char buffer[256];
  bool ok = true;
  while (in_left > 0) {
    char* dest = buffer;
    size_t dest_left = sizeof buffer;
    size_t r = iconv(cd, &in, &in_left, &dest, &dest_left);
    // Appended before the result is checked, since iconv may have converted characters ahead of
    // the one that stopped it.
    out->append(buffer, (size_t)(dest - buffer));
    if (r != (size_t)-1) continue;
    if (errno == E2BIG) continue;
    if (!replacement) {
      ok = false;
      break;
    }
    // An unconvertible or cut-off character.
    size_t skip = in_left < unit ? in_left : unit;
    in += skip;
    // With a unit of 2 and one byte left, skip is 1, so in_left ends at 0 instead of wrapping.
    in_left -= skip;
    out->append(*replacement);
  }
  iconv_close(cd);
  return ok;
}

}  // namespace

bool ConvertStrict(const char* to, const char* from, std::string_view bytes, std::string* out) {
  return Convert(to, from, bytes, 1, nullptr, out);
}

bool ConvertLenient(const char* to, const char* from, std::string_view bytes, size_t unit,
                    std::string_view replacement, std::string* out) {
  return Convert(to, from, bytes, unit, &replacement, out);
}

bool IsUtf8(std::string_view text) {
  std::string out;
  return ConvertStrict("UTF-16LE", "UTF-8", text, &out);
}

std::string AnsiAsUtf8(std::string_view ansi) {
  // Bytes valid in both sets count as UTF-8: C3 A9 stays one accented letter, not two katakana.
  if (IsUtf8(ansi)) return std::string(ansi);
  std::string out;
  ConvertLenient("UTF-8", "CP932", ansi, 1, "?", &out);
  return out;
}

}  // namespace winapi::text
