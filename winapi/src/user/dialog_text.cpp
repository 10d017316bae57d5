#include "user/dialog_text.h"

#include "kernel/text_conversion.h"

namespace winapi::dialog {

std::string Utf16ToAnsi(const uint16_t* text, size_t length) {
  std::string out;
  text::ConvertLenient("CP932", "UTF-16LE", std::string_view((const char*)text, length * 2), 2, "?",
                       &out);
  return out;
}

std::string AnsiToUtf8(const std::string& text) {
  std::string out;
  text::ConvertLenient("UTF-8", "CP932", text, 1, "?", &out);
  return out;
}

std::string Utf8ToAnsi(const std::string& text) {
  std::string out;
  text::ConvertLenient("CP932", "UTF-8", text, 1, "?", &out);
  return out;
}

bool IsUtf8(const std::string& text) { return text::IsUtf8(text); }

std::string DisplayText(const std::string& ansi) { return text::AnsiAsUtf8(ansi); }

std::string TextFromDisplay(const std::string& utf8) { return utf8; }

}  // namespace winapi::dialog
