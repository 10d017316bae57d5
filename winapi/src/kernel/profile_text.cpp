#include "kernel/profile_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <string_view>
#include <vector>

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

// A UTF-16 file's text is UTF-8 for the ANSI calls, as Linux names files,
// so that every character keeps its bytes and comes back whole. A line of
// the program's own Shift-JIS (not UTF-8) is written as the characters it
// stands for.
static void AppendUtf8(std::string& out, unsigned c) {
  if (c < 0x80) {
    out.push_back((char)c);
  } else if (c < 0x800) {
    out.push_back((char)(0xC0 | c >> 6));
    out.push_back((char)(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back((char)(0xE0 | c >> 12));
    out.push_back((char)(0x80 | (c >> 6 & 0x3F)));
    out.push_back((char)(0x80 | (c & 0x3F)));
  } else {
    out.push_back((char)(0xF0 | c >> 18));
    out.push_back((char)(0x80 | (c >> 12 & 0x3F)));
    out.push_back((char)(0x80 | (c >> 6 & 0x3F)));
    out.push_back((char)(0x80 | (c & 0x3F)));
  }
}

static std::string NarrowUtf16(const std::string& bytes, bool big_endian) {
  std::string out;
  out.reserve(bytes.size() / 2);
  auto unit_at = [&](size_t i) {
    unsigned lo = (unsigned char)bytes[i + (big_endian ? 1 : 0)];
    unsigned hi = (unsigned char)bytes[i + (big_endian ? 0 : 1)];
    return hi << 8 | lo;
  };
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    unsigned unit = unit_at(i);
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
      unsigned next = unit_at(i + 2);
      if (next >= 0xDC00 && next < 0xE000) {
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        i += 2;
        continue;
      }
    }
    if (unit >= 0xD800 && unit < 0xE000) unit = '?';
    AppendUtf8(out, unit);
  }
  return out;
}

// The code points of a UTF-8 text; false when it is not UTF-8.
static bool DecodeUtf8(std::string_view text, std::vector<unsigned>* out) {
  for (size_t i = 0; i < text.size();) {
    unsigned char b = (unsigned char)text[i];
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return false;
    unsigned c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      if (i + (size_t)k >= text.size()) return false;
      unsigned char next = (unsigned char)text[i + (size_t)k];
      if ((next & 0xC0) != 0x80) return false;
      c = c << 6 | (next & 0x3F);
    }
    static const unsigned kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return false;
    out->push_back(c);
    i += (size_t)extra + 1;
  }
  return true;
}

static std::vector<unsigned> DecodeShiftJis(std::string_view text) {
  std::vector<unsigned> out;
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == (iconv_t)-1) {
    for (char c : text) out.push_back((unsigned char)c < 0x80 ? (unsigned char)c : '?');
    return out;
  }
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  while (in_left > 0) {
    uint32_t units[64];
    char* dest = (char*)units;
    size_t dest_left = sizeof units;
    size_t r = iconv(cd, &in, &in_left, &dest, &dest_left);
    for (uint32_t* u = units; (char*)u < dest; ++u) out.push_back(*u);
    if (r == (size_t)-1 && errno != E2BIG) {
      // A byte that is no character of the code page.
      ++in;
      --in_left;
      out.push_back('?');
    }
  }
  iconv_close(cd);
  return out;
}

static void AppendUnit(std::string& out, unsigned unit, bool big_endian) {
  out.push_back((char)(big_endian ? unit >> 8 : unit & 0xFF));
  out.push_back((char)(big_endian ? unit & 0xFF : unit >> 8));
}

static std::string WidenUtf16(const std::string& text, bool big_endian) {
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  out.reserve(2 + text.size() * 2);
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string_view line = std::string_view(text).substr(start, end - start);
    std::vector<unsigned> chars;
    if (!DecodeUtf8(line, &chars)) chars = DecodeShiftJis(line);
    for (unsigned c : chars) {
      if (c >= 0x10000) {
        AppendUnit(out, 0xD800 + ((c - 0x10000) >> 10), big_endian);
        AppendUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF), big_endian);
      } else {
        AppendUnit(out, c, big_endian);
      }
    }
    start = end;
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
