#include "config/settings.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "saver/effect_names.h"

Playlist g_playlist;

#ifdef _WIN32
static const char kFileName[] = "\\quibex.ini";
#else
static const char kFileName[] = "/quibex.ini";
#endif

// A Windows directory too long to take the file name within 260 bytes gives
// an empty path: the profile calls then read every default and write
// nothing, rather than work on a cut-off path that names another file.
void SettingsPath(char* path) {
  char dir[260];
  UINT length = GetWindowsDirectoryA(dir, sizeof dir);
  path[0] = 0;
  if (length == 0 || length + sizeof kFileName > sizeof dir) return;
  std::memcpy(path, dir, length);
  std::memcpy(path + length, kFileName, sizeof kFileName);
}

namespace {

// One section of the file as GetPrivateProfileSectionA gives it: "name=value"
// or "name" entries, each ended by a zero. A run reads each section once,
// in one call, rather than one call per key, so that a settings file on a
// slow network file system is opened and read once, not once per key.
struct SectionEntries {
  char text[32768];
  bool whole;  // false: the section did not fit, and each key is read alone
};

SectionEntries g_section;

void ReadSection(const char* section, const char* path, SectionEntries* entries) {
  DWORD length = GetPrivateProfileSectionA(section, entries->text, sizeof entries->text, path);
  entries->whole = length < sizeof entries->text - 2;
  if (length == 0) entries->text[0] = entries->text[1] = 0;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }

// The stored value of `key` (matched as the platform matches names, the
// first entry of that name), or null for a missing key or one without '='.
const char* FindValue(const SectionEntries& entries, const char* key) {
  for (const char* entry = entries.text; *entry; entry += std::strlen(entry) + 1) {
    size_t i = 0;
    while (key[i] && entry[i] != '=' && AsciiUpper(entry[i]) == AsciiUpper(key[i])) ++i;
    if (key[i] || (entry[i] && entry[i] != '=')) continue;
    return entry[i] == '=' ? entry + i + 1 : nullptr;
  }
  return nullptr;
}

// GetPrivateProfileStringA's copy of a value into `size` bytes: a value
// quoted at both ends with ' or " loses its quotes, the closing one only
// when the buffer held nearly all of it.
void CopyValue(const char* value, char* buffer, size_t size) {
  char quote = 0;
  size_t length = std::strlen(value);
  if ((value[0] == '\'' || value[0] == '"') && length > 1 && value[length - 1] == value[0]) {
    quote = *value++;
    --length;
  }
  size_t copied = length < size - 1 ? length : size - 1;
  if (quote && size >= length && copied > 0) --copied;
  std::memcpy(buffer, value, copied);
  buffer[copied] = 0;
}

void ReadText(const SectionEntries& entries, const char* section, const char* key,
              const char* fallback, char* buffer, DWORD size, const char* path) {
  if (!entries.whole) {
    GetPrivateProfileStringA(section, key, fallback, buffer, size, path);
    return;
  }
  const char* value = FindValue(entries, key);
  CopyValue(value ? value : fallback, buffer, size);
}

// GetPrivateProfileIntA on a value: its first 29 characters, blanks, one
// sign, a lower-case radix prefix, then digits up to the first that does
// not belong, wrapping at 2^32; an empty value gives the default.
int32_t ReadNumber(const SectionEntries& entries, const char* section, const char* key,
                   int32_t fallback, const char* path) {
  if (!entries.whole) return (int32_t)GetPrivateProfileIntA(section, key, fallback, path);
  const char* value = FindValue(entries, key);
  char text[30];
  CopyValue(value ? value : "", text, sizeof text);
  if (!text[0]) return fallback;
  const unsigned char* c = (const unsigned char*)text;
  while (*c && *c <= ' ') ++c;
  bool negative = *c == '-';
  if (*c == '-' || *c == '+') ++c;
  unsigned base = 10;
  if (c[0] == '0' && (c[1] == 'x' || c[1] == 'o' || c[1] == 'b')) {
    base = c[1] == 'x' ? 16 : c[1] == 'o' ? 8 : 2;
    c += 2;
  }
  uint32_t number = 0;
  for (;; ++c) {
    unsigned digit = *c >= '0' && *c <= '9'   ? *c - '0'
                     : *c >= 'a' && *c <= 'z' ? *c - 'a' + 10
                     : *c >= 'A' && *c <= 'Z' ? *c - 'A' + 10
                                              : 99;
    if (digit >= base) break;
    number = number * base + digit;
  }
  return (int32_t)(negative ? 0u - number : number);
}

}  // namespace

int LoadSettings(SaverSettings* settings) {
  char path[260];
  SettingsPath(path);
  SectionEntries& option = g_section;
  ReadSection("OPTION", path, &option);
  settings->speed = ReadNumber(option, "OPTION", "SPEED", 0, path);
  settings->dynamic = ReadNumber(option, "OPTION", "DYNAMIC", 0, path);
  settings->change = ReadNumber(option, "OPTION", "CHANGE", 0, path);
  ReadText(option, "OPTION", "SOUND_STARTUP", "NO", settings->sound_startup,
           sizeof settings->sound_startup, path);
  ReadText(option, "OPTION", "SOUND_CHANGE", "NO", settings->sound_change,
           sizeof settings->sound_change, path);
  ReadText(option, "OPTION", "SOUND_EXIT", "NO", settings->sound_exit, sizeof settings->sound_exit,
           path);
  return 1;
}

int LoadPlaylist(Playlist* playlist) {
  char path[260];
  SettingsPath(path);
  SectionEntries& list = g_section;
  ReadSection("LIST", path, &list);
  int32_t n = ReadNumber(list, "LIST", "LISTNUM", -1, path);
  if (n <= 0 || n > 256) return 0;
  playlist->count = n;
  for (int32_t i = 0; i < n; ++i) {
    char key[16];
    wsprintfA(key, "%03d", i);
    playlist->entries[i] = ReadNumber(list, "LIST", key, -1, path);
  }
  playlist->entries[n] = -1;
  return 1;
}

const char kUnknownEntry[] = "(\x95\x73\x96\xbe %d)";

namespace {

// The effect a row stands for: its index in EffectNames, or the number of
// an unknown entry's row. False for a row that is neither.
bool RowValue(const char* row, int* value) {
  for (int k = 0; EffectNames[k]; ++k) {
    if (std::strcmp(row, EffectNames[k]) == 0) {
      *value = k;
      return true;
    }
  }
  const char* percent = std::strchr(kUnknownEntry, '%');
  size_t head = (size_t)(percent - kUnknownEntry);
  if (std::strncmp(row, kUnknownEntry, head) != 0) return false;
  char* end = nullptr;
  long number = std::strtol(row + head, &end, 10);
  if (end == row + head || std::strcmp(end, percent + 2) != 0) return false;
  *value = (int)number;
  return true;
}

// Each write's result counts: the first failure ends the writes with its
// error.
struct Writer {
  const char* path;
  DWORD error;
  void Text(const char* section, const char* key, const char* value) {
    if (error != ERROR_SUCCESS) return;
    if (!WritePrivateProfileStringA(section, key, value, path)) {
      error = GetLastError();
      if (error == ERROR_SUCCESS) error = ERROR_GEN_FAILURE;
    }
  }
  void Number(const char* section, const char* key, int value) {
    char text[16];
    wsprintfA(text, "%d", value);
    Text(section, key, text);
  }
};

// What a save writes.
struct NewSettings {
  int speed, dynamic, change;
  const char* sounds[3];  // startup, change, exit
  const char* const* rows;
  int row_count;
};

// The order of the writes fixes the order of the keys in a new file:
// LISTNUM comes after the entries.
DWORD WriteAll(const char* path, const NewSettings& n) {
  Writer w = {path, ERROR_SUCCESS};
  w.Number("OPTION", "SPEED", n.speed);
  w.Number("OPTION", "DYNAMIC", n.dynamic);
  w.Number("OPTION", "CHANGE", n.change);
  w.Text("OPTION", "SOUND_STARTUP", n.sounds[0]);
  w.Text("OPTION", "SOUND_CHANGE", n.sounds[1]);
  w.Text("OPTION", "SOUND_EXIT", n.sounds[2]);
  for (int r = 0; r < n.row_count; ++r) {
    char key[16];
    wsprintfA(key, "%03d", r);
    int value;
    // A row that names nothing leaves no key behind, so no value from an
    // earlier list comes back under its number.
    if (RowValue(n.rows[r], &value))
      w.Number("LIST", key, value);
    else
      w.Text("LIST", key, nullptr);
  }
  w.Number("LIST", "LISTNUM", n.row_count);
  return w.error;
}

// Whether `text` begins with `head` (upper case), letter case ignored.
bool BeginsWith(const char* text, const char* head) {
  for (; *head; ++text, ++head) {
    if (AsciiUpper(*text) != *head) return false;
  }
  return true;
}

// Whether `name` is one of the files a save makes beside the settings: its
// copies ("qbx*.tmp"), and the copies' own temporary files, which the Linux
// profile writer makes beside them (".qbx*.tmp.new-*").
bool IsCopyName(const char* name) {
  if (name[0] == '.') return BeginsWith(name + 1, "QBX") && std::strstr(name + 4, ".tmp.new-");
  size_t length = std::strlen(name);
  return length >= 7 && BeginsWith(name, "QBX") && BeginsWith(name + length - 4, ".TMP");
}

// Copies left in a folder by a save that was killed, found in one pass over
// the folder (each pass is a round trip on a network file system); a live
// save's copy that goes with them is noticed by that save, whose first key
// is then missing from its copy. ERROR_PATH_NOT_FOUND when there is no
// such folder.
DWORD RemoveLeftoverCopies(const char* folder) {
  char path[MAX_PATH];
  size_t folder_length = std::strlen(folder);
  if (folder_length + 3 > sizeof path) return ERROR_SUCCESS;
  std::strcpy(path, folder);
  char* name = path + folder_length;
  if (folder_length > 0 && (name[-1] == '\\' || name[-1] == '/')) --name;
#ifdef _WIN32
  name[0] = '\\';
#else
  name[0] = '/';
#endif
  std::strcpy(name + 1, "*");
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(path, &found);
  if (find == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    return error == ERROR_PATH_NOT_FOUND ? error : ERROR_SUCCESS;
  }
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (!IsCopyName(found.cFileName)) continue;
    if ((size_t)(name + 1 - path) + std::strlen(found.cFileName) >= MAX_PATH) continue;
    std::strcpy(name + 1, found.cFileName);
    DeleteFileA(path);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return ERROR_SUCCESS;
}

DWORD LastErrorOr(DWORD fallback) {
  DWORD error = GetLastError();
  return error != ERROR_SUCCESS ? error : fallback;
}

// What is left of an open file, from where it stands.
DWORD ReadRest(HANDLE file, std::string* bytes) {
  char chunk[4096];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) return LastErrorOr(ERROR_GEN_FAILURE);
    if (got == 0) return ERROR_SUCCESS;
    bytes->append(chunk, got);
  }
}

DWORD ReadWholeFile(const char* path, std::string* bytes) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastErrorOr(ERROR_FILE_NOT_FOUND);
  DWORD error = ReadRest(file, bytes);
  CloseHandle(file);
  return error;
}

// From the start of an open file: `bytes` and nothing after them, on the
// disk.
bool PutWholeFile(HANDLE file, const std::string& bytes) {
  DWORD written = 0;
  return SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 &&
         WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr) &&
         written == bytes.size() && SetEndOfFile(file) && FlushFileBuffers(file);
}

// The new contents written over the file's own bytes in one pass, where no
// new file can take its place. Any step that fails puts the old bytes back,
// so that the file is wholly old or wholly new.
DWORD WriteInPlace(const char* path, const std::string& bytes) {
  HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastErrorOr(ERROR_ACCESS_DENIED);
  std::string old;
  if (DWORD error = ReadRest(file, &old)) {
    CloseHandle(file);
    return error;
  }
  DWORD error = ERROR_SUCCESS;
  if (!PutWholeFile(file, bytes)) {
    error = LastErrorOr(ERROR_GEN_FAILURE);
    PutWholeFile(file, old);
  }
  if (!CloseHandle(file) && error == ERROR_SUCCESS) {
    error = LastErrorOr(ERROR_GEN_FAILURE);
    // The close can fail only where it reports a write of the file system's
    // own that failed: the old bytes go back as after any other failure.
    HANDLE again = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (again != INVALID_HANDLE_VALUE) {
      PutWholeFile(again, old);
      CloseHandle(again);
    }
  }
  return error;
}

// A copy of the settings file in `folder`, made by the profile calls of the
// save: `staging` names it. ERROR_SUCCESS, or why it could not be made
// (nothing is left behind then).
DWORD MakeStagingCopy(const char* folder, const char* settings_path, const NewSettings& n,
                      char* staging) {
  if (!GetTempFileNameA(folder, "qbx", 0, staging)) {
    staging[0] = 0;
    return LastErrorOr(ERROR_ACCESS_DENIED);
  }
  DWORD error = ERROR_SUCCESS;
  // No file yet: the empty copy becomes the first one.
  if (!CopyFileA(settings_path, staging, FALSE) && GetLastError() != ERROR_FILE_NOT_FOUND)
    error = LastErrorOr(ERROR_GEN_FAILURE);
  if (error == ERROR_SUCCESS) error = WriteAll(staging, n);
  if (error == ERROR_SUCCESS &&
      GetPrivateProfileIntA("OPTION", "SPEED", n.speed + 1, staging) != (UINT)n.speed)
    error = ERROR_FILE_NOT_FOUND;
  if (error != ERROR_SUCCESS) {
    DeleteFileA(staging);
    staging[0] = 0;
  }
  return error;
}

bool SameFolder(const char* a, const char* b) {
  size_t la = std::strlen(a), lb = std::strlen(b);
  while (la > 0 && (a[la - 1] == '\\' || a[la - 1] == '/')) --la;
  while (lb > 0 && (b[lb - 1] == '\\' || b[lb - 1] == '/')) --lb;
  return la == lb && std::strncmp(a, b, la) == 0;
}

// The new contents composed and put in the settings file's place.
DWORD PutSettings(const char* settings_path, const char* folder, bool file_there,
                  const NewSettings& n) {
  // A save is many profile calls, each of which reads and writes the whole
  // file. They go to a copy, in the temporary folder where files are quick
  // to make (the settings may be on a slow network file system), else
  // beside the file; the settings file itself is then written once, whole.
  // The temporary folder is shared with every other program and save, so
  // nothing is removed there but the save's own copy.
  char staging[260] = "";
  char temp_folder[MAX_PATH];
  DWORD temp_length = GetTempPathA(sizeof temp_folder, temp_folder);
  bool staged_aside = temp_length > 0 && temp_length < sizeof temp_folder &&
                      !SameFolder(temp_folder, folder);
  DWORD error = ERROR_ACCESS_DENIED;
  if (staged_aside) error = MakeStagingCopy(temp_folder, settings_path, n, staging);
  if (!staging[0]) {
    staged_aside = false;
    error = MakeStagingCopy(folder, settings_path, n, staging);
    if (!staging[0]) return error;
  }
  std::string bytes;
  error = ReadWholeFile(staging, &bytes);
  if (error != ERROR_SUCCESS) {
    DeleteFileA(staging);
    return error;
  }
  // The new contents replace the file in one step: a reader, or a save that
  // was killed, finds the old settings or the new, never a mix. A copy
  // from the temporary folder first goes beside the file, as a rename
  // cannot cross file systems.
  char replacement[260] = "";
  if (!staged_aside) {
    std::strcpy(replacement, staging);
  } else {
    if (!GetTempFileNameA(folder, "qbx", 0, replacement)) {
      replacement[0] = 0;
      error = LastErrorOr(ERROR_ACCESS_DENIED);
    } else if (!CopyFileA(staging, replacement, FALSE)) {
      error = LastErrorOr(ERROR_GEN_FAILURE);
      DeleteFileA(replacement);
      DeleteFileA(staging);
      return error;
    }
    DeleteFileA(staging);
  }
  if (replacement[0]) {
    if (MoveFileExA(replacement, settings_path, MOVEFILE_REPLACE_EXISTING)) return ERROR_SUCCESS;
    error = LastErrorOr(ERROR_ACCESS_DENIED);
    DeleteFileA(replacement);
  }
  // No new file can take the settings file's place here (a folder that
  // refuses new files, a rename that fails on a network or FUSE file
  // system): the file's own bytes are rewritten, whole.
  if (!file_there) return error;
  return WriteInPlace(settings_path, bytes);
}

}  // namespace

DWORD SaveSettings(int speed, int dynamic, int change, const char* sound_startup,
                   const char* sound_change, const char* sound_exit, const char* const* rows,
                   int row_count) {
  const NewSettings n = {speed, dynamic, change, {sound_startup, sound_change, sound_exit},
                         rows, row_count};
  char settings_path[260];
  SettingsPath(settings_path);
  if (!settings_path[0]) return ERROR_PATH_NOT_FOUND;
  // The platform's writer refuses a read-only file; so does the save, before
  // it makes anything. On a network file system each look at the folder
  // is a round trip: this one look tells whether the file is there, and
  // the pass over the folder whether the folder is.
  DWORD attributes = GetFileAttributesA(settings_path);
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return ERROR_ACCESS_DENIED;
  char folder[260];
  UINT folder_length = GetWindowsDirectoryA(folder, sizeof folder);
  if (folder_length == 0 || folder_length >= sizeof folder) return ERROR_PATH_NOT_FOUND;
  bool file_there = attributes != INVALID_FILE_ATTRIBUTES;
  // Only the profile writer makes a missing Windows directory: its first
  // write makes the folder with a file of one key, which the save then
  // replaces, or removes when the save fails.
  bool made_file = false;
  if (RemoveLeftoverCopies(folder) == ERROR_PATH_NOT_FOUND) {
    char text[16];
    wsprintfA(text, "%d", speed);
    if (!WritePrivateProfileStringA("OPTION", "SPEED", text, settings_path))
      return LastErrorOr(ERROR_PATH_NOT_FOUND);
    made_file = file_there = true;
  }
  DWORD error = PutSettings(settings_path, folder, file_there, n);
  if (error != ERROR_SUCCESS && made_file) DeleteFileA(settings_path);
  return error;
}
