// Texts between the 8-bit texts of the ANSI calls, the UTF-16 of resources
// and the UTF-8 of the display.
//
// The ANSI calls take UTF-8, the way Linux names files, so that a path
// picked or typed in a dialog, or read from the settings file, keeps its
// bytes and opens again. The program's own texts (its resources, and the
// few it writes itself) are code page 932, Shift-JIS: a text that is not
// UTF-8 is read as 932. Japanese Shift-JIS text is, but for a few
// characters at most, never valid UTF-8 (its lead bytes are UTF-8's
// continuation bytes), and the program's own texts are checked not to be.
// A character that the other side cannot hold becomes "?".
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace winapi::dialog {

std::string Utf16ToAnsi(const uint16_t* text, size_t length);
std::string AnsiToUtf8(const std::string& text);
std::string Utf8ToAnsi(const std::string& text);

// The UTF-16 calls' texts in the ANSI calls' form: Shift-JIS where it holds
// every character (as the templates' texts are), else UTF-8; and back.
std::string AnsiFromUtf16(const std::u16string& text);
std::u16string Utf16FromAnsi(const std::string& ansi);

// For the display: UTF-8 as it is, any other text as Shift-JIS.
std::string DisplayText(const std::string& ansi);

// From the display: the UTF-8 unchanged (a file name keeps the bytes it is
// opened by).
std::string TextFromDisplay(const std::string& utf8);

// True for bytes that are UTF-8 throughout (ASCII included).
bool IsUtf8(const std::string& text);

}  // namespace winapi::dialog
