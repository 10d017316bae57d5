// The Linux program's own options: what each sets for the run, which words
// stay the host's, and the one-line refusal of a bad value.
#include <string>
#include <vector>

#include "common/check.h"
#include "config/run_settings.h"
#include "host/options.h"

namespace {

// The bar goes in only once the text has something in it, so {"a", "b"} gives "a|b" and an empty
// list gives "". A leading empty word leaves no trace: {"", "a"} and {"a"} both give "a", so a row
// that must tell these apart needs a check of its own.
std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : "|") + w;
  return text;
}

// Walks by count and does not look at the -1 that ends the entries, so the end mark has to be
// checked separately.
std::string Order(const Playlist& p) {
  std::string text;
  for (int i = 0; i < p.count; ++i) text += (i ? "," : "") + std::to_string(p.entries[i]);
  return text;
}

}  // namespace

TEST_CASE("options set their values and leave the host's words in their order") {
  // Zeroed first, so a has_ flag found set afterwards was set by this reading.
  RunSettings run = {};
  // Mixes the two ways of giving a value, as the next word and after "=", with one dash and with
  // two. The host's options stand between the program's own to show that taking words out does not
  // disturb the order of the rest.
  OptionsReading r = ReadOptions({"-root", "-speed", "7", "--dynamic=3", "-window-id", "0x2a",
                                  "-change", "15", "/p", "12", "-sound-exit", "/tmp/my end.wav"},
                                 &run);
  CHECK(r.verdict == kOptionsRun);
  // A host option keeps its value as a separate word behind it, and the text stays as typed: 0x2a
  // is not turned into a number here.
  CHECK_MSG(Joined(r.host_words) == "-root|-window-id|0x2a|/p|12", "host words [%s]",
            Joined(r.host_words).c_str());
  CHECK(run.has_speed && run.speed == 7);
  CHECK(run.has_dynamic && run.dynamic == 3);
  CHECK(run.has_change && run.change == 15);
  CHECK(run.has_sound_exit && std::strcmp(run.sound_exit, "/tmp/my end.wav") == 0);
  // Options that were not given must leave their flags clear, since those flags separate "not
  // given" from a value that happens to be zero or empty.
  CHECK(!run.has_sound_startup && !run.has_sound_change && !run.has_playlist);
}

TEST_CASE("an effect list reads numbers and names in playing order") {
  struct Row { const char* list; const char* order; };
  // Names match whatever their case, and with a blank, a dash, an underscore or nothing between
  // their parts. Numbers and names may share a list, leading zeros are accepted, and a repeated
  // effect is kept each time: the four spellings of one name give 2,2,2,2.
  const Row rows[] = {
      {"13", "13"},
      {"0,11,14", "0,11,14"},
      {"Virus,Snow,Dot", "0,11,14"},
      {"tile-break,TILE BREAK,tilebreak,Tile_Break", "2,2,2,2"},
      {"System Infomation,x-zone,15", "15,12,15"},
      {"007", "7"},
  };
  for (const Row& row : rows) {
    RunSettings run = {};
    OptionsReading r = ReadOptions({"-effects", row.list}, &run);
    CHECK_MSG(r.verdict == kOptionsRun && run.has_playlist, "[%s] refused: %s", row.list,
              r.message.c_str());
    CHECK_MSG(Order(run.playlist) == row.order, "[%s] -> [%s], expected [%s]", row.list,
              Order(run.playlist).c_str(), row.order);
    // The entry just past the last one must be -1: for "13" the count is 1 and entries[1] ends the
    // list.
    CHECK(run.playlist.entries[run.playlist.count] == -1);
  }
  // The longest playing order the settings file holds, and one more.
  std::string longest = "1";
  // One "1" is there already and the loop adds 255 more, which makes 256 entries.
  for (int i = 1; i < 256; ++i) longest += ",1";
  RunSettings run = {};
  CHECK(ReadOptions({"-effects", longest}, &run).verdict == kOptionsRun);
  // A full list still has its end mark at index 256, so the array needs room for 257 numbers.
  CHECK(run.playlist.count == 256 && run.playlist.entries[256] == -1);
  // The 257th entry makes the whole option bad; the list is not cut to fit.
  CHECK(ReadOptions({"-effects", longest + ",1"}, &run).verdict == kOptionsBad);
}

TEST_CASE("-no-sounds silences all three sounds whatever the sound options say") {
  RunSettings run = {};
  // The sound option comes after -no-sounds on purpose: if the later word simply won, as it does
  // for a repeated option, sound_startup would be "a.wav".
  OptionsReading r = ReadOptions({"-no-sounds", "-sound-startup", "a.wav"}, &run);
  CHECK(r.verdict == kOptionsRun && r.host_words.empty());
  CHECK(run.has_sound_startup && run.has_sound_change && run.has_sound_exit);
  CHECK(std::strcmp(run.sound_startup, "NO") == 0);
  CHECK(std::strcmp(run.sound_change, "NO") == 0 && std::strcmp(run.sound_exit, "NO") == 0);
}

TEST_CASE("the last of a repeated option counts") {
  RunSettings run = {};
  // The second -effects replaces the first list instead of adding to it, so 1,2 followed by 3
  // leaves just 3.
  ReadOptions({"-speed", "1", "-speed", "6", "-effects", "1,2", "-effects", "3"}, &run);
  CHECK(run.speed == 6);
  CHECK(Order(run.playlist) == "3");
}

TEST_CASE("a bad value is refused in one line naming the option and its range") {
  struct Row { std::vector<std::string> words; const char* message; };
  // The limits are tried one step outside: 8, -1 and 16. The eleven-digit number is too large for
  // 32 bits and must not wrap into the range. "-1" is taken as the value of -dynamic despite its
  // dash, while a -speed at the end has no value, so its message quotes none. A bad list quotes
  // just the failing item, which for "0,,1" is the empty one. Messages name the option with one
  // dash even when it was typed with two.
  const Row rows[] = {
      {{"-speed", "abc"}, "quibex: -speed takes a number from 0 to 7, not \"abc\""},
      {{"-speed", "8"}, "quibex: -speed takes a number from 0 to 7, not \"8\""},
      {{"-dynamic", "-1"}, "quibex: -dynamic takes a number from 0 to 7, not \"-1\""},
      {{"-change", "16"}, "quibex: -change takes a number from 0 to 15, not \"16\""},
      {{"-change", ""}, "quibex: -change takes a number from 0 to 15, not \"\""},
      {{"-change", "99999999999"}, "quibex: -change takes a number from 0 to 15, not \"99999999999\""},
      {{"--speed=3x"}, "quibex: -speed takes a number from 0 to 7, not \"3x\""},
      {{"-root", "-speed"}, "quibex: -speed takes a number from 0 to 7"},
      {{"-effects", "0,,1"},
       "quibex: -effects takes effect numbers from 0 to 15 or effect names, separated by commas, not \"\""},
      {{"-effects", "Snowy"},
       "quibex: -effects takes effect numbers from 0 to 15 or effect names, separated by commas, not \"Snowy\""},
      {{"-effects", "16"},
       "quibex: -effects takes effect numbers from 0 to 15 or effect names, separated by commas, not \"16\""},
      {{"-sound-change", std::string(260, 'a')},
       "quibex: -sound-change takes a file name of at most 259 bytes"},
      {{"-no-sounds=1"}, "quibex: -no-sounds takes no value"},
  };
  for (const Row& row : rows) {
    RunSettings run = {};
    OptionsReading r = ReadOptions(row.words, &run);
    CHECK_MSG(r.verdict == kOptionsBad, "[%s] accepted", Joined(row.words).c_str());
    CHECK_MSG(r.message == row.message, "[%s]: [%s]", Joined(row.words).c_str(),
              r.message.c_str());
    CHECK(r.message.find('\n') == std::string::npos);
  }
}

TEST_CASE("--help and --version end the reading where they stand") {
  RunSettings run = {};
  // Reading goes from left to right and stops at --help, so the bad speed behind it is never
  // reached.
  CHECK(ReadOptions({"--help", "-speed", "abc"}, &run).verdict == kOptionsHelp);
  CHECK(ReadOptions({"-help"}, &run).verdict == kOptionsHelp);
  CHECK(ReadOptions({"--version"}, &run).verdict == kOptionsVersion);
  // A bad value before them is still refused.
  CHECK(ReadOptions({"-speed", "8", "--version"}, &run).verdict == kOptionsBad);
  std::string usage = OptionsUsage("quibex");
  for (const char* name : {"-speed", "-dynamic", "-change", "-effects", "-sound-startup",
                           "-sound-change", "-sound-exit", "-no-sounds", "System Infomation"})
    CHECK_MSG(usage.find(name) != std::string::npos, "usage lacks %s", name);
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  CHECK(VersionLine().rfind("quibex ", 0) == 0);
}

TEST_CASE("the Windows forms and XScreenSaver's options are the words left to the host") {
  struct Row { std::vector<std::string> words; const char* host; };
  // The letter forms keep their case and their slash, dash or bare letter. "--root" stays as
  // typed, but "--window-id=0x2a" is split and loses a dash. In the last rows the host gets
  // nothing: -visual goes together with its value.
  const Row rows[] = {
      {{"/s"}, "/s"}, {{"-S"}, "-S"}, {{"s"}, "s"}, {{"/C"}, "/C"}, {{"-c"}, "-c"},
      {{"c"}, "c"}, {{"/c:1234"}, "/c:1234"}, {{"/p", "12"}, "/p|12"}, {{"-P", "12"}, "-P|12"},
      {{"/L", "5"}, "/L|5"}, {{"/a", "7"}, "/a|7"},
      {{"-root", "-fps"}, "-root"}, {{"--root"}, "--root"},
      {{"--window-id=0x2a", "-speed", "3"}, "-window-id|0x2a"},
      {{"-visual", "default", "-install", "-noinstall", "-mono", "-pair", "-no-fps"}, ""},
      {{"-window", "-geometry", "640x480+10+20"}, ""},
  };
  for (const Row& row : rows) {
    RunSettings run = {};
    OptionsReading r = ReadOptions(row.words, &run);
    CHECK_MSG(r.verdict == kOptionsRun, "[%s] refused: %s", Joined(row.words).c_str(),
              r.message.c_str());
    CHECK_MSG(Joined(r.host_words) == row.host, "[%s]: host words [%s]",
              Joined(row.words).c_str(), Joined(r.host_words).c_str());
  }
  RunSettings run = {};
  CHECK(ReadOptions({"-h"}, &run).verdict == kOptionsHelp);
}

TEST_CASE("any other word is refused by name, near misses and stray words alike") {
  // A known option at the start of a longer word does not make it valid, as in -speedy and
  // -effects-x, and the slash does not work for the program's own options. "/c:" needs digits and
  // nothing after them.
  const std::vector<std::string> rows[] = {
      {"-speeed", "3"}, {"-sync"}, {"-sound-startp", "x.wav"}, {"-clear"},
      {"-change-interval", "3"}, {"--bogus"}, {"/x"}, {"ss"}, {"/c:"}, {"/c:1a"}, {"--"},
      {"-"}, {"/speed"}, {"-speedy"}, {"-effects-x"}, {"-root", "foo"}, {"/s", "/s:1"},
  };
  for (const auto& words : rows) {
    RunSettings run = {};
    OptionsReading r = ReadOptions(words, &run);
    // The refused word is the last of its row, except where the last is the value of an unknown
    // option: {"-root", "foo"} blames "foo", {"-speeed", "3"} blames "-speeed". A new row ending
    // in another such value must be added to this condition.
    const std::string& word = words.back() == "3" || words.back() == "x.wav" ? words[0]
                                                                             : words.back();
    std::string expected = "quibex: unrecognized option \"" + word +
                           "\"; quibex --help lists the options";
    CHECK_MSG(r.verdict == kOptionsBad && r.message == expected, "[%s]: [%s]",
              Joined(words).c_str(), r.message.c_str());
  }
  RunSettings run = {};
  // These words are known, so the message speaks of the value; a missing number reads the same as
  // a wrong one.
  CHECK(ReadOptions({"/p", "abc"}, &run).message == "quibex: /p takes a window number");
  CHECK(ReadOptions({"-s", "/l"}, &run).message == "quibex: /l takes a window number");
  CHECK(ReadOptions({"-fps=1"}, &run).message == "quibex: -fps takes no value");
}

TEST_CASE("-geometry reads X's size and place, and -fps the last word of the two") {
  struct Row { const char* text; bool good; WindowGeometry expected; };
  // The expected numbers are: size given, width, height, place given, x, y, from right, from
  // bottom. A minus sets the edge flag and leaves the distance positive, so "-5+6" gives x 5 from
  // the right and y 6 from the top. Half a size, half a place, a zero width and a trailing blank
  // are refused.
  const Row rows[] = {
      {"640x480", true, {1, 640, 480, 0, 0, 0, 0, 0}},
      {"+10-20", true, {0, 0, 0, 1, 10, 20, 0, 1}},
      {"=100X50-5+6", true, {1, 100, 50, 1, 5, 6, 1, 0}},
      {"3x", false, {}}, {"x4", false, {}}, {"0x5", false, {}}, {"10x10+5", false, {}},
      {"abc", false, {}}, {"", false, {}}, {"640x480 ", false, {}}, {"999999x1", false, {}},
  };
  for (const Row& row : rows) {
    RunSettings run = {};
    OptionsReading r = ReadOptions({"-window", "-geometry", row.text}, &run);
    CHECK_MSG((r.verdict == kOptionsRun) == row.good, "[%s]: %s", row.text, r.message.c_str());
    // Refused rows carry an empty geometry that means nothing, so there is nothing to compare.
    if (!row.good || r.verdict != kOptionsRun) continue;
    const WindowGeometry& g = r.geometry;
    const WindowGeometry& e = row.expected;
    CHECK_MSG(r.in_window && g.has_size == e.has_size && g.width == e.width &&
                  g.height == e.height && g.has_place == e.has_place && g.x == e.x &&
                  g.y == e.y && g.from_right == e.from_right && g.from_bottom == e.from_bottom,
              "[%s]", row.text);
  }
  RunSettings run = {};
  ReadOptions({"-fps", "-no-fps"}, &run);
  CHECK(!run.show_frame_rate);
  // The same settings are used again, so -fps has to turn the flag on from the off state just
  // checked.
  ReadOptions({"-no-fps", "-fps"}, &run);
  CHECK(run.show_frame_rate);
}

TEST_CASE("the run's values go over the file's, and only those given") {
  // The Apply functions take the run's values from this global, so the test works on it directly
  // and puts the old contents back at the end.
  RunSettings saved = g_run_settings;
  g_run_settings = RunSettings{};
  SaverSettings settings = {2, 3, 4, "start.wav", "change.wav", "exit.wav"};
  // With no option given, applying must change nothing.
  ApplyRunSettings(&settings);
  CHECK(settings.speed == 2 && settings.dynamic == 3 && settings.change == 4);
  Playlist playlist = {2, {5, 6, -1}};
  ApplyRunPlaylist(&playlist);
  CHECK(Order(playlist) == "5,6");

  ReadOptions({"-dynamic", "7", "-sound-change", "ding.wav", "-effects", "13"}, &g_run_settings);
  ApplyRunSettings(&settings);
  CHECK(settings.speed == 2 && settings.dynamic == 7 && settings.change == 4);
  CHECK(std::strcmp(settings.sound_startup, "start.wav") == 0);
  CHECK(std::strcmp(settings.sound_change, "ding.wav") == 0);
  ApplyRunPlaylist(&playlist);
  // The shorter list replaces 5,6 whole, and its end mark moves up to index 1, where the 6 was.
  CHECK(Order(playlist) == "13" && playlist.entries[1] == -1);
  g_run_settings = saved;
}

CHECK_MAIN()
