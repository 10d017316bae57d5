// Texts from one code set into another, through iconv: the 8-bit texts of
// the ANSI calls (UTF-8, or code page 932, Shift-JIS, for the program's own
// texts), and the UTF-16 and UTF-32 that resources, files and the display
// hold.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace winapi::text {

// `bytes` from the code set `from` into `to`, in `out`; false at the first
// character that does not convert, or when iconv knows either set not.
bool ConvertStrict(const char* to, const char* from, std::string_view bytes, std::string* out);

// The same, with each unit of `unit` bytes that does not convert (no
// character of `to`, or cut off at the end) put as `replacement`, a
// character in `to`; false only when iconv knows either set not.
bool ConvertLenient(const char* to, const char* from, std::string_view bytes, size_t unit,
                    std::string_view replacement, std::string* out);

// True for bytes that are UTF-8 throughout (ASCII included): no overlong
// form, no surrogate, nothing past U+10FFFF.
bool IsUtf8(std::string_view text);

// An 8-bit text of the ANSI calls as UTF-8, what the display shows: UTF-8
// as it is, any other text read as code page 932, a character that does not
// convert put as "?".
std::string AnsiAsUtf8(std::string_view ansi);

}  // namespace winapi::text
