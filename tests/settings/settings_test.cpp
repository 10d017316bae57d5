// The settings file through the real profile calls, at the real path: the
// same cases natively and under Wine.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/check.h"
#include "common/file_bytes.h"
#include "config/settings.h"
#include "saver/saver.h"

// Checks the settings reader and writer in both directions: some cases put fixed bytes on disk and
// compare what LoadSettings and LoadPlaylist make of them, others call SaveSettings and compare
// the bytes it leaves. The cases that touch the file share the one at SettingsPath, so they depend
// on running one after another; they set its contents through WriteFile first and remove it at the
// end. WriteFile and ReadFile go through ForgetCachedFile, because the profile calls may hold a
// copy that differs from the disk. Playlists are filled with marker values before most loads, and
// CheckPlaylist then tells a rejected list from a loaded one.
static std::string SettingsFile() {
  char path[260];
  SettingsPath(path);
  return path;
}

// Drops the platform's cached copy, so that a file written behind its back
// is read again.
static void ForgetCachedFile(const std::string& path) {
  // The flush form of this call returns zero even when it works, so the result is not checked.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
}

// Replaces the settings file with exactly these bytes; a null text leaves no file at all. The text
// ends at its first zero byte, so it cannot hold one.
static void WriteFile(const std::string& path, const char* text) {
  // Flushed before the file goes, so that an earlier case's contents are not served in place of
  // the new ones.
  ForgetCachedFile(path);
  std::remove(path.c_str());
  if (!text) return;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    // Natively the settings folder is made by the first profile write.
    WritePrivateProfileStringA("OPTION", "SPEED", "0", path.c_str());
    // The profile write has just put SPEED=0 into the cached copy as well as the file. The copy is
    // dropped here, and the "wb" open below empties the file, so nothing of that write reaches the
    // case.
    ForgetCachedFile(path);
    f = std::fopen(path.c_str(), "wb");
  }
  CHECK(f != nullptr);
  if (!f) return;
  std::fwrite(text, 1, std::strlen(text), f);
  std::fclose(f);
}

// Flushes first so that the bytes compared are those on disk and not some the platform still
// holds.
static std::string ReadFile(const std::string& path) {
  ForgetCachedFile(path);
  return FileBytes(path, "(no file)");
}

// A LIST section with keys 000..keys-1 (key i holds i % 16) and LISTNUM.
static std::string ListFile(int keys, int listnum) {
  // The two numbers are independent, so a case can make them disagree: ListFile(5, 3) writes keys
  // 000 to 004 but LISTNUM=3.
  std::string text = "[LIST]\r\n";
  for (int i = 0; i < keys; ++i) {
    char line[32];
    // Keys are padded to three digits and values are not: i = 17 gives "017=1".
    std::snprintf(line, sizeof line, "%03d=%d\r\n", i, i % 16);
    text += line;
  }
  text += "LISTNUM=" + std::to_string(listnum) + "\r\n";
  return text;
}

// The entries expected from ListFile(n, n): Mod16(256) runs 0 to 15 sixteen times over.
static std::vector<int> Mod16(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i % 16);
  return v;
}

// What the playlist holds before each read, to show a rejected LIST
// section leaving it alone.
static void FillWithMarker(Playlist* playlist) {
  // The markers run from 100 to 356, clear of the -1 and the small effect numbers these cases
  // load, so an overwritten slot shows. There are 257 slots: up to 256 entries and the -1 that
  // follows the last.
  playlist->count = 2;
  for (int i = 0; i < 257; ++i) playlist->entries[i] = 100 + i;
}

// Judges one LoadPlaylist result. When a rejection is wanted, `want` is ignored and the playlist
// must still hold what FillWithMarker put there; otherwise count, entries and the closing -1 are
// compared.
static void CheckPlaylist(const char* name, const Playlist& playlist, int loaded, int want_loaded,
                          const std::vector<int>& want) {
  CHECK_MSG(loaded == want_loaded, "%s: LoadPlaylist returned %d, want %d", name, loaded,
            want_loaded);
  if (!want_loaded) {
    bool untouched = playlist.count == 2;
    for (int i = 0; i < 257; ++i) untouched = untouched && playlist.entries[i] == 100 + i;
    CHECK_MSG(untouched, "%s: a rejected list changed the playlist (count %d)", name,
              playlist.count);
    return;
  }
  CHECK_MSG(playlist.count == (int)want.size(), "%s: count %d, want %d", name, playlist.count,
            (int)want.size());
  // With a wrong count the entries would not line up with `want`, and one clear message is enough.
  if (playlist.count != (int)want.size()) return;
  for (size_t i = 0; i < want.size(); ++i)
    CHECK_MSG(playlist.entries[i] == want[i], "%s: entries[%d] = %d, want %d", name, (int)i,
              playlist.entries[i], want[i]);
  // For a full list of 256 this is slot 256, the last one, so the terminator must fit even then.
  CHECK_MSG(playlist.entries[want.size()] == -1, "%s: entries[count] = %d, want -1", name,
            playlist.entries[want.size()]);
}

TEST_CASE("the settings file is quibex.ini in the Windows directory") {
  char dir[260];
  UINT length = GetWindowsDirectoryA(dir, sizeof dir);
  // The call returns the length without the terminating zero, or the size needed when the buffer
  // is too small. Only a result below the buffer size means that the path was stored.
  CHECK(length > 0 && length < sizeof dir);
#ifdef _WIN32
  std::string want = std::string(dir) + "\\quibex.ini";
#else
  std::string want = std::string(dir) + "/quibex.ini";
#endif
  CHECK_MSG(SettingsFile() == want, "path %s, want %s", SettingsFile().c_str(), want.c_str());
}

TEST_CASE("reading: defaults, LISTNUM limits and missing keys") {
  struct Row {
    const char* name;
    std::string file;  // "-" for no file at all
    int speed, dynamic, change;
    const char* startup;
    const char* change_sound;
    const char* exit_sound;
    // What LoadPlaylist must return; `entries` counts only when this is 1.
    int loaded;
    std::vector<int> entries;
  };
  // The list rows pin the accepted range of LISTNUM to 1 through 256. With 257 the whole list is
  // refused although all 257 keys are present, rather than cut to 256. A missing key inside the
  // range does not reject the list: keys 000 and 002 with LISTNUM=3 give 4, -1, 9.
  const Row rows[] = {
      {"no file", "-", 0, 0, 0, "NO", "NO", "NO", 0, {}},
      {"options set",
       "[OPTION]\r\nSPEED=7\r\nDYNAMIC=5\r\nCHANGE=15\r\nSOUND_STARTUP=C:\\a.wav\r\n"
       "SOUND_CHANGE=\r\nSOUND_EXIT=b c.wav\r\n",
       7, 5, 15, "C:\\a.wav", "", "b c.wav", 0, {}},
      {"values outside the dialog's ranges are read as they are",
       "[OPTION]\r\nSPEED=9\r\nDYNAMIC=-2\r\nCHANGE=99\r\n", 9, -2, 99, "NO", "NO", "NO", 0, {}},
      {"LISTNUM 0", ListFile(3, 0), 0, 0, 0, "NO", "NO", "NO", 0, {}},
      {"LISTNUM negative", ListFile(3, -1), 0, 0, 0, "NO", "NO", "NO", 0, {}},
      {"no LISTNUM", "[LIST]\r\n000=1\r\n", 0, 0, 0, "NO", "NO", "NO", 0, {}},
      {"LISTNUM 1", ListFile(1, 1), 0, 0, 0, "NO", "NO", "NO", 1, {0}},
      {"LISTNUM 256", ListFile(256, 256), 0, 0, 0, "NO", "NO", "NO", 1, Mod16(256)},
      {"LISTNUM 257", ListFile(257, 257), 0, 0, 0, "NO", "NO", "NO", 0, {}},
      {"a missing entry key reads -1", "[LIST]\r\n000=4\r\n002=9\r\nLISTNUM=3\r\n", 0, 0, 0,
       "NO", "NO", "NO", 1, {4, -1, 9}},
      {"keys beyond LISTNUM are not read", ListFile(5, 3), 0, 0, 0, "NO", "NO", "NO", 1,
       {0, 1, 2}},
      {"entries are not checked against the catalogue",
       "[LIST]\r\n000=16\r\n001=-1\r\nLISTNUM=2\r\n", 0, 0, 0, "NO", "NO", "NO", 1, {16, -1}},
  };
  std::string path = SettingsFile();
  for (const Row& row : rows) {
    WriteFile(path, row.file == "-" ? nullptr : row.file.c_str());
    SaverSettings settings;
    // A field that LoadSettings failed to set would keep this pattern, whereas zeroed memory could
    // pass for the default 0.
    std::memset(&settings, 0x55, sizeof settings);
    // The answer is 1 for the row without a file too, since defaults count as a successful read.
    CHECK_EQ(LoadSettings(&settings), 1);
    CHECK_MSG(settings.speed == row.speed && settings.dynamic == row.dynamic &&
                  settings.change == row.change,
              "%s: speed/dynamic/change %d/%d/%d, want %d/%d/%d", row.name, settings.speed,
              settings.dynamic, settings.change, row.speed, row.dynamic, row.change);
    const char* got[3] = {settings.sound_startup, settings.sound_change, settings.sound_exit};
    const char* want[3] = {row.startup, row.change_sound, row.exit_sound};
    for (int i = 0; i < 3; ++i)
      CHECK_MSG(std::strcmp(got[i], want[i]) == 0, "%s: sound %d is \"%s\", want \"%s\"",
                row.name, i, got[i], want[i]);
    Playlist playlist;
    FillWithMarker(&playlist);
    // The playlist goes in by reference, so CheckPlaylist sees it as LoadPlaylist left it,
    // whichever argument is evaluated first.
    CheckPlaylist(row.name, playlist, LoadPlaylist(&playlist), row.loaded, row.entries);
  }
  WriteFile(path, nullptr);
}

// The value has 300 characters; 259 of them and the terminating zero make 260.
TEST_CASE("a sound text longer than its buffer is cut to 259 characters") {
  std::string path = SettingsFile();
  std::string sound(300, 'w');
  WriteFile(path, ("[OPTION]\r\nSOUND_EXIT=" + sound + "\r\n").c_str());
  SaverSettings settings;
  LoadSettings(&settings);
  CHECK_EQ(std::strlen(settings.sound_exit), 259);
  WriteFile(path, nullptr);
}

// The readers take each section in one call; what they make of a
// hand-edited file is what the platform's own key calls make of it.
TEST_CASE("reading a section at once gives what each key's own call gives") {
  // Spellings a hand edit can produce: other letter case, blanks and quotes around values, other
  // number bases, numbers too large for 32 bits, keys without "=", repeated keys and sections, a
  // commented-out key. No expected values are listed, because the case asks only for agreement
  // with the platform's own calls.
  const char* files[] = {
      "[option]\r\nspeed = 5 \r\nDynamic=\t3x\r\nCHANGE=\"12\"\r\nsound_startup='a b.wav'\r\n"
      "SOUND_CHANGE=\"\r\nSOUND_EXIT=\"half\r\n",
      "[OPTION]\r\nSPEED=0x1A\r\nDYNAMIC=-5\r\nCHANGE=0b101\r\nSOUND_EXIT=\r\n",
      "[OPTION]\r\nSPEED=99999999999\r\nDYNAMIC=000000000000000000000000000000005\r\nCHANGE=- 5\r\n"
      "SOUND_STARTUP\r\n",
      "[OPTION]\r\nSPEED=1\r\nSPEED=2\r\nDYNAMIC\r\nDYNAMIC=4\r\n;CHANGE=3\r\nCHANGE=+7\r\n"
      "[OPTION]\r\nSOUND_STARTUP=second section\r\n",
      "[ LIST ]\r\n000=3\r\n001\r\n002='9'\r\nlistnum=3\r\n001=5\r\n",
      "[OPTION]\r\nSPEED=abc\r\nDYNAMIC=0X1A\r\nCHANGE=4294967297\r\n[LIST]\r\nLISTNUM=0x2\r\n000=1\r\n"
      "001=0o17\r\n",
  };
  const char* numbers[] = {"SPEED", "DYNAMIC", "CHANGE"};
  const char* texts[] = {"SOUND_STARTUP", "SOUND_CHANGE", "SOUND_EXIT"};
  std::string path = SettingsFile();
  for (const char* file : files) {
    WriteFile(path, file);
    SaverSettings settings;
    LoadSettings(&settings);
    // The same order as `numbers`, and `got_texts` follows `texts`, because the loop pairs them by
    // index.
    int32_t got_numbers[3] = {settings.speed, settings.dynamic, settings.change};
    const char* got_texts[3] = {settings.sound_startup, settings.sound_change, settings.sound_exit};
    for (int i = 0; i < 3; ++i) {
      // The default must be the reader's own, 0 here and "NO" for the sounds, or a missing key
      // would show as a difference. The call returns an unsigned value, and the cast brings
      // negative ones back.
      int32_t want = (int32_t)GetPrivateProfileIntA("OPTION", numbers[i], 0, path.c_str());
      CHECK_MSG(got_numbers[i] == want, "[%s]: %s %d, its own call %d", file, numbers[i],
                got_numbers[i], want);
      char want_text[260];
      GetPrivateProfileStringA("OPTION", texts[i], "NO", want_text, sizeof want_text, path.c_str());
      CHECK_MSG(std::strcmp(got_texts[i], want_text) == 0, "[%s]: %s \"%s\", its own call \"%s\"",
                file, texts[i], got_texts[i], want_text);
    }
    Playlist playlist = {};
    int loaded = LoadPlaylist(&playlist);
    // With -1 as the default, a file without LISTNUM falls outside 1 to 256, so a rejected list is
    // expected below.
    int32_t listnum = (int32_t)GetPrivateProfileIntA("LIST", "LISTNUM", -1, path.c_str());
    CHECK_MSG(loaded == (listnum > 0 && listnum <= 256), "[%s]: loaded %d, LISTNUM %d", file,
              loaded, listnum);
    // A rejected list has no entries to compare, so `loaded` ends the loop at once.
    for (int32_t i = 0; loaded && i < listnum; ++i) {
      char key[8];
      std::snprintf(key, sizeof key, "%03d", i);
      int32_t want = (int32_t)GetPrivateProfileIntA("LIST", key, -1, path.c_str());
      CHECK_MSG(playlist.entries[i] == want, "[%s]: entry %d is %d, its own call %d", file, i,
                playlist.entries[i], want);
    }
  }
  WriteFile(path, nullptr);
}

TEST_CASE("writing: whole files from successive saves") {
  struct Save {
    // Only the startup sound varies; the loop below passes "NO" for the other two.
    int speed, dynamic, change;
    const char* startup;
    std::vector<const char*> rows;
  };
  struct Row {
    const char* name;
    std::vector<Save> saves;  // in order, on a fresh file
    const char* bytes;
    std::vector<int> entries;  // what LoadPlaylist then reads; empty: rejected
  };
  // Rows are effect names and the file holds their numbers, such as 11 for Snow and 14 for Dot.
  // Names must match exactly, so "virus" and "Dot " leave no key, yet they still count in LISTNUM
  // and read back as -1. In the shortened list the second save rewrites 000 to 002 and sets
  // LISTNUM=3; 003=13 and 004=9 stay in the file, but the reader stops before them.
  const Row rows[] = {
      {"the example file",
       {{3, 4, 7, "NO", {"Virus", "Snow", "Dot"}}},
       "[OPTION]\r\nSPEED=3\r\nDYNAMIC=4\r\nCHANGE=7\r\nSOUND_STARTUP=NO\r\nSOUND_CHANGE=NO\r\n"
       "SOUND_EXIT=NO\r\n[LIST]\r\n000=0\r\n001=11\r\n002=14\r\nLISTNUM=3\r\n",
       {0, 11, 14}},
      {"a shortened list leaves its old keys behind",
       {{0, 0, 0, "NO", {"Hot", "Hot", "Hot", "Black", "White"}},
        {1, 0, 0, "NO", {"Dot", "Virus", "Snow"}}},
       "[OPTION]\r\nSPEED=1\r\nDYNAMIC=0\r\nCHANGE=0\r\nSOUND_STARTUP=NO\r\nSOUND_CHANGE=NO\r\n"
       "SOUND_EXIT=NO\r\n[LIST]\r\n000=14\r\n001=0\r\n002=11\r\n003=13\r\n004=9\r\nLISTNUM=3\r\n",
       {14, 0, 11}},
      {"an emptied sound box is an empty value",
       {{0, 0, 0, "", {"Virus"}}},
       "[OPTION]\r\nSPEED=0\r\nDYNAMIC=0\r\nCHANGE=0\r\nSOUND_STARTUP=\r\nSOUND_CHANGE=NO\r\n"
       "SOUND_EXIT=NO\r\n[LIST]\r\n000=0\r\nLISTNUM=1\r\n",
       {0}},
      {"an emptied list is saved with LISTNUM 0",
       {{0, 0, 0, "NO", {}}},
       "[OPTION]\r\nSPEED=0\r\nDYNAMIC=0\r\nCHANGE=0\r\nSOUND_STARTUP=NO\r\nSOUND_CHANGE=NO\r\n"
       "SOUND_EXIT=NO\r\n[LIST]\r\nLISTNUM=0\r\n",
       {}},
      {"a row that names no effect leaves no key but keeps its number",
       {{0, 0, 0, "NO", {"Virus", "virus", "Dot ", "System Infomation"}}},
       "[OPTION]\r\nSPEED=0\r\nDYNAMIC=0\r\nCHANGE=0\r\nSOUND_STARTUP=NO\r\nSOUND_CHANGE=NO\r\n"
       "SOUND_EXIT=NO\r\n[LIST]\r\n000=0\r\n003=15\r\nLISTNUM=4\r\n",
       {0, -1, -1, 15}},
      {"an unknown entry's row keeps its number",
       {{0, 0, 0, "NO", {"Virus", "(\x95\x73\x96\xbe 99)", "(\x95\x73\x96\xbe -1)"}}},
       "[OPTION]\r\nSPEED=0\r\nDYNAMIC=0\r\nCHANGE=0\r\nSOUND_STARTUP=NO\r\nSOUND_CHANGE=NO\r\n"
       "SOUND_EXIT=NO\r\n[LIST]\r\n000=0\r\n001=99\r\n002=-1\r\nLISTNUM=3\r\n",
       {0, 99, -1}},
      {"a row that names nothing takes away an earlier list's key at its number",
       {{0, 0, 0, "NO", {"Virus", "Snow"}}, {0, 0, 0, "NO", {"Virus", "nothing"}}},
       "[OPTION]\r\nSPEED=0\r\nDYNAMIC=0\r\nCHANGE=0\r\nSOUND_STARTUP=NO\r\nSOUND_CHANGE=NO\r\n"
       "SOUND_EXIT=NO\r\n[LIST]\r\n000=0\r\nLISTNUM=2\r\n",
       {0, -1}},
      {"row keys have three digits, values none",
       {{0, 0, 0, "NO",
         {"Virus", "Virus", "Virus", "Virus", "Virus", "Virus", "Virus", "Raster Man",
          "Typoon", "White", "Cragy Vsync"}}},
       "[OPTION]\r\nSPEED=0\r\nDYNAMIC=0\r\nCHANGE=0\r\nSOUND_STARTUP=NO\r\nSOUND_CHANGE=NO\r\n"
       "SOUND_EXIT=NO\r\n[LIST]\r\n000=0\r\n001=0\r\n002=0\r\n003=0\r\n004=0\r\n005=0\r\n"
       "006=0\r\n007=7\r\n008=8\r\n009=9\r\n010=10\r\nLISTNUM=11\r\n",
       {0, 0, 0, 0, 0, 0, 0, 7, 8, 9, 10}},
  };
  std::string path = SettingsFile();
  for (const Row& row : rows) {
    // Cleared once for each row and not between its saves, so that a later save meets the keys of
    // the earlier one.
    WriteFile(path, nullptr);
    for (const Save& save : row.saves)
      SaveSettings(save.speed, save.dynamic, save.change, save.startup, "NO", "NO",
                   save.rows.data(), (int)save.rows.size());
    std::string bytes = ReadFile(path);
    // An exact comparison, so the order of the keys and the line ends count as well as the values.
    CHECK_MSG(bytes == row.bytes, "%s: the file holds\n%s\nwant\n%s", row.name, bytes.c_str(),
              row.bytes);
    Playlist playlist;
    FillWithMarker(&playlist);
    // Empty `entries` stands for a refused list: an emptied list is saved as LISTNUM=0, which
    // LoadPlaylist turns down.
    CheckPlaylist(row.name, playlist, LoadPlaylist(&playlist), row.entries.empty() ? 0 : 1,
                  row.entries);
  }
  WriteFile(path, nullptr);
}

// The limit of 256 is applied by the reader and not by the save.
TEST_CASE("a list of 257 rows saves but reads back as empty") {
  std::vector<const char*> names(257, "Snow");
  std::string path = SettingsFile();
  WriteFile(path, nullptr);
  SaveSettings(0, 0, 0, "NO", "NO", "NO", names.data(), (int)names.size());
  // Rows are numbered from 0, so the 257th has the key 256; it holds 11, the number of Snow.
  CHECK_EQ((int)GetPrivateProfileIntA("LIST", "256", -1, path.c_str()), 11);
  CHECK_EQ((int)GetPrivateProfileIntA("LIST", "LISTNUM", -1, path.c_str()), 257);
  Playlist playlist;
  FillWithMarker(&playlist);
  // The 0 asks for a rejection with the markers untouched, so the empty list passed last is not
  // looked at.
  CheckPlaylist("257 rows", playlist, LoadPlaylist(&playlist), 0, {});
  WriteFile(path, nullptr);
}

CHECK_MAIN()
