// The private-profile calls. A file is read again whenever it has changed
// on disk, so a file changed by another process is seen at once, and kept
// parsed while it has not. Results match the platform's
// to the byte, including its truncation rules, which differ between the
// single value, the key and section lists, and the name list.
#include <windows.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kernel/profile_file.h"

using profile::Key;
using profile::NamesMatch;
using profile::Profile;
using profile::Section;

namespace {

std::shared_ptr<const Profile> ReadNamedFile(const char* file) {
  return profile::ReadProfile(file && !file[0] ? std::string() : profile::ProfilePath(file));
}

// Lookups trim the names they are given; only the first section of a name
// is searched, and "" is the nameless part before the first header.
template <class P>
auto FindSection(P& p, const char* name) -> decltype(&p.sections[0]) {
  std::string wanted = profile::Trimmed(name);
  for (auto& section : p.sections) {
    if (NamesMatch(section.name, wanted)) return &section;
  }
  return nullptr;
}

template <class S>
auto FindKey(S& section, const char* name) -> decltype(&section.keys[0]) {
  std::string wanted = profile::Trimmed(name);
  for (auto& key : section.keys) {
    if (NamesMatch(key.name, wanted)) return &key;
  }
  return nullptr;
}

bool IsComment(const Key& key) { return !key.name.empty() && key.name[0] == ';'; }

// One text into `size` bytes (size >= 1). A value quoted with ' or " at
// both ends loses its quotes, but the closing one is only dropped when the
// buffer held nearly all of it, so "quoted" into 7 bytes gives "quote".
// Returns the length copied.
DWORD CopyEntry(const char* value, LPSTR buffer, DWORD size) {
  char quote = 0;
  size_t length = std::strlen(value);
  if ((value[0] == '\'' || value[0] == '"') && length > 1 && value[length - 1] == value[0]) {
    quote = *value++;
    --length;
  }
  size_t copied = std::min<size_t>(length, size - 1);
  if (quote && size >= length && copied > 0) --copied;
  std::memcpy(buffer, value, copied);
  buffer[copied] = 0;
  return (DWORD)copied;
}

// A list of NUL-terminated entries ended by one more NUL, into `out` of
// `size` bytes (size >= 2). An entry that does not fit is cut short and the
// list ends there with two NULs in the last two bytes; the result is then
// size - 2, else the length without the final NUL.
DWORD WriteList(const std::vector<std::string>& entries, char* out, DWORD size) {
  DWORD left = size, pos = 0;
  for (const std::string& entry : entries) {
    if (left <= 2) break;
    DWORD n = (DWORD)std::min<size_t>(entry.size(), left - 2);
    std::memcpy(out + pos, entry.data(), n);
    out[pos + n] = 0;
    pos += n + 1;
    left -= n + 1;
    if (left < 2) break;
  }
  out[pos] = 0;
  if (left <= 1) {
    out[pos - 1] = 0;
    return size - 2;
  }
  return size - left;
}

// The section names into `size` bytes (size >= 2), with the name list's own
// cut: the last name that does not fit keeps what fits before one NUL, the
// result is size - 2, and the last byte is left alone. Writes the result + 1
// bytes.
DWORD WriteNames(const Profile& p, LPSTR buffer, DWORD size) {
  DWORD room = size - 1, pos = 0;
  for (const Section& section : p.sections) {
    if (section.name.empty()) continue;
    DWORD needed = (DWORD)section.name.size() + 1;
    if (needed >= room) {
      std::memcpy(buffer + pos, section.name.data(), room - 1);
      buffer[pos + room - 1] = 0;
      return size - 2;
    }
    std::memcpy(buffer + pos, section.name.c_str(), needed);
    pos += needed;
    room -= needed;
  }
  buffer[pos] = 0;
  return pos;
}

std::vector<std::string> KeyEntries(const Section& section, bool with_values) {
  std::vector<std::string> entries;
  for (const Key& key : section.keys) {
    if (IsComment(key)) continue;
    if (!key.has_value) {
      if (with_values) entries.push_back(key.name);
    } else {
      entries.push_back(with_values ? key.name + "=" + key.value : key.name);
    }
  }
  return entries;
}

std::string DefaultText(LPCSTR default_value) {
  // Trailing spaces go, but a default of spaces only keeps its first.
  std::string text = default_value ? default_value : "";
  while (text.size() > 1 && text.back() == ' ') text.pop_back();
  return text;
}

bool DeleteSection(Profile& p, const std::string& name) {
  for (size_t i = 0; i < p.sections.size(); ++i) {
    if (!NamesMatch(p.sections[i].name, name)) continue;
    if (i == 0) {
      p.sections[0] = Section();
    } else {
      p.sections.erase(p.sections.begin() + (long)i);
    }
    return true;
  }
  return false;
}

// Unlike lookups, a delete takes the names as they are, and looks through
// every section of that name.
bool DeleteKey(Profile& p, const std::string& section_name, const std::string& key_name) {
  for (Section& section : p.sections) {
    if (!NamesMatch(section.name, section_name)) continue;
    for (size_t i = 0; i < section.keys.size(); ++i) {
      if (NamesMatch(section.keys[i].name, key_name)) {
        section.keys.erase(section.keys.begin() + (long)i);
        return true;
      }
    }
  }
  return false;
}

std::string WithoutLeadingSpaces(const char* text) {
  while (*text && profile::IsProfileSpace(*text)) ++text;
  return text;
}

// A new section or key takes the name as given less its leading blanks;
// trailing ones stay until the file is next read.
bool SetValue(Profile& p, const char* section_name, const char* key_name, const char* value) {
  Section* section = FindSection(p, section_name);
  if (!section) {
    p.sections.push_back(Section{WithoutLeadingSpaces(section_name), {}});
    section = &p.sections.back();
  }
  Key* key = FindKey(*section, key_name);
  if (!key) {
    section->keys.push_back(Key{WithoutLeadingSpaces(key_name), false, {}});
    key = &section->keys.back();
  }
  std::string text = WithoutLeadingSpaces(value);
  if (key->has_value && key->value == text) return false;
  key->has_value = true;
  key->value = text;
  return true;
}

bool FileExists(const char* file) {
  std::string path = profile::ProfilePath(file);
  return !path.empty() && access(path.c_str(), F_OK) == 0;
}

}  // namespace

DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR default_value,
                                      LPSTR buffer, DWORD size, LPCSTR file) {
  if (!buffer || size == 0) return 0;
  std::string fallback = DefaultText(default_value);
  std::shared_ptr<const Profile> read = ReadNamedFile(file);
  const Profile& p = *read;
  if (!section) {
    if (size == 1) {
      buffer[0] = 0;
      return 0;
    }
    return WriteNames(p, buffer, size);
  }
  const Section* found = FindSection(p, section);
  if (key) {
    const Key* entry = key[0] && found ? FindKey(*found, key) : nullptr;
    return CopyEntry(entry && entry->has_value ? entry->value.c_str() : fallback.c_str(), buffer,
                     size);
  }
  // The key list; an empty one, or one whose first name is empty, gives the
  // default instead.
  if (size >= 2 && found) {
    // Built aside, as it may turn out to be no answer; a buffer longer than
    // the whole list gives the same bytes as one just long enough.
    std::vector<std::string> entries = KeyEntries(*found, false);
    size_t whole = 2;
    for (const std::string& entry : entries) whole += entry.size() + 1;
    DWORD room = (DWORD)std::min<size_t>(size, whole);
    std::string list(room, '\0');
    DWORD n = WriteList(entries, list.data(), room);
    if (list[0]) {
      std::memcpy(buffer, list.data(), n);
      buffer[n] = 0;
      return n;
    }
  }
  return CopyEntry(fallback.c_str(), buffer, size);
}

// A NULL section or key reads the name list like GetPrivateProfileStringA,
// and its first name is then taken for the number.
UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT default_value, LPCSTR file) {
  char text[30];
  if (GetPrivateProfileStringA(section, key, "", text, sizeof text, file) == 0) {
    return (UINT)default_value;
  }
  // Blanks and control characters, one sign, a lower-case radix prefix, then
  // digits up to the first that does not belong; the value wraps at 2^32.
  const unsigned char* s = (const unsigned char*)text;
  while (*s && *s <= ' ') ++s;
  bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  unsigned base = 10;
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'o' || s[1] == 'b')) {
    base = s[1] == 'x' ? 16 : s[1] == 'o' ? 8 : 2;
    s += 2;
  }
  UINT value = 0;
  for (;; ++s) {
    unsigned digit = *s >= '0' && *s <= '9'   ? *s - '0'
                     : *s >= 'a' && *s <= 'z' ? *s - 'a' + 10
                     : *s >= 'A' && *s <= 'Z' ? *s - 'A' + 10
                                              : 99;
    if (digit >= base) break;
    value = value * base + digit;
  }
  return negative ? 0u - value : value;
}

DWORD WINAPI GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR file) {
  // The platform answers size - 2 for an empty buffer too, and writes nothing.
  if (!buffer || size == 0) return buffer ? (DWORD)-2 : 0;
  if (size == 1) {
    buffer[0] = 0;
    return 0;
  }
  std::shared_ptr<const Profile> p = ReadNamedFile(file);
  const Section* found = section ? FindSection(*p, section) : nullptr;
  DWORD n = found ? WriteList(KeyEntries(*found, true), buffer, size) : 0;
  if (n == 0) buffer[0] = buffer[1] = 0;
  return n;
}

DWORD WINAPI GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR file) {
  if (!buffer || size == 0) return 0;
  if (size == 1) {
    buffer[0] = 0;
    return 0;
  }
  return WriteNames(*ReadNamedFile(file), buffer, size);
}

BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (!section && !key && !value) {
    // The platform's "flush the cache" call.
    profile::ForgetProfile(profile::ProfilePath(file));
    if (!FileExists(file)) SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (file && !file[0]) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!section) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return key ? FALSE : TRUE;
  }
  DWORD error = profile::UpdateProfile(profile::ProfilePath(file), [&](Profile& p) {
    if (!key) return DeleteSection(p, section);
    if (!value) return DeleteKey(p, section, key);
    return SetValue(p, section, key, value);
  });
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}
