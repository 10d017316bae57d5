// The Linux program's own options: what each sets for the run, which words
// stay the host's, and the one-line refusal of a bad value.
#include <string>
#include <vector>

#include "common/check.h"
#include "config/run_settings.h"
#include "host/options.h"

namespace {

// The bar between words shows where each one ends, which a blank would not do for words that
// contain blanks.
std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : "|") + w;
  return text;
}

// Goes by count and not by the closing -1, which the tests check separately.
std::string Order(const Playlist& p) {
  std::string text;
  for (int i = 0; i < p.count; ++i) text += (i ? "," : "") + std::to_string(p.entries[i]);
  return text;
}

}  // namespace

TEST_CASE("options set their values and leave the host's words in their order") {
  // Zeroed, so that each has_ flag starts false and a set one must come from the options.
  RunSettings run = {};
  // Values come both as the next word and after "=", with one or two dashes. The host's
  // "-window-id" and "/p" keep the word that follows them, and a file name with a blank stays one
  // word.
  OptionsReading r = ReadOptions({"-root", "-speed", "7", "--dynamic=3", "-window-id", "0x2a",
                                  "-change", "15", "/p", "12", "-sound-exit", "/tmp/my end.wav"},
                                 &run);
  CHECK(r.verdict == kOptionsRun);
  CHECK_MSG(Joined(r.host_words) == "-root|-window-id|0x2a|/p|12", "host words [%s]",
            Joined(r.host_words).c_str());
  CHECK(run.has_speed && run.speed == 7);
  CHECK(run.has_dynamic && run.dynamic == 3);
  CHECK(run.has_change && run.change == 15);
  CHECK(run.has_sound_exit && std::strcmp(run.sound_exit, "/tmp/my end.wav") == 0);
  // Options that were not given must leave their flags false, since the flags decide what replaces
  // the settings file's values.
  CHECK(!run.has_sound_startup && !run.has_sound_change && !run.has_playlist);
}

TEST_CASE("an effect list reads numbers and names in playing order") {
  struct Row { const char* list; const char* order; };
  // Names are compared without regard to case, blanks, hyphens or underscores, so the four
  // spellings of effect 2 are one. Numbers and names may be mixed, an effect may repeat, and
  // leading zeros are dropped.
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
    // The entry after the last is -1, so a reader can stop there without knowing the count.
    CHECK(run.playlist.entries[run.playlist.count] == -1);
  }
  // The longest playing order the settings file holds, and one more.
  std::string longest = "1";
  // Adds 255 entries to the first, which makes 256.
  for (int i = 1; i < 256; ++i) longest += ",1";
  RunSettings run = {};
  CHECK(ReadOptions({"-effects", longest}, &run).verdict == kOptionsRun);
  // Index 256 holds the closing -1, so the array needs room for 257 entries. One effect more is
  // refused and not cut off.
  CHECK(run.playlist.count == 256 && run.playlist.entries[256] == -1);
  CHECK(ReadOptions({"-effects", longest + ",1"}, &run).verdict == kOptionsBad);
}

TEST_CASE("-no-sounds silences all three sounds whatever the sound options say") {
  RunSettings run = {};
  // The sound option comes after -no-sounds and still loses, so here the later word does not win
  // as it does for a repeated option.
  OptionsReading r = ReadOptions({"-no-sounds", "-sound-startup", "a.wav"}, &run);
  CHECK(r.verdict == kOptionsRun && r.host_words.empty());
  CHECK(run.has_sound_startup && run.has_sound_change && run.has_sound_exit);
  CHECK(std::strcmp(run.sound_startup, "NO") == 0);
  CHECK(std::strcmp(run.sound_change, "NO") == 0 && std::strcmp(run.sound_exit, "NO") == 0);
}

TEST_CASE("the last of a repeated option counts") {
  RunSettings run = {};
  // The second -effects replaces the first list and is not added to it: the order is "3", not
  // "1,2,3".
  ReadOptions({"-speed", "1", "-speed", "6", "-effects", "1,2", "-effects", "3"}, &run);
  CHECK(run.speed == 6);
  CHECK(Order(run.playlist) == "3");
}

TEST_CASE("a bad value is refused in one line naming the option and its range") {
  struct Row { std::vector<std::string> words; const char* message; };
  // The message quotes the value that failed, and for a list just the failing item: "0,,1" quotes
  // the empty one between the commas. The word after an option is its value even when it starts
  // with a dash, as "-1" does. With no word left, the "not" part is missing. A number too long for
  // 32 bits is refused, not wrapped into range, and 260 letters are one more than a file name may
  // have.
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
  // Words go in as separate strings, as a shell would pass them, and each row starts from empty
  // settings.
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
  // The bad speed after --help is never reached, so it cannot turn the request for help into a
  // refusal.
  CHECK(ReadOptions({"--help", "-speed", "abc"}, &run).verdict == kOptionsHelp);
  CHECK(ReadOptions({"-help"}, &run).verdict == kOptionsHelp);
  CHECK(ReadOptions({"--version"}, &run).verdict == kOptionsVersion);
  // A bad value before them is still refused.
  CHECK(ReadOptions({"-speed", "8", "--version"}, &run).verdict == kOptionsBad);
  std::string usage = OptionsUsage("quibex");
  for (const char* name : {"-speed", "-dynamic", "-change", "-effects", "-sound-startup",
                           "-sound-change", "-sound-exit", "-no-sounds", "System Infomation"})
    CHECK_MSG(usage.find(name) != std::string::npos, "usage lacks %s", name);
  // rfind from position 0 can match only at the start, so this asks whether the line begins with
  // the program's name.
  CHECK(VersionLine().rfind("quibex ", 0) == 0);
}

TEST_CASE("words that only look like options stay the host's") {
  RunSettings run = {};
  // An option must match as a whole word: neither a longer word nor a shortened one counts, and
  // neither does a slash in place of the dash.
  OptionsReading r = ReadOptions({"-speedy", "-s", "/speed", "--", "-", "-effects-x"}, &run);
  CHECK(r.verdict == kOptionsRun);
  CHECK_MSG(Joined(r.host_words) == "-speedy|-s|/speed|--|-|-effects-x", "[%s]",
            Joined(r.host_words).c_str());
  CHECK(!run.has_speed && !run.has_playlist);
}

TEST_CASE("the run's values go over the file's, and only those given") {
  // The Apply functions read this global, so the test works on it directly and puts the old value
  // back at the end.
  RunSettings saved = g_run_settings;
  g_run_settings = RunSettings{};
  SaverSettings settings = {2, 3, 4, "start.wav", "change.wav", "exit.wav"};
  // With no option given, this call and ApplyRunPlaylist must leave the file's values as they are.
  ApplyRunSettings(&settings);
  CHECK(settings.speed == 2 && settings.dynamic == 3 && settings.change == 4);
  Playlist playlist = {2, {5, 6, -1}};
  ApplyRunPlaylist(&playlist);
  CHECK(Order(playlist) == "5,6");

  // Reads straight into the global that the Apply functions use. Speed, change and the startup
  // sound are not named, so they must keep the file's values.
  ReadOptions({"-dynamic", "7", "-sound-change", "ding.wav", "-effects", "13"}, &g_run_settings);
  ApplyRunSettings(&settings);
  CHECK(settings.speed == 2 && settings.dynamic == 7 && settings.change == 4);
  CHECK(std::strcmp(settings.sound_startup, "start.wav") == 0);
  CHECK(std::strcmp(settings.sound_change, "ding.wav") == 0);
  ApplyRunPlaylist(&playlist);
  // The new order is shorter than the old "5,6", so the -1 has to overwrite the 6; otherwise a
  // reader that stops at -1 would go on to play it.
  CHECK(Order(playlist) == "13" && playlist.entries[1] == -1);
  g_run_settings = saved;
}

CHECK_MAIN()
