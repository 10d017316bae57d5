// The private-profile calls and the settings readers on arbitrary file
// bytes, as a hand-edited settings file can hold them.
//
// Every read goes into a buffer of exactly the size it is given, so a byte
// written past the end is caught. Beyond not crashing, the calls must keep
// their word: a text comes back terminated inside the buffer with its
// length; once the file has been rewritten, adding a key and deleting it
// gives back the same bytes, and a write changes its one key and no other
// value.
#include <windows.h>

#include <strings.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "fuzz/fuzz_support.h"

namespace {

const size_t kMaxSections = 6, kMaxKeys = 8;

std::vector<std::string> SplitList(const std::vector<char>& buffer, DWORD length) {
  std::vector<std::string> names;
  size_t start = 0;
  for (size_t i = 0; i < length; ++i) {
    if (buffer[i] != 0) continue;
    names.emplace_back(buffer.data() + start, i - start);
    start = i + 1;
  }
  return names;
}

// A list call's answer: within the buffer, terminated, its names before
// the terminator.
std::vector<std::string> CheckedList(const std::vector<char>& buffer, DWORD n, const char* call) {
  DWORD size = (DWORD)buffer.size();
  FUZZ_ASSERT(n < size, "%s answered %u for %u bytes", call, n, size);
  FUZZ_ASSERT(buffer[n] == 0, "%s left byte %u unterminated", call, n);
  return SplitList(buffer, n);
}

std::vector<std::string> SectionNames(const char* file, DWORD size) {
  std::vector<char> buffer(size, 'x');
  DWORD n = GetPrivateProfileSectionNamesA(buffer.data(), size, file);
  return CheckedList(buffer, n, "GetPrivateProfileSectionNamesA");
}

std::vector<std::string> KeyNames(const char* file, const std::string& section, DWORD size) {
  std::vector<char> buffer(size, 'x');
  DWORD n = GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(), size, file);
  return CheckedList(buffer, n, "the key list");
}

std::string Value(const char* file, const std::string& section, const std::string& key,
                  DWORD size) {
  std::vector<char> buffer(size, 'x');
  DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), "default", buffer.data(), size,
                                     file);
  FUZZ_ASSERT(n < size, "a value of %u characters in %u bytes", n, size);
  FUZZ_ASSERT(std::memchr(buffer.data(), 0, size) == buffer.data() + n,
              "the value's length is %u, its terminator elsewhere", n);
  return std::string(buffer.data(), n);
}

void CheckSectionRead(const char* file, const std::string& section, DWORD size) {
  std::vector<char> buffer(size, 'x');
  DWORD n = GetPrivateProfileSectionA(section.c_str(), buffer.data(), size, file);
  CheckedList(buffer, n, "GetPrivateProfileSectionA");
}

using Values = std::map<std::pair<std::string, std::string>, std::string>;

// The values of the first sections and keys, as the calls find them.
Values ReadValues(const char* file, DWORD small) {
  Values values;
  std::vector<std::string> sections = SectionNames(file, 4096);
  SectionNames(file, small);
  if (sections.size() > kMaxSections) sections.resize(kMaxSections);
  for (const std::string& section : sections) {
    CheckSectionRead(file, section, small);
    KeyNames(file, section, small);
    std::vector<std::string> keys = KeyNames(file, section, 4096);
    if (keys.size() > kMaxKeys) keys.resize(kMaxKeys);
    for (const std::string& key : keys) {
      Value(file, section, key, small);
      GetPrivateProfileIntA(section.c_str(), key.c_str(), -1, file);
      values[{section, key}] = Value(file, section, key, 4096);
    }
  }
  return values;
}

// Lookups trim the names they are given, and a name cut from a list at a
// NUL byte can carry blanks.
bool SameName(const std::string& a, const char* b) {
  size_t first = a.find_first_not_of(" \t\r\n\v\f\x1a");
  size_t last = a.find_last_not_of(" \t\r\n\v\f\x1a");
  std::string trimmed = first == std::string::npos ? "" : a.substr(first, last - first + 1);
  return strcasecmp(trimmed.c_str(), b) == 0;
}

bool StartsWithMark(const std::string& bytes) {
  return bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 || bytes.compare(0, 2, "\xFF\xFE") == 0 ||
         bytes.compare(0, 2, "\xFE\xFF") == 0;
}

// Whether the section holds the key, with a value or without one.
bool HasKeyLine(const char* file, const char* section, const char* key) {
  std::vector<char> buffer(1 << 16);
  DWORD n = GetPrivateProfileSectionA(section, buffer.data(), (DWORD)buffer.size(), file);
  for (const std::string& line : CheckedList(buffer, n, "GetPrivateProfileSectionA"))
    if (SameName(line.substr(0, line.find('=')), key)) return true;
  return false;
}

void CheckSettingsReaders() {
  SaverSettings settings;
  std::memset(&settings, 'x', sizeof settings);
  LoadSettings(&settings);
  for (const char* text : {settings.sound_startup, settings.sound_change, settings.sound_exit})
    FUZZ_ASSERT(std::memchr(text, 0, 260), "a sound text without its terminator");

  Playlist playlist;
  std::memset(&playlist, 0x5A, sizeof playlist);
  const Playlist before = playlist;
  if (LoadPlaylist(&playlist)) {
    FUZZ_ASSERT(playlist.count >= 1 && playlist.count <= 256, "count %d", playlist.count);
    FUZZ_ASSERT(playlist.entries[playlist.count] == -1, "no -1 after %d entries", playlist.count);
  } else {
    FUZZ_ASSERT(std::memcmp(&playlist, &before, sizeof playlist) == 0,
                "a rejected LISTNUM changed the playing order");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = FuzzWindowsDirectory() + "/quibex.ini";
  const char* file = path.c_str();
  WriteFileBytes(path, data, size);
  // One small buffer size per input, from 1 to 40 bytes.
  uint32_t mix = 0;
  for (size_t i = 0; i < size; ++i) mix = mix * 31u + data[i];
  const DWORD small = 1 + mix % 40;

  ReadValues(file, small);
  CheckSettingsReaders();

  // The first rewrite puts the file in the writer's own form (blank lines
  // gone, names trimmed, CRLF), as the platform's does; from then on a
  // key added and deleted again leaves no trace.
  const char* probe = nullptr;
  for (const char* name : {"QUIBEX_PROBE", "QUIBEX_PROBE_2", "QUIBEX_PROBE_3"})
    if (!probe && !HasKeyLine(file, "OPTION", name)) probe = name;
  if (!probe) return 0;
  WritePrivateProfileStringA("OPTION", probe, "1", file);
  WritePrivateProfileStringA("OPTION", probe, nullptr, file);
  const std::string normal = ReadFileBytes(path);
  // A dropped blank line or empty header can bring bytes that look like a
  // byte-order mark to the front, and the next read then takes the file in
  // that encoding. The platform's writer does the same; such a file has no
  // writer's form to hold to.
  if (StartsWithMark(normal) && !StartsWithMark(std::string((const char*)data, size))) return 0;
  WritePrivateProfileStringA("OPTION", probe, "1", file);
  WritePrivateProfileStringA("OPTION", probe, nullptr, file);
  FUZZ_ASSERT(ReadFileBytes(path) == normal, "a key added and deleted changed the file");

  // The dialog's kind of write, one number under OPTION, changes that key
  // and no other value.
  const Values before = ReadValues(file, small);
  const std::string speed = std::to_string(mix % 100000);
  FUZZ_ASSERT(WritePrivateProfileStringA("OPTION", "SPEED", speed.c_str(), file), "the write failed");
  FUZZ_ASSERT(Value(file, "OPTION", "SPEED", 64) == speed, "SPEED does not read back");
  FUZZ_ASSERT(GetPrivateProfileIntA("OPTION", "SPEED", -1, file) == mix % 100000,
              "SPEED does not read back as a number");
  // Looked up by the same names, not listed afresh: a name cut from a list
  // at a NUL byte may not be listed again.
  ReadValues(file, small);
  for (const auto& [name, value] : before) {
    if (SameName(name.first, "OPTION") && SameName(name.second, "SPEED")) continue;
    const std::string now = Value(file, name.first, name.second, 4096);
    FUZZ_ASSERT(now == value, "[%s] %s was \"%s\" and is \"%s\" after writing SPEED",
                name.first.c_str(), name.second.c_str(), value.c_str(), now.c_str());
  }
  // The same value again leaves the file alone.
  const std::string written = ReadFileBytes(path);
  WritePrivateProfileStringA("OPTION", "SPEED", speed.c_str(), file);
  FUZZ_ASSERT(ReadFileBytes(path) == written, "writing the same value changed the file");
  return 0;
}
