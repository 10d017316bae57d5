// A SystemSnapshot as lines of "key value", so that a fixed set of machine
// facts can be handed to both builds:
//
//   user_name Taro
//   os_version.service_pack  A          (the value is everything after the
//   drive.C.total_bytes 3221225472       first blank, blanks included)
//
// Numbers are decimal, or hexadecimal after 0x; a negative number is stored
// in two's complement. Lines that are empty or start with '#' are skipped.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "snapshot_file.h"

namespace {

// How a field is stored and checked. kSigned and kUnsigned both take four bytes and differ in the
// range accepted and in how they are printed; kByte takes one.
enum Kind { kText, kSigned, kUnsigned, kByte };

// Ties a key to a place in a record, so that loading and saving share one table and cannot
// disagree about a field.
struct Field {
  const char* key;
  Kind kind;
  size_t offset;
  size_t size;  // of a text field, its terminating zero included
};

#define TEXT_FIELD(key, record, member) {key, kText, offsetof(record, member), sizeof(record::member)}
// The member's type is not checked: for kSigned and kUnsigned, Store and Write copy four bytes at
// the offset, so the member must be that wide.
#define NUMBER_FIELD(key, kind, record, member) {key, kind, offsetof(record, member), 0}

// SaveSnapshotFile writes the fields in this order; loading accepts them in any order. The keys
// are the file format, so renaming one makes existing files with the old key fail to load.
const Field kSnapshotFields[] = {
    TEXT_FIELD("user_name", SystemSnapshot, user_name),
    TEXT_FIELD("computer_name", SystemSnapshot, computer_name),
    TEXT_FIELD("current_dir", SystemSnapshot, current_dir),
    TEXT_FIELD("windows_dir", SystemSnapshot, windows_dir),
    TEXT_FIELD("system_dir", SystemSnapshot, system_dir),
    NUMBER_FIELD("screen_width", kSigned, SystemSnapshot, screen_width),
    NUMBER_FIELD("screen_height", kSigned, SystemSnapshot, screen_height),
    NUMBER_FIELD("bits_per_pixel", kSigned, SystemSnapshot, bits_per_pixel),
    NUMBER_FIELD("mouse_present", kSigned, SystemSnapshot, mouse_present),
    NUMBER_FIELD("processor_type", kUnsigned, SystemSnapshot, processor_type),
    NUMBER_FIELD("total_phys", kUnsigned, SystemSnapshot, total_phys),
    NUMBER_FIELD("avail_phys", kUnsigned, SystemSnapshot, avail_phys),
    NUMBER_FIELD("total_virtual", kUnsigned, SystemSnapshot, total_virtual),
    NUMBER_FIELD("avail_virtual", kUnsigned, SystemSnapshot, avail_virtual),
    NUMBER_FIELD("power_valid", kSigned, SystemSnapshot, power_valid),
    NUMBER_FIELD("power_status.ac_line_status", kByte, SystemSnapshot, power_status.ACLineStatus),
    NUMBER_FIELD("power_status.battery_flag", kByte, SystemSnapshot, power_status.BatteryFlag),
    NUMBER_FIELD("power_status.battery_life_percent", kByte, SystemSnapshot,
           power_status.BatteryLifePercent),
    // The reserved byte has a different name in each set of headers.
    {"power_status.reserved", kByte, offsetof(SystemSnapshot, power_status.BatteryLifePercent) + 1,
     0},
    NUMBER_FIELD("power_status.battery_life_time", kUnsigned, SystemSnapshot,
           power_status.BatteryLifeTime),
    NUMBER_FIELD("power_status.battery_full_life_time", kUnsigned, SystemSnapshot,
           power_status.BatteryFullLifeTime),
    NUMBER_FIELD("os_version.size", kUnsigned, SystemSnapshot, os_version.dwOSVersionInfoSize),
    NUMBER_FIELD("os_version.major", kUnsigned, SystemSnapshot, os_version.dwMajorVersion),
    NUMBER_FIELD("os_version.minor", kUnsigned, SystemSnapshot, os_version.dwMinorVersion),
    NUMBER_FIELD("os_version.build", kUnsigned, SystemSnapshot, os_version.dwBuildNumber),
    NUMBER_FIELD("os_version.platform_id", kUnsigned, SystemSnapshot, os_version.dwPlatformId),
    {"os_version.service_pack", kText, offsetof(SystemSnapshot, os_version.szCSDVersion),
     sizeof(OSVERSIONINFOA::szCSDVersion)},
};

// Keys "drive.X.<name>", X the letter A to Z.
const Field kDriveFields[] = {
    NUMBER_FIELD("long_names", kSigned, DriveInfo, long_names),
    TEXT_FIELD("volume_name", DriveInfo, volume_name),
    TEXT_FIELD("file_system_name", DriveInfo, file_system_name),
    NUMBER_FIELD("drive_type", kSigned, DriveInfo, drive_type),
    NUMBER_FIELD("total_bytes", kUnsigned, DriveInfo, total_bytes),
    NUMBER_FIELD("free_bytes", kUnsigned, DriveInfo, free_bytes),
};

#undef TEXT_FIELD
#undef NUMBER_FIELD

const int kLetters = 26;

// Reads a 32-bit value: [-]decimal or 0x hexadecimal, nothing after it.
bool ParseNumber(const char* text, Kind kind, uint32_t* out) {
  // The sign comes before the base, so "-0x10" is read as -16 for a signed field.
  bool negative = *text == '-';
  if (negative) ++text;
  unsigned base = 10;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text += 2;
  }
  // Refuses "", "-" and "0x", which have no digits.
  if (!*text) return false;
  unsigned long long value = 0;
  for (; *text; ++text) {
    unsigned digit;
    if (*text >= '0' && *text <= '9') digit = *text - '0';
    else if (base == 16 && *text >= 'a' && *text <= 'f') digit = *text - 'a' + 10;
    else if (base == 16 && *text >= 'A' && *text <= 'F') digit = *text - 'A' + 10;
    else return false;
    value = value * base + digit;
    // Tested after every digit, so value stays below 2^32 and the next multiplication cannot
    // overflow its 64 bits, however long the text is.
    if (value > 0xFFFFFFFFull) return false;
  }
  if (negative) {
    // A minus is for signed fields only, down to -2147483648.
    if (kind != kSigned || value > 0x80000000ull) return false;
    // -1 becomes 0xFFFFFFFF. The mask matters for "-0", which would otherwise give 2^32 instead of
    // 0.
    value = (0x100000000ull - value) & 0xFFFFFFFFull;
  } else if (kind == kSigned && value > 0x7FFFFFFFull && base == 10) {
    // A signed field refuses decimal 2147483648 but takes 0x80000000, since hexadecimal gives the
    // bits themselves.
    return false;
  }
  if (kind == kByte && value > 0xFF) return false;
  *out = (uint32_t)value;
  return true;
}

// Puts a value into the record at the field's offset; false only for a number that ParseNumber
// refuses.
bool Store(const Field& field, char* record, const char* value) {
  char* at = record + field.offset;
  if (field.kind == kText) {
    size_t n = std::strlen(value);
    // A longer text is cut without an error, leaving room for the zero: a 16-byte field keeps 15
    // characters.
    if (n > field.size - 1) n = field.size - 1;
    std::memcpy(at, value, n);
    at[n] = 0;
    return true;
  }
  uint32_t number;
  if (!ParseNumber(value, field.kind, &number)) return false;
  if (field.kind == kByte) {
    *(unsigned char*)at = (unsigned char)number;
  } else {
    std::memcpy(at, &number, sizeof number);
  }
  return true;
}

// Keys must match exactly, case included; null when there is none.
const Field* Find(const Field* fields, size_t count, const char* key) {
  for (size_t i = 0; i < count; ++i)
    if (std::strcmp(fields[i].key, key) == 0) return &fields[i];
  return nullptr;
}

// Splits the line in place at its first blank, so the caller's buffer is changed. In
// "drive.C.total_bytes 3221225472", line[6] selects drives[2] and line + 8 is the name
// "total_bytes". When a key appears twice, the later line wins.
bool StoreLine(SystemSnapshot* out, char* line) {
  char* space = std::strchr(line, ' ');
  // A key without a blank gets an empty value, which empties a text field and is refused for a
  // number.
  const char* value = "";
  if (space) {
    *space = 0;
    value = space + 1;
  }
  if (const Field* f = Find(kSnapshotFields, sizeof kSnapshotFields / sizeof *kSnapshotFields,
                            line))
    return Store(*f, (char*)out, value);
  // drive.X.name
  if (std::strncmp(line, "drive.", 6) == 0 && line[6] >= 'A' && line[6] < 'A' + kLetters &&
      line[7] == '.') {
    if (const Field* f =
            Find(kDriveFields, sizeof kDriveFields / sizeof *kDriveFields, line + 8))
      return Store(*f, (char*)&out->drives[line[6] - 'A'], value);
  }
  // An unknown key is an error, so a misspelled one stops the load instead of being passed over.
  return false;
}

// One line without its end (LF, or CR LF); characters beyond `size` - 1
// are dropped. Returns false at the end of the file.
bool ReadLine(std::FILE* file, char* line, size_t size) {
  size_t n = 0;
  // An int, so that the byte 0xFF can be told from EOF.
  int c = std::getc(file);
  // Only an end of file before any character ends the reading; a last line without a newline is
  // still returned.
  if (c == EOF) return false;
  // Reads on to the newline even when the buffer is full, so the next call starts at a new line
  // and not in the rest of this one.
  for (; c != EOF && c != '\n'; c = std::getc(file))
    if (n < size - 1) line[n++] = (char)c;
  if (n > 0 && line[n - 1] == '\r') --n;
  line[n] = 0;
  return true;
}

bool IsZero(const void* p, size_t n) {
  const unsigned char* b = (const unsigned char*)p;
  for (size_t i = 0; i < n; ++i)
    if (b[i]) return false;
  return true;
}

// Writes one field; false for a text that a line cannot hold.
bool Write(std::FILE* file, const char* prefix, const Field& field, const char* record) {
  const char* at = record + field.offset;
  if (field.kind == kText) {
    // A text field must be no larger than this buffer, as its length is limited by field.size
    // alone.
    char text[300];
    size_t n = strnlen(at, field.size - 1);
    std::memcpy(text, at, n);
    text[n] = 0;
    // A line break inside the text would end the line early, and the rest would be read as another
    // key.
    if (std::strpbrk(text, "\r\n")) return false;
    return std::fprintf(file, "%s%s %s\n", prefix, field.key, text) > 0;
  }
  uint32_t number = 0;
  if (field.kind == kByte) {
    number = *(const unsigned char*)at;
  } else {
    std::memcpy(&number, at, sizeof number);
  }
  // The cast to int32_t brings back the sign: 0xFFFFFFFF is written as -1, since ParseNumber
  // refuses 4294967295 for a signed field.
  if (field.kind == kSigned)
    return std::fprintf(file, "%s%s %ld\n", prefix, field.key, (long)(int32_t)number) > 0;
  return std::fprintf(file, "%s%s %lu\n", prefix, field.key, (unsigned long)number) > 0;
}

}  // namespace

// Returns 1 on success. The record is cleared first, so fields the file does not name are zero;
// after a bad line it keeps what the lines before it stored.
int LoadSnapshotFile(const char* path, SystemSnapshot* out) {
  std::memset(out, 0, sizeof *out);
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return 0;
  char line[512];
  bool ok = true;
  while (ok && ReadLine(file, line, sizeof line))
    if (line[0] && line[0] != '#') ok = StoreLine(out, line);
  std::fclose(file);
  return ok ? 1 : 0;
}

// Returns 1 only when every write and the close succeeded. After the first failure nothing more is
// written, but the partial file stays.
int SaveSnapshotFile(const char* path, const SystemSnapshot* snapshot) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return 0;
  bool ok = std::fputs("# quibex system snapshot\n", file) >= 0;
  for (const Field& f : kSnapshotFields) ok = ok && Write(file, "", f, (const char*)snapshot);
  for (int i = 0; i < kLetters; ++i) {
    const DriveInfo& d = snapshot->drives[i];
    // A drive that is all zero needs no lines, because loading starts from a cleared record and
    // gives the same result.
    if (IsZero(&d, sizeof d)) continue;
    // For i = 2 this is "drive.C.", the form that StoreLine takes apart.
    const char prefix[] = {'d', 'r', 'i', 'v', 'e', '.', (char)('A' + i), '.', 0};
    for (const Field& f : kDriveFields) ok = ok && Write(file, prefix, f, (const char*)&d);
  }
  // Buffered output may reach the disk only here, so a failed close counts as a failed save.
  if (std::fclose(file) != 0) ok = false;
  return ok ? 1 : 0;
}
