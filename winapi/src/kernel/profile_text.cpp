/*
 * Converts a profile file's bytes to sections and keys and back, keeping no state between calls.
 * ParseProfile picks the encoding from the byte-order mark, narrows UTF-16 to UTF-8, and hands
 * each line to AddLine, which appends to the last section, so line order decides which section
 * owns a key. FormatProfile builds the text in the same order and, for the UTF-16 encodings,
 * passes it through WidenUtf16, which decodes each line by itself.
 */
#include "kernel/profile_text.h"

#include <string_view>
#include <vector>

#include "kernel/ascii_case.h"
#include "kernel/text_conversion.h"

namespace profile {

bool IsProfileSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0x1A;
}

// The result points into the caller's characters, so it must not outlive them.
static std::string_view TrimmedView(std::string_view s) {
  while (!s.empty() && IsProfileSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsProfileSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::string Trimmed(const std::string& text) { return std::string(TrimmedView(text)); }

bool NamesMatch(const std::string& a, const std::string& b) {
  return winapi::ascii::EqualIgnoringCase(a, b);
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
    // For example U+3042 gives E3 81 82: the top 4 bits, then two groups of 6.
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
  // Starts at 2 to skip the byte-order mark; an odd last byte is dropped.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    unsigned unit = unit_at(i);
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
      unsigned next = unit_at(i + 2);
      if (next >= 0xDC00 && next < 0xE000) {
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        i += 2;
        continue;
      }
    }
    // Half a pair has no valid UTF-8 form. Only this unit is replaced; the one after it is still
    // read on its own.
    if (unit >= 0xD800 && unit < 0xE000) unit = '?';
    AppendUtf8(out, unit);
  }
  return out;
}

// The code points of a UTF-32LE text.
static std::vector<unsigned> CodePoints(const std::string& utf32) {
  std::vector<unsigned> out;
  out.reserve(utf32.size() / 4);
  for (size_t i = 0; i + 3 < utf32.size(); i += 4) {
    const unsigned char* b = (const unsigned char*)utf32.data() + i;
    out.push_back((unsigned)b[0] | (unsigned)b[1] << 8 | (unsigned)b[2] << 16 | (unsigned)b[3] << 24);
  }
  return out;
}

// A line's characters: UTF-8 when it is UTF-8 throughout, else Shift-JIS,
// a byte that is no character of the code page as "?".
static std::vector<unsigned> LineCharacters(std::string_view line) {
  std::string utf32;
  if (winapi::text::ConvertStrict("UTF-32LE", "UTF-8", line, &utf32)) return CodePoints(utf32);
  // The replacement is a single UTF-32LE "?", with its length given because its zero bytes would
  // end a plain C string.
  if (winapi::text::ConvertLenient("UTF-32LE", "CP932", line, 1, std::string_view("?\0\0\0", 4), &utf32))
    return CodePoints(utf32);
  // When both conversions fail, ASCII bytes survive and each other byte becomes its own "?".
  std::vector<unsigned> out;
  for (char c : line) out.push_back((unsigned char)c < 0x80 ? (unsigned char)c : '?');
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
    // The line keeps its LF. Choosing the encoding per line lets one Shift-JIS line sit among
    // UTF-8 ones without spoiling them.
    std::string_view line = std::string_view(text).substr(start, end - start);
    for (unsigned c : LineCharacters(line)) {
      if (c >= 0x10000) {
        // The reverse of the joining in NarrowUtf16: U+1F600 leaves 0xF600, which splits into D83D
        // and DE00.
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
    // The last bracket closes the name, so "[a]b] c" names "a]b" and the rest is lost. A line with
    // no closing bracket falls through and becomes a key.
    size_t close = line.rfind(']');
    if (close != std::string_view::npos && close > 0) {
      Section section;
      section.name = std::string(TrimmedView(line.substr(1, close - 1)));
      profile.sections.push_back(std::move(section));
      return;
    }
  }
  Key key;
  // Only the first equals sign splits: "a=b=c" is key "a" with value "b=c".
  size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    key.name = std::string(line);
  } else {
    key.name = std::string(TrimmedView(line.substr(0, equals)));
    key.has_value = true;
    key.value = std::string(TrimmedView(line.substr(equals + 1)));
  }
  // Needs at least one section, which ParseProfile adds before the first line.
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
    // pos stays 0 here because NarrowUtf16 has already left out the mark.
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
      // has_value keeps "name=" distinct from a bare "name" when the value is empty.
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
