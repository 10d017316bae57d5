// Texts between the program's 8-bit code page (932, Shift-JIS), the UTF-16
// of resources and the UTF-8 of the display. A character that the other
// side cannot hold becomes "?".
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace winapi::dialog {

std::string Utf16ToAnsi(const uint16_t* text, size_t length);
std::string AnsiToUtf8(const std::string& text);
std::string Utf8ToAnsi(const std::string& text);

// For the display: Shift-JIS text as UTF-8, except text that is not
// Shift-JIS but is UTF-8 (a path from the file system), which is shown as
// it is.
std::string DisplayText(const std::string& ansi);

// From the display: UTF-8 as Shift-JIS when every character has a
// Shift-JIS form, else unchanged (a file name keeps the bytes it is opened
// by).
std::string TextFromDisplay(const std::string& utf8);

}  // namespace winapi::dialog
