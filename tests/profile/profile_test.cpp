// The private-profile calls, byte for byte: the same cases pass on the real
// platform (under Wine) and on winapi/, so a settings file written by one
// build reads the same in the other.
#include <windows.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/check.h"

#ifdef _WIN32
// Checks the private-profile functions by the exact bytes they leave in a file or a buffer. Tables
// of cases drive loops that take a fresh temporary path, put the starting bytes there with plain
// stdio, so that the functions under test have no part in the setup, make the calls and compare
// through CHECK_BYTES, which shows hidden bytes when the two sides differ. Separate tests cover
// UTF-16, failing writes, files changed from outside and the folder that a bare file name stands
// for. The tests of bare names work in the Windows directory itself, under file names of their
// own, and delete those files by hand.
#define SEPARATOR "\\"
#else
#define SEPARATOR "/"
#endif

// Texts with NULs inside.
#define B(text) std::string(text, sizeof(text) - 1)

// Printable ASCII passes unchanged and other bytes become \xNN, so a CRLF shows as \x0d\x0a. The
// backslash is escaped too, or a literal "\x0d" in a file would look the same as a real carriage
// return.
static std::string Shown(const std::string& bytes) {
  std::string out;
  // Read as unsigned, so a byte such as 0xEF stays 239 and prints as two hex digits; a negative
  // char would be widened and print as eight.
  for (unsigned char c : bytes) {
    char hex[8];
    if (c >= 32 && c < 127 && c != '\\') {
      out += (char)c;
    } else {
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

// A file name of our own in the temporary folder, not yet created.
static std::string NewPath() {
  // Returns an empty string when no name could be made.
  char folder[MAX_PATH], name[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  if (!GetTempFileNameA(folder, "qpf", 0, name)) return std::string();
  // With 0 as its third argument GetTempFileNameA creates the file to reserve the name. It is
  // removed again because several cases start without a file and check that none appears.
  DeleteFileA(name);
  return name;
}

static void Put(const std::string& path, const std::string& bytes) {
  // Binary mode keeps the C library on Windows from turning LF into CRLF, which would spoil the
  // cases about line ends. An existing file is cut to nothing first, so a second Put replaces the
  // content.
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

static bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

static std::string Contents(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  // A missing file gives this text rather than an empty string, so a comparison tells "no file"
  // from "an empty file".
  if (!f) return "<no file>";
  std::string bytes;
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
  std::fclose(f);
  return bytes;
}

// Both arguments appear twice in the expansion, once for the comparison and once for the message,
// so they should be expressions that give the same answer again, as Contents(path) does.
#define CHECK_BYTES(actual, expected, what)                                                       \
  CHECK_MSG((actual) == (expected), "%s: got \"%s\", expected \"%s\"", what, Shown(actual).c_str(), \
            Shown(expected).c_str())

// ---- writes

struct Write {
  const char* section;
  // A null key deletes the whole section, whatever the value is.
  const char* key;
  // A null value deletes the key, while "" keeps it and writes "key=".
  const char* value;
};

// The writes run in order on one file, so a later one sees what the earlier ones left. The
// expected text is the whole file, not just the changed line.
struct WriteCase {
  const char* name;
  const char* before;  // nullptr: no file yet
  std::vector<Write> writes;
  std::string after;
};

// Used twice: as the result expected from kExampleWrites, and as the starting file of the case
// that saves over it.
static const char* const kExampleFile =
    "[OPTION]\r\nSPEED=3\r\nDYNAMIC=4\r\nCHANGE=7\r\nSOUND_STARTUP=NO\r\nSOUND_CHANGE=NO\r\n"
    "SOUND_EXIT=NO\r\n[LIST]\r\n000=0\r\n001=11\r\n002=14\r\nLISTNUM=3\r\n";

// New sections and keys are appended, so the order of these calls is the order of the lines in
// kExampleFile. The vector is copied into kWriteCases during startup and has to stay defined above
// it, since statics of one file are initialized in order.
static const std::vector<Write> kExampleWrites = {
    {"OPTION", "SPEED", "3"},         {"OPTION", "DYNAMIC", "4"},      {"OPTION", "CHANGE", "7"},
    {"OPTION", "SOUND_STARTUP", "NO"}, {"OPTION", "SOUND_CHANGE", "NO"}, {"OPTION", "SOUND_EXIT", "NO"},
    {"LIST", "000", "0"},             {"LIST", "001", "11"},           {"LIST", "002", "14"},
    {"LIST", "LISTNUM", "3"}};

// The sizes in the names add up line by line: "[OPTION]" and SPEED with their CRLFs take 10 + 9 =
// 19 bytes, DYNAMIC, "[LIST]" and 000 add 11 + 8 + 7 for 45, and LISTNUM adds 11 for 56. Setting
// and deleting a key search differently: a set stops at the first section of a name, so y=3 is
// added to the first [A] although the second holds y=2, while a delete goes on to the second [A]
// and finds z there. A write that changes something lays out the whole file anew, including lines
// it was not asked about.
static const WriteCase kWriteCases[] = {
    {"the settings writer's calls on a fresh file give the 12-line example", nullptr, kExampleWrites,
     kExampleFile},
    {"saving again keeps every key in its place, and a list made shorter keeps its old rows",
     kExampleFile,
     {{"OPTION", "SPEED", "5"}, {"LIST", "000", "4"}, {"LIST", "LISTNUM", "1"}},
     "[OPTION]\r\nSPEED=5\r\nDYNAMIC=4\r\nCHANGE=7\r\nSOUND_STARTUP=NO\r\nSOUND_CHANGE=NO\r\n"
     "SOUND_EXIT=NO\r\n[LIST]\r\n000=4\r\n001=11\r\n002=14\r\nLISTNUM=1\r\n"},
    {"SPEED, DYNAMIC, 000 and LISTNUM on a fresh file give 56 bytes", nullptr,
     {{"OPTION", "SPEED", "3"}, {"OPTION", "DYNAMIC", "4"}, {"LIST", "000", "0"}, {"LIST", "LISTNUM", "1"}},
     "[OPTION]\r\nSPEED=3\r\nDYNAMIC=4\r\n[LIST]\r\n000=0\r\nLISTNUM=1\r\n"},
    {"the first of those writes alone gives 19 bytes", nullptr, {{"OPTION", "SPEED", "3"}},
     "[OPTION]\r\nSPEED=3\r\n"},
    {"three of them give 45 bytes", nullptr,
     {{"OPTION", "SPEED", "3"}, {"OPTION", "DYNAMIC", "4"}, {"LIST", "000", "0"}},
     "[OPTION]\r\nSPEED=3\r\nDYNAMIC=4\r\n[LIST]\r\n000=0\r\n"},
    {"new sections go at the end of the file, new keys at the end of their section", nullptr,
     {{"App1", "key1", "string1"}, {"App1", "key2", "string2"}, {"App1", "key3", "string3"},
      {"App2", "key4", "string4"}, {"App3", "key5", "string5"}},
     "[App1]\r\nkey1=string1\r\nkey2=string2\r\nkey3=string3\r\n[App2]\r\nkey4=string4\r\n"
     "[App3]\r\nkey5=string5\r\n"},
    {"deleting a key twice, then sections by a NULL key, then the last key",
     "[App1]\r\nkey1=string1\r\nkey2=string2\r\nkey3=string3\r\n[App2]\r\nkey4=string4\r\n"
     "[App3]\r\nkey5=string5\r\n",
     {{"App1", "key2", nullptr}, {"App1", "key2", nullptr}, {"App1", nullptr, "string1"},
      {"App2", nullptr, nullptr}, {"App3", "key5", nullptr}},
     "[App3]\r\n"},
    {"a section header with no name is not written back: its keys join the section before it",
     "[LIST]\r\n000=1\r\n[]\r\n001=2\r\n[X]\r\nK=1\r\n", {{"OPTION", "A", "1"}},
     "[LIST]\r\n000=1\r\n001=2\r\n[X]\r\nK=1\r\n[OPTION]\r\nA=1\r\n"},
    {"an empty value is written as key=", nullptr, {{"App", "key", ""}}, "[App]\r\nkey=\r\n"},
    {"a value of blanks only is written as key=", nullptr, {{"App", "key", "   "}}, "[App]\r\nkey=\r\n"},
    {"a value loses its leading blanks and keeps its trailing ones", nullptr,
     {{"App", "NEWKEY", "  lead and trail  "}}, "[App]\r\nNEWKEY=lead and trail  \r\n"},
    {"a new key keeps its trailing blanks, and a new section too", nullptr,
     {{" Sec ", " spaced key ", "v"}}, "[Sec ]\r\nspaced key =v\r\n"},
    {"an empty key name writes =v", nullptr, {{"App", "", "v"}}, "[App]\r\n=v\r\n"},
    {"quotes are written as they are", nullptr, {{"App", "key", "\"q\""}}, "[App]\r\nkey=\"q\"\r\n"},
    {"a rewrite drops blank lines and blanks around names, and keeps comments",
     "; top comment\r\n\r\n[ OPTION ]\r\n  SPEED = 5  \r\nnoequals\r\n\r\n;c=1\r\n[Other]\nA=1\n",
     {{"Other", "A", "1"}, {"Other", "B", "2"}},
     "; top comment\r\n[OPTION]\r\nSPEED=5\r\nnoequals\r\n;c=1\r\n[Other]\r\nA=1\r\nB=2\r\n"},
    {"a new key goes after the comments at the end of its section",
     "[A]\r\nx=1\r\n;comment\r\n\r\n[B]\r\ny=2\r\n", {{"A", "z", "3"}},
     "[A]\r\nx=1\r\n;comment\r\nz=3\r\n[B]\r\ny=2\r\n"},
    {"an existing key, found whatever its case, keeps its spelling and place", "[S]\r\nK = old value \r\n",
     {{"s", "k", "new"}}, "[S]\r\nK=new\r\n"},
    {"a last line without a line end", "[S]\r\nk=v", {{"S", "k2", "v2"}}, "[S]\r\nk=v\r\nk2=v2\r\n"},
    {"LF and CR line ends become CRLF", "[S]\nk=1\r[T]\rj=2\n", {{"T", "j", "3"}},
     "[S]\r\nk=1\r\n[T]\r\nj=3\r\n"},
    {"a write to a duplicate section goes to the first of them", "[A]\r\nx=1\r\n[A]\r\ny=2\r\n",
     {{"A", "y", "3"}}, "[A]\r\nx=1\r\ny=3\r\n[A]\r\ny=2\r\n"},
    {"a key without a value gets one", "[S]\r\nname3\r\n", {{"S", "name3", "x"}}, "[S]\r\nname3=x\r\n"},
    {"a value that differs only in case is a change", "[S]\r\nK=v\r\n", {{"S", "K", "V"}}, "[S]\r\nK=V\r\n"},
    {"a key deleted from the second section of a name", "[A]\r\nx=1\r\n[B]\r\ny=1\r\n[A]\r\nz=1\r\n",
     {{"A", "z", nullptr}}, "[A]\r\nx=1\r\n[B]\r\ny=1\r\n[A]\r\n"},
    {"a section delete removes only the first section of the name",
     "[A]\r\nx=1\r\n[B]\r\ny=1\r\n[A]\r\nz=1\r\n", {{"a", nullptr, nullptr}}, "[B]\r\ny=1\r\n[A]\r\nz=1\r\n"},
    {"section \"\" is the part before the first header", "top=1\r\n[s]\r\na=1\r\n", {{"", "k", "v"}},
     "top=1\r\nk=v\r\n[s]\r\na=1\r\n"},
    {"a UTF-8 byte order mark is kept", "\xEF\xBB\xBF[S]\r\nk=v\r\n", {{"S", "k", "w"}},
     "\xEF\xBB\xBF[S]\r\nk=w\r\n"},
};

TEST_CASE("writes give the platform's bytes") {
  for (const WriteCase& c : kWriteCases) {
    std::string path = NewPath();
    // Without starting bytes the path stays unused, and the first write has to create the file.
    if (c.before) Put(path, c.before);
    for (const Write& w : c.writes) {
      // Each write must report success, even one with nothing to do, such as the second delete of
      // key2. The message replaces a null key with a word because passing null to %s is undefined.
      CHECK_MSG(WritePrivateProfileStringA(w.section, w.key, w.value, path.c_str()),
                "%s: write %s/%s failed", c.name, w.section, w.key ? w.key : "(null)");
    }
    CHECK_BYTES(Contents(path), c.after, c.name);
    DeleteFileA(path.c_str());
  }
}

TEST_CASE("a UTF-16 file is read, and rewritten in UTF-16") {
  std::string path = NewPath();
  // The text opens with the little-endian byte order mark, and each ASCII character after it takes
  // two bytes, the second of them zero. B keeps those zeros, where a string built from a plain
  // char pointer would end at the first one.
  Put(path, B("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0v\0\r\0\n\0"));
  char value[8];
  // The result counts narrow characters: one for "v", though it takes two bytes in the file.
  CHECK_EQ(GetPrivateProfileStringA("S", "k", "d", value, sizeof value, path.c_str()), 1);
  CHECK(std::strcmp(value, "v") == 0);
  CHECK(WritePrivateProfileStringA("S", "k", "w", path.c_str()));
  // The mark and the two-byte characters must survive the rewrite, with only the letter of the
  // value changed.
  CHECK_BYTES(Contents(path), B("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0w\0\r\0\n\0"), "the rewrite");
  DeleteFileA(path.c_str());
}

// ---- writes that change nothing

struct UntouchedCase {
  const char* name;
  const char* before;  // nullptr: no file
  Write write;
};

// The comparison ignores what a write would trim: " s ", " K " and "v" match the line "  k  =  v
// " and so change nothing. Several starting texts hold blank lines or loose spacing that a rewrite
// would remove, so a needless rewrite shows in the bytes as well as in the time. A delete takes
// its names untrimmed: " A " does not match [A], and the key stays.
static const UntouchedCase kUntouchedCases[] = {
    {"the same value again", "; top\r\n\r\n[ OPTION ]\r\n  SPEED = 5  \r\n[Other]\nA=1\n", {"Other", "A", "1"}},
    {"the same value with blanks around the names", "[S]\r\n  k  =  v  \r\n\r\n", {" s ", " K ", "v"}},
    {"the same value with leading blanks", "[S]\r\nk=v\r\n", {"S", "k", "   v"}},
    {"an empty value over k=", "[s]\r\na=\r\n\r\n", {"s", "a", ""}},
    {"deleting a key that is not there", "[s]\r\na=1\r\n\r\n", {"s", "zz", nullptr}},
    {"deleting a section that is not there", "[s]\r\na=1\r\n\r\n", {"x", nullptr, nullptr}},
    {"names given to a delete are not trimmed", "[A]\r\nx=1\r\n", {" A ", "x", nullptr}},
    {"deleting a key of a missing file", nullptr, {"A", "k", nullptr}},
    {"deleting a section of a missing file", nullptr, {"A", nullptr, nullptr}},
};

TEST_CASE("a write that changes nothing leaves the file and its time alone") {
  for (const UntouchedCase& c : kUntouchedCases) {
    std::string path = NewPath();
    struct stat before = {};
    if (c.before) {
      Put(path, c.before);
      // st_mtime is compared in whole seconds, so a rewrite within the second of the Put would go
      // unseen. Setting the time years back makes it stand out.
      utimbuf old_time = {1000000000, 1000000000};  // 2001-09-09
      utime(path.c_str(), &old_time);
      stat(path.c_str(), &before);
    }
    // Having nothing to change still counts as success, also when the file does not exist.
    CHECK_MSG(WritePrivateProfileStringA(c.write.section, c.write.key, c.write.value, path.c_str()),
              "%s: the write failed", c.name);
    // For a missing file the only thing to check is that the delete did not create one; there are
    // no bytes or times to compare.
    if (!c.before) {
      CHECK_MSG(!Exists(path), "%s: a file was created", c.name);
      continue;
    }
    CHECK_BYTES(Contents(path), std::string(c.before), c.name);
    struct stat after = {};
    stat(path.c_str(), &after);
    CHECK_MSG(after.st_mtime == before.st_mtime, "%s: modified at %lld, was %lld", c.name,
              (long long)after.st_mtime, (long long)before.st_mtime);
    DeleteFileA(path.c_str());
  }
}

// ---- failing writes

TEST_CASE("a write without a section or to an empty file name fails and creates nothing") {
  struct Row {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
    bool empty_file_name;
    BOOL result;
    DWORD error;
  };
  // Result and error code are listed apart because they do not always agree: the third row returns
  // TRUE and still leaves ERROR_FILE_NOT_FOUND behind.
  const Row rows[] = {
      {"a NULL section", nullptr, "key", "string", false, FALSE, ERROR_FILE_NOT_FOUND},
      {"a NULL section deleting a key", nullptr, "key", nullptr, false, FALSE, ERROR_FILE_NOT_FOUND},
      {"a NULL section and key with a value", nullptr, nullptr, "string", false, TRUE, ERROR_FILE_NOT_FOUND},
      {"the file name \"\"", "App", "key", "string", true, FALSE, ERROR_ACCESS_DENIED},
  };
  for (const Row& row : rows) {
    std::string path = NewPath();
    // Cleared first, so that an error left by an earlier call, such as those in NewPath, cannot
    // pass for this one's.
    SetLastError(0);
    BOOL result = WritePrivateProfileStringA(row.section, row.key, row.value,
                                             row.empty_file_name ? "" : path.c_str());
    // Read straight after the call, before the checks below make calls that could change it.
    DWORD error = GetLastError();
    CHECK_MSG(result == row.result, "%s: returned %d", row.name, result);
    CHECK_MSG(error == row.error, "%s: error %lu, expected %lu", row.name, (unsigned long)error,
              (unsigned long)row.error);
    CHECK_MSG(!Exists(path), "%s: a file was created", row.name);
  }
  std::string path = NewPath();
  // With the value null as well the answer is FALSE, unlike the third row, where a non-null value
  // gives TRUE. The error code is not checked for this form.
  CHECK(!WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str()));
  CHECK(!Exists(path));
}

// ---- reads

enum Call { kString, kSection, kNames };
// The last two pass a null pointer or "" as the file name instead of the temporary path, which is
// a different case from a path where no file exists.
enum FileName { kTempFile, kNullName, kEmptyName };

// The defaults let a row name only what matters to it. Designated initializers must follow the
// order of the fields, so moving a field here means reordering the rows too.
struct ReadCase {
  const char* name;
  const char* body;  // nullptr: no file
  Call call = kString;
  FileName file = kTempFile;
  // Null asks the string call for the list of section names, and the key is then ignored.
  const char* section = nullptr;
  // Null with a section given asks for the list of that section's keys.
  const char* key = nullptr;
  const char* def = "default";
  // Passed to the call as the buffer size. It has to stay below the 300 bytes that ReadOne really
  // provides.
  DWORD size = 260;
  std::string bytes;  // what the call writes; the byte after it stays untouched
  // Counts the characters without the last NUL, but in a list it includes the NUL after each name:
  // three five-letter names give 3 * 6 = 18.
  DWORD result = 0;
};

static const char* const kFile4 = "[s]\r\nname1=val1\r\nname2=\r\nname3\r\nname4=val4\r\n";
// name3 has no "=", which separates two kinds of listing: the section call returns it among the
// lines, the list of keys leaves it out. The line "=val5" covers an empty name.
static const char* const kFile6 =
    "[section1]\r\nname1=val1\r\nname2=\r\nname3\r\nname4=val4\r\n[section2]\r\n[section3]\r\n=val5\r\n";
static const char* const kFile7 = "[ section1 ]\r\n[section2]\r\n[section3]\r\n";
static const char* const kFile8 =
    "[section1]\r\nname1=val1\r\nname2=\"val2\"\r\nname3\r\nname4=a\r\n[section2]\r\n";
// The same lines as kFile8 with a lone CR as the line end, so both must read alike.
static const char* const kFile8Cr = "[section1]\rname1=val1\rname2=\"val2\"\rname3\rname4=a\r[section2]\r";

// Lists that do not fit return size - 2, but end differently. Section lines into 24 bytes keep 11
// + 7 + 4 = 22 characters and get two NULs, filling the buffer. Section names need 3 * 9 + 1 = 28
// bytes, yet at size 28 the call returns 26 and writes 27 bytes, ending in a single NUL; only size
// 29 gives the full 27. A single value that is cut returns size - 1 instead, so "val1" into 4
// bytes gives "val" and 3. The exception is a quoted value: "quoted" into 7 bytes comes back as
// "quote".
static const ReadCase kReadCases[] = {
    {.name = "keys listed with a NULL key, but not a key without =", .body = kFile4, .section = "s",
     .def = "", .size = 100, .bytes = B("name1\0name2\0name4\0\0"), .result = 18},
    {.name = "a section's lines", .body = kFile6, .call = kSection, .section = "section1", .size = 100,
     .bytes = B("name1=val1\0name2=\0name3\0name4=val4\0\0"), .result = 35},
    {.name = "an empty section's lines", .body = kFile6, .call = kSection, .section = "section2",
     .size = 100, .bytes = B("\0\0"), .result = 0},
    {.name = "a line with an empty name", .body = kFile6, .call = kSection, .section = "section3",
     .size = 100, .bytes = B("=val5\0\0"), .result = 6},
    {.name = "a section's lines cut short", .body = kFile6, .call = kSection, .section = "section1",
     .size = 24, .bytes = B("name1=val1\0name2=\0name\0\0"), .result = 22},
    {.name = "a section's lines into 3 bytes", .body = kFile6, .call = kSection, .section = "section1",
     .size = 3, .bytes = B("n\0\0"), .result = 1},
    {.name = "a missing section's lines", .body = kFile6, .call = kSection, .section = "nosuch",
     .size = 10, .bytes = B("\0\0"), .result = 0},
    {.name = "a section's lines skip comments", .body = "[s]\r\n;c=1\r\nk=2\r\n;d\r\n", .call = kSection,
     .section = "s", .size = 60, .bytes = B("k=2\0\0"), .result = 4},
    {.name = "section names, trimmed", .body = kFile7, .call = kNames, .size = 29,
     .bytes = B("section1\0section2\0section3\0\0"), .result = 27},
    {.name = "section names one byte short", .body = kFile7, .call = kNames, .size = 28,
     .bytes = B("section1\0section2\0section3\0"), .result = 26},
    {.name = "section names two bytes short", .body = kFile7, .call = kNames, .size = 27,
     .bytes = B("section1\0section2\0section\0"), .result = 25},
    {.name = "section names of a missing file", .body = nullptr, .call = kNames, .size = 10,
     .bytes = B("\0"), .result = 0},
    {.name = "section names into 3 bytes", .body = kFile7, .call = kNames, .size = 3, .bytes = B("s\0"),
     .result = 1},
    {.name = "a header is cut at its last ], a [ line without one is a key",
     .body = "[a]b]\r\nk=1\r\n  [ c ] junk\r\n[d\r\nx=2\r\n", .call = kNames, .size = 60,
     .bytes = B("a]b\0c\0\0"), .result = 6},
    {.name = "a NULL section lists the names", .body = kFile8, .key = "name1",
     .bytes = B("section1\0section2\0\0"), .result = 18},
    {.name = "section \"\"", .body = kFile8, .section = "", .key = "name1", .bytes = B("default\0"),
     .result = 7},
    {.name = "an unknown section", .body = kFile8, .section = "notasection", .key = "name1",
     .bytes = B("default\0"), .result = 7},
    {.name = "a NULL default is \"\"", .body = kFile8, .section = "", .key = "name1", .def = nullptr,
     .bytes = B("\0"), .result = 0},
    {.name = "a default loses its trailing blanks", .body = kFile8, .section = "", .key = "name1",
     .def = "default  ", .bytes = B("default\0"), .result = 7},
    {.name = "a default keeps its inner blanks", .body = kFile8, .section = "", .key = "name1",
     .def = "one two  ", .bytes = B("one two\0"), .result = 7},
    {.name = "a default of blanks keeps one", .body = kFile8, .section = "section1", .key = "nokey",
     .def = "   ", .bytes = B(" \0"), .result = 1},
    {.name = "a default loses its quotes", .body = kFile8, .section = "section1", .key = "nokey",
     .def = "\"q\"", .bytes = B("q\0"), .result = 1},
    {.name = "the keys of section1", .body = kFile8, .section = "section1",
     .bytes = B("name1\0name2\0name4\0\0"), .result = 18},
    {.name = "the keys of an empty section are the default", .body = kFile8, .section = "section2",
     .bytes = B("default\0"), .result = 7},
    {.name = "key \"\"", .body = kFile8, .section = "section1", .key = "", .bytes = B("default\0"),
     .result = 7},
    {.name = "an unknown key", .body = kFile8, .section = "section1", .key = "notakey",
     .bytes = B("default\0"), .result = 7},
    {.name = "key \"\" with a NULL default", .body = kFile8, .section = "section1", .key = "",
     .def = nullptr, .bytes = B("\0"), .result = 0},
    {.name = "a missing file", .body = nullptr, .section = "section1", .key = "name1",
     .bytes = B("default\0"), .result = 7},
    {.name = "file name NULL", .body = nullptr, .file = kNullName, .section = "section1", .key = "name1",
     .bytes = B("default\0"), .result = 7},
    {.name = "file name \"\"", .body = nullptr, .file = kEmptyName, .section = "section1", .key = "name1",
     .bytes = B("default\0"), .result = 7},
    {.name = "a value into size 0 writes nothing", .body = kFile8, .section = "section1", .key = "name1",
     .size = 0, .bytes = B(""), .result = 0},
    {.name = "a value cut to size 4", .body = kFile8, .section = "section1", .key = "name1", .size = 4,
     .bytes = B("val\0"), .result = 3},
    {.name = "a value that just fits", .body = kFile8, .section = "section1", .key = "name1", .size = 5,
     .bytes = B("val1\0"), .result = 4},
    {.name = "a one-letter value", .body = kFile8, .section = "section1", .key = "name4",
     .bytes = B("a\0"), .result = 1},
    {.name = "a value into size 1", .body = kFile8, .section = "section1", .key = "name4", .size = 1,
     .bytes = B("\0"), .result = 0},
    {.name = "section names cut to size 16", .body = kFile8, .key = "name1", .size = 16,
     .bytes = B("section1\0secti\0"), .result = 14},
    {.name = "key names cut to size 16", .body = kFile8, .section = "section1", .size = 16,
     .bytes = B("name1\0name2\0na\0"), .result = 14},
    {.name = "a key list into size 2 is the default, cut", .body = kFile8, .section = "section1", .def = "d",
     .size = 2, .bytes = B("d\0"), .result = 1},
    {.name = "a quoted value", .body = kFile8, .section = "section1", .key = "name2", .bytes = B("val2\0"),
     .result = 4},
    {.name = "names match whatever their case", .body = kFile8, .section = "SECTION1", .key = "NaMe1",
     .bytes = B("val1\0"), .result = 4},
    {.name = "names are trimmed before matching", .body = kFile8, .section = " section1\t", .key = " name1 ",
     .bytes = B("val1\0"), .result = 4},
    {.name = "an unknown key, default \"\"", .body = kFile8, .section = "section2", .key = "DoesntExist",
     .def = "", .bytes = B("\0"), .result = 0},
    {.name = "a key without = is the default", .body = kFile8, .section = "section1", .key = "name3",
     .bytes = B("default\0"), .result = 7},
    {.name = "CR line ends: a value", .body = kFile8Cr, .section = "section1", .key = "name2",
     .bytes = B("val2\0"), .result = 4},
    {.name = "CR line ends: the keys", .body = kFile8Cr, .section = "section1",
     .bytes = B("name1\0name2\0name4\0\0"), .result = 18},
    {.name = "CR line ends: the names", .body = kFile8Cr, .key = "x", .bytes = B("section1\0section2\0\0"),
     .result = 18},
    {.name = "blanks around the name and value", .body = "[S]\r\n  k\t=\tvalue  \r\n", .section = "S",
     .key = "k", .bytes = B("value\0"), .result = 5},
    {.name = "only the first = splits", .body = "[S]\r\na=b=c\r\n", .section = "S", .key = "a",
     .bytes = B("b=c\0"), .result = 3},
    {.name = "a quote inside stays", .body = "[S]\r\nk=\"a\" b\"\r\n", .section = "S", .key = "k",
     .bytes = B("a\" b\0"), .result = 4},
    {.name = "an unbalanced quote stays", .body = "[S]\r\nk=\"unbalanced\r\n", .section = "S", .key = "k",
     .bytes = B("\"unbalanced\0"), .result = 11},
    {.name = "a lone quote stays", .body = "[S]\r\nk=\"\r\n", .section = "S", .key = "k", .bytes = B("\"\0"),
     .result = 1},
    {.name = "quoted and cut to 5", .body = "[S]\r\nk=\"quoted\"\r\n", .section = "S", .key = "k", .size = 5,
     .bytes = B("quot\0"), .result = 4},
    {.name = "quoted and cut to 7 loses a letter", .body = "[S]\r\nk=\"quoted\"\r\n", .section = "S",
     .key = "k", .size = 7, .bytes = B("quote\0"), .result = 5},
    {.name = "quoted into 8", .body = "[S]\r\nk=\"quoted\"\r\n", .section = "S", .key = "k", .size = 8,
     .bytes = B("quoted\0"), .result = 6},
    {.name = "k= is found and empty", .body = "[S]\r\nk=\r\n", .section = "S", .key = "k",
     .bytes = B("\0"), .result = 0},
    {.name = "no inline comments", .body = "[S]\r\nk=v ;comment\r\n", .section = "S", .key = "k",
     .bytes = B("v ;comment\0"), .result = 10},
    {.name = "only the first section of a name is searched", .body = "[S]\r\na=1\r\n[S]\r\nk=2\r\n",
     .section = "S", .key = "k", .def = "d", .bytes = B("d\0"), .result = 1},
    {.name = "the first of two keys of a name", .body = "[S]\r\nk=1\r\nk=2\r\n", .section = "S", .key = "k",
     .bytes = B("1\0"), .result = 1},
    {.name = "text after a header's ] is ignored", .body = "[S]junk\r\nk=v\r\n", .section = "S", .key = "k",
     .bytes = B("v\0"), .result = 1},
    {.name = "a UTF-8 byte order mark", .body = "\xEF\xBB\xBF[S]\r\nk=v\r\n", .section = "S", .key = "k",
     .bytes = B("v\0"), .result = 1},
    {.name = "a trailing ^Z", .body = "[S]\r\nk=v\x1A", .section = "S", .key = "k", .bytes = B("v\0"),
     .result = 1},
    {.name = "a value longer than the buffer", .body = "[S]\r\nk=abcdef\r\n", .section = "S", .key = "k",
     .size = 4, .bytes = B("abc\0"), .result = 3},
    {.name = "section \"\" reads the lines before the first header", .body = "top=1\r\n[s]\r\n",
     .section = "", .key = "top", .bytes = B("1\0"), .result = 1},
};

static void ReadOne(const ReadCase& c) {
  std::string temp_path = NewPath();
  if (c.body) Put(temp_path, c.body);
  // A row that asks for a null or empty name never uses the temporary path.
  const char* path = c.file == kNullName ? nullptr : c.file == kEmptyName ? "" : temp_path.c_str();
  // Must be larger than the biggest size in the table and leave at least one byte after the
  // longest expected text, because that byte is inspected below.
  char buffer[300];
  // A fill that is neither NUL nor text in the table, so a byte the call never wrote cannot pass
  // for a terminator.
  std::memset(buffer, 0xCC, sizeof buffer);
  DWORD result = 0;
  switch (c.call) {
    case kString:
      result = GetPrivateProfileStringA(c.section, c.key, c.def, buffer, c.size, path);
      break;
    case kSection:
      // The section call takes no key and no default, so those fields of the row have no effect
      // here.
      result = GetPrivateProfileSectionA(c.section, buffer, c.size, path);
      break;
    case kNames:
      // Only the buffer, its size and the path count for this call.
      result = GetPrivateProfileSectionNamesA(buffer, c.size, path);
      break;
  }
  CHECK_MSG(result == c.result, "%s: returned %lu, expected %lu", c.name, (unsigned long)result,
            (unsigned long)c.result);
  // Compared by length and not as a C string, so the NULs between and after the names are checked
  // too.
  CHECK_BYTES(std::string(buffer, c.bytes.size()), c.bytes, c.name);
  // The first byte past the expected ones must still hold the fill, which catches one NUL too many
  // even inside the given size: section names at size 28 end after 27 bytes, so byte 27 is
  // checked. At size 0 this is the very first byte.
  CHECK_MSG((unsigned char)buffer[c.bytes.size()] == 0xCC, "%s: byte %zu was written (0x%02x)", c.name,
            c.bytes.size(), (unsigned char)buffer[c.bytes.size()]);
  DeleteFileA(temp_path.c_str());
}

TEST_CASE("reads give the platform's bytes and results") {
  for (const ReadCase& c : kReadCases) ReadOne(c);
}

TEST_CASE("keys written and then listed") {
  std::string path = NewPath();
  Put(path, kFile4);
  CHECK(WritePrivateProfileStringA("s", "name5", "val5", path.c_str()));
  char buffer[100];
  std::memset(buffer, 0xCC, sizeof buffer);
  // Four names of five letters and a NUL make 4 * 6 = 24; the 25 bytes compared below include the
  // NUL that closes the list. name3 is missing from it because its line has no "=".
  CHECK_EQ(GetPrivateProfileStringA("s", nullptr, "", buffer, sizeof buffer, path.c_str()), 24);
  CHECK_BYTES(std::string(buffer, 25), B("name1\0name2\0name4\0name5\0\0"), "the new key is listed last");
  DeleteFileA(path.c_str());
}

// ---- numbers

struct IntCase {
  const char* value;  // nullptr: no such key
  INT def;
  // Unsigned, so a default or value of -1 is expected as 4294967295.
  UINT result;
};

// The default comes back only for a missing key or an empty value; text that is no number, such as
// "abc", gives 0. Leading blanks, one pair of quotes and one sign are accepted, and reading stops
// at the first character that is no digit. The prefixes 0x, 0b and 0o count only in lower case,
// and a leading 0 alone does not mean octal. Large numbers wrap at 2^32: 99999999999 - 23 *
// 4294967296 = 1215752191, and -2147483649 becomes 2147483647.
static const IntCase kIntCases[] = {
    {"42", -1, 42},
    {"   42   ", -1, 42},
    {"42abc", -1, 42},
    {"\"12\"", -1, 12},
    {"12 ; note", -1, 12},
    {"1 2", -1, 1},
    {"\t3", -1, 3},
    {" 1e3", -1, 1},
    {"\"  12\"", -1, 12},
    {"\" -3\"", -1, 4294967293u},
    {"abc", -1, 0},
    {"", -1, 4294967295u},
    {nullptr, -1, 4294967295u},
    {nullptr, 77, 77},
    {"-1", 1, 4294967295u},
    {"-5", -1, 4294967291u},
    {"+7", -1, 7},
    {"+1", -1, 1},
    {"- 5", -1, 0},
    {"+-5", -1, 0},
    {"-0", -1, 0},
    {"  -12x", -1, 4294967284u},
    {"0x1A", -1, 26},
    {"0X1A", -1, 0},
    {"0x", -1, 0},
    {"0xFFFFFFFF", -1, 4294967295u},
    {"-0x10", -1, 4294967280u},
    {"010", -1, 10},
    {"0b101", -1, 5},
    {"0b2", -1, 0},
    {"0B1", -1, 0},
    {"0o17", -1, 15},
    {"0o9", -1, 0},
    {"4294967295", -1, 4294967295u},
    {"4294967296", -1, 0},
    {"4294967297", -1, 1},
    {"99999999999", -1, 1215752191u},
    {"2147483648", -1, 2147483648u},
    {"-2147483649", -1, 2147483647u},
    {"-4294967297", 1, 4294967295u},
    {"42A94967297", -1, 42},
    {"B4294967297", -1, 0},
    {"000000000000000000000000000000000000000000005", -1, 0},  // cut to 29 zeros
};

TEST_CASE("numbers read as the platform's integer reader makes them") {
  std::string path = NewPath();
  for (const IntCase& c : kIntCases) {
    // For a row without a value the file still has the section, with another key in it, so it is
    // the key alone that is missing.
    Put(path, c.value ? std::string("[s]\r\nk=") + c.value + "\r\n" : std::string("[s]\r\nj=1\r\n"));
    UINT result = GetPrivateProfileIntA("s", "k", c.def, path.c_str());
    CHECK_MSG(result == c.result, "\"%s\" (default %d): %u, expected %u", c.value ? c.value : "(no key)",
              c.def, result, c.result);
  }
  Put(path, "[S]\r\nK=5\r\n");
  CHECK_EQ(GetPrivateProfileIntA("s", "k", -1, path.c_str()), 5);
  // A NULL section or key reads the first name of the list as the number.
  CHECK_EQ(GetPrivateProfileIntA(nullptr, "K", 1, path.c_str()), 0);
  CHECK_EQ(GetPrivateProfileIntA("S", nullptr, -1, path.c_str()), 0);
  Put(path, "[7]\r\n12=1\r\n");
  // The first section name is "7", and that is the result even though K was asked for.
  CHECK_EQ(GetPrivateProfileIntA(nullptr, "K", 1, path.c_str()), 7);
  // The first key of the section is named "12"; its value 1 plays no part.
  CHECK_EQ(GetPrivateProfileIntA("7", nullptr, 1, path.c_str()), 12);
  DeleteFileA(path.c_str());
  CHECK_EQ(GetPrivateProfileIntA("S", "K", 77, path.c_str()), 77);
  // Without a file the list of names is empty, so here the default is returned, unlike the 0 for
  // the name "S" above.
  CHECK_EQ(GetPrivateProfileIntA(nullptr, "K", 1, path.c_str()), 1);
  CHECK_EQ(GetPrivateProfileIntA("S", nullptr, -1, path.c_str()), 4294967295u);
}

TEST_CASE("a file changed or deleted by someone else is read again") {
  std::string path = NewPath();
  Put(path, "[Test]\nProfileInt=123\n");
  CHECK_EQ(GetPrivateProfileIntA("Test", "ProfileInt", 421, path.c_str()), 123);
  // The new text has the same length and is probably written within the same second, so a reader
  // that kept the old content and compared only size and whole-second time would still answer 123.
  Put(path, "[Test]\nProfileInt=124\n");
  CHECK_EQ(GetPrivateProfileIntA("Test", "ProfileInt", 421, path.c_str()), 124);
  // Once the file is gone the default 421 must come back, not the last value read.
  DeleteFileA(path.c_str());
  CHECK_EQ(GetPrivateProfileIntA("Test", "ProfileInt", 421, path.c_str()), 421);
}

// ---- where a name without a folder lives

TEST_CASE("a bare file name is the file in the Windows directory") {
  char windows[MAX_PATH];
  UINT length = GetWindowsDirectoryA(windows, MAX_PATH);
  CHECK(length > 0 && length < MAX_PATH);
  const char* bare = "quibex-profile-test.ini";
  std::string in_windows = std::string(windows) + SEPARATOR + bare;
  // A file left by an interrupted run would be added to instead of created, and the byte
  // comparison below would fail.
  DeleteFileA(in_windows.c_str());
  CHECK(WritePrivateProfileStringA("App", "key", "string", bare));
  CHECK_BYTES(Contents(in_windows), std::string("[App]\r\nkey=string\r\n"), "the file in the Windows directory");
  char buffer[32];
  // Reading by the full path must find what was written by the bare name: "string" has 6
  // characters.
  CHECK_EQ(GetPrivateProfileStringA("App", "key", "d", buffer, sizeof buffer, in_windows.c_str()), 6);
  DeleteFileA(in_windows.c_str());

  // One that exists only in the current folder is not read by its bare name,
  // but is by a relative path.
  Put(bare, "[App]\r\nkey=here\r\n");
  // The lengths tell which file answered. The copy in the Windows directory is deleted by now, so
  // the bare name gives the 7 characters of "default", while the relative path below finds "here"
  // with 4.
  CHECK_EQ(GetPrivateProfileStringA("App", "key", "default", buffer, sizeof buffer, bare), 7);
  CHECK_EQ(GetPrivateProfileStringA("App", "key", "default", buffer, sizeof buffer,
                                    ".\\quibex-profile-test.ini"), 4);
  std::remove(bare);
}

TEST_CASE("the settings path with the other build's separator reads the same file") {
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, MAX_PATH);
  // Joined with a backslash in both builds, so where the native separator is a slash the profile
  // calls have to convert it themselves.
  std::string path = std::string(windows) + "\\quibex-separator-test.ini";
  CHECK(WritePrivateProfileStringA("OPTION", "SPEED", "6", path.c_str()));
  // Read back by the bare name, which stands for the Windows directory, so the write must have
  // landed in that folder.
  CHECK_EQ(GetPrivateProfileIntA("OPTION", "SPEED", 0, "quibex-separator-test.ini"), 6);
  std::string native = std::string(windows) + SEPARATOR + "quibex-separator-test.ini";
  // Looked up through stat with the native separator. If the backslash had been taken as part of a
  // file name, no file would exist at this path.
  CHECK(Exists(native));
  DeleteFileA(native.c_str());
}

CHECK_MAIN()
