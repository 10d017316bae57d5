// The resource files registered by the program, read as the resource
// compiler lays them out: a run of entries, each a header (data size,
// header size, type, name, then fixed fields) and its data, both padded to
// 4 bytes. A type or name is either 0xFFFF and a number, or a zero-ended
// UTF-16 text.
#include "user/dialog_resource.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <winapi_ext_dialog.h>

#include "kernel/ascii_case.h"

namespace winapi::dialog {
namespace {

struct Entry {
  WORD type;  // 0 when the type is a text (not used by the program)
  WORD name_id;
  std::string name;  // a text name, upper case; empty for a number
  ResourceData data;
};

std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

uint16_t Word(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }
uint32_t Dword(const uint8_t* p) {
  return (uint32_t)(p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24);
}

// Reads a type or name at `at` within `end`; false when it runs past.
bool ReadId(const uint8_t*& at, const uint8_t* end, WORD* id, std::string* text) {
  if (end - at < 2) return false;
  if (Word(at) == 0xFFFF) {
    if (end - at < 4) return false;
    *id = Word(at + 2);
    at += 4;
    return true;
  }
  *id = 0;
  for (;;) {
    if (end - at < 2) return false;
    uint16_t c = Word(at);
    at += 2;
    if (!c) return true;
    text->push_back(c < 0x80 ? winapi::ascii::Upper((char)c) : '?');
  }
}

bool ParseRes(const uint8_t* bytes, size_t size, std::vector<Entry>* out) {
  const uint8_t* at = bytes;
  const uint8_t* end = bytes + size;
  while (end - at >= 8) {
    uint32_t data_size = Dword(at), header_size = Dword(at + 4);
    if (header_size < 8 || header_size > (size_t)(end - at) ||
        data_size > (size_t)(end - at) - header_size)
      return false;
    const uint8_t* field = at + 8;
    const uint8_t* header_end = at + header_size;
    Entry entry = {};
    WORD type;
    std::string type_text;
    if (!ReadId(field, header_end, &type, &type_text) ||
        !ReadId(field, header_end, &entry.name_id, &entry.name))
      return false;
    entry.type = type;
    entry.data = ResourceData{at + header_size, data_size};
    // The first entry of every file is an empty one of type 0.
    if (type != 0 || !type_text.empty()) out->push_back(entry);
    size_t step = header_size + ((data_size + 3) & ~3u);
    if (step > (size_t)(end - at)) break;
    at += step;
  }
  return !out->empty();
}

bool NameMatches(const Entry& e, LPCSTR name) {
  if (IS_INTRESOURCE(name)) return e.name.empty() && e.name_id == LOWORD((ULONG_PTR)name);
  if (name[0] == '#') return e.name.empty() && e.name_id == (WORD)std::atoi(name + 1);
  return !e.name.empty() && winapi::ascii::EqualIgnoringCase(e.name, name);
}

}  // namespace

bool FindResourceData(WORD type, LPCSTR name, ResourceData* out) {
  if (!name) return false;
  const std::vector<Entry>& entries = Entries();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->type == type && NameMatches(*it, name)) {
      *out = it->data;
      return true;
    }
  }
  return false;
}

// A group lists its images as 14-byte entries after a 6-byte header: width,
// height (0 for 256), colours, reserved, planes, bits, size, icon number.
bool FindIconImage(WORD id, int size, ResourceData* out) {
  ResourceData group;
  if (!FindResourceData(kResGroupIcon, MAKEINTRESOURCEA(id), &group) || group.size < 6)
    return false;
  int count = Word(group.bytes + 4);
  int best_id = -1, best_distance = 1 << 30, best_bits = 0;
  for (int i = 0; i < count && 6 + (size_t)(i + 1) * 14 <= group.size; ++i) {
    const uint8_t* e = group.bytes + 6 + i * 14;
    int width = e[0] ? e[0] : 256, bits = Word(e + 6);
    int distance = std::abs(width - size);
    if (distance < best_distance || (distance == best_distance && bits > best_bits)) {
      best_distance = distance;
      best_bits = bits;
      best_id = Word(e + 12);
    }
  }
  return best_id >= 0 && FindResourceData(kResIcon, MAKEINTRESOURCEA(best_id), out);
}

}  // namespace winapi::dialog

int WinapiRegisterResources(const void* res, size_t size) {
  std::vector<winapi::dialog::Entry> parsed;
  if (!res || !winapi::dialog::ParseRes((const uint8_t*)res, size, &parsed)) return 0;
  auto& entries = winapi::dialog::Entries();
  entries.insert(entries.end(), parsed.begin(), parsed.end());
  return 1;
}
