#include "kernel/profile_text.h"

#include <string_view>

namespace profile {

bool IsProfileSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0x1A;
}

static std::string_view TrimmedView(std::string_view s) {
  while (!s.empty() && IsProfileSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsProfileSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::string Trimmed(const std::string& text) { return std::string(TrimmedView(text)); }

bool NamesMatch(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = (char)(x - 32);
    if (y >= 'a' && y <= 'z') y = (char)(y - 32);
    if (x != y) return false;
  }
  return true;
}

// UTF-16 files are rare; their characters beyond Latin-1 have no byte of
// their own in our 8-bit texts and read as '?'.
static std::string NarrowUtf16(const std::string& bytes, bool big_endian) {
  std::string out;
  out.reserve(bytes.size() / 2);
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    unsigned lo = (unsigned char)bytes[i + (big_endian ? 1 : 0)];
    unsigned hi = (unsigned char)bytes[i + (big_endian ? 0 : 1)];
    unsigned unit = hi << 8 | lo;
    out.push_back(unit < 0x100 ? (char)unit : '?');
  }
  return out;
}

static std::string WidenUtf16(const std::string& text, bool big_endian) {
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : text) {
    if (big_endian) out.push_back(0);
    out.push_back(c);
    if (!big_endian) out.push_back(0);
  }
  return out;
}

static void AddLine(Profile& profile, std::string_view line) {
  line = TrimmedView(line);
  if (line.empty()) return;
  if (line[0] == '[') {
    size_t close = line.rfind(']');
    if (close != std::string_view::npos && close > 0) {
      Section section;
      section.name = std::string(TrimmedView(line.substr(1, close - 1)));
      profile.sections.push_back(std::move(section));
      return;
    }
  }
  Key key;
  size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    key.name = std::string(line);
  } else {
    key.name = std::string(TrimmedView(line.substr(0, equals)));
    key.has_value = true;
    key.value = std::string(TrimmedView(line.substr(equals + 1)));
  }
  profile.sections.back().keys.push_back(std::move(key));
}

Profile ParseProfile(const std::string& bytes) {
  Profile profile;
  profile.sections.emplace_back();
  std::string utf16;
  const std::string* text = &bytes;
  size_t pos = 0;
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    profile.encoding = Encoding::kUtf8Bom;
    pos = 3;
  } else if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0) {
    bool big_endian = bytes[0] == '\xFE';
    profile.encoding = big_endian ? Encoding::kUtf16Be : Encoding::kUtf16Le;
    utf16 = NarrowUtf16(bytes, big_endian);
    text = &utf16;
  }
  // A line ends at CR, at LF or at both; the empty line between CR and LF
  // is dropped like any other blank line.
  while (pos < text->size()) {
    size_t end = text->find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text->size();
    AddLine(profile, std::string_view(*text).substr(pos, end - pos));
    pos = end + 1;
  }
  return profile;
}

std::string FormatProfile(const Profile& profile) {
  std::string text;
  for (const Section& section : profile.sections) {
    if (!section.name.empty()) text += "[" + section.name + "]\r\n";
    for (const Key& key : section.keys) {
      text += key.name;
      if (key.has_value) text += "=" + key.value;
      text += "\r\n";
    }
  }
  switch (profile.encoding) {
    case Encoding::kAnsi: return text;
    case Encoding::kUtf8Bom: return "\xEF\xBB\xBF" + text;
    case Encoding::kUtf16Le: return WidenUtf16(text, false);
    case Encoding::kUtf16Be: return WidenUtf16(text, true);
  }
  return text;
}

}  // namespace profile
