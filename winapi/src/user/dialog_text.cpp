/*
 * Turns texts between code page 932, UTF-8 and UTF-16 by naming the target and source encodings to
 * the shared converter, which sees UTF-16 as little-endian bytes: lengths double going in and
 * halve coming out.
 */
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

std::string AnsiFromUtf16(const std::u16string& text) {
  std::string_view bytes((const char*)text.data(), text.size() * 2);
  std::string out;
  // One character outside 932 sends the whole text to UTF-8, so a result never mixes the two
  // encodings.
  if (text::ConvertStrict("CP932", "UTF-16LE", bytes, &out)) return out;
  text::ConvertLenient("UTF-8", "UTF-16LE", bytes, 2, "?", &out);
  return out;
}

std::u16string Utf16FromAnsi(const std::string& ansi) {
  std::string out;
  // The replacement is itself UTF-16LE, bytes 3F 00; the explicit length 2 keeps the zero byte,
  // without which every later unit would be split wrongly.
  text::ConvertLenient("UTF-16LE", IsUtf8(ansi) ? "UTF-8" : "CP932", ansi, 1, std::string("?\0", 2),
                       &out);
  return std::u16string((const char16_t*)out.data(), out.size() / 2);
}

bool IsUtf8(const std::string& text) { return text::IsUtf8(text); }

std::string DisplayText(const std::string& ansi) { return text::AnsiAsUtf8(ansi); }

std::string TextFromDisplay(const std::string& utf8) { return utf8; }

}  // namespace winapi::dialog
