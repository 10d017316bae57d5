// The Linux program's command-line options (see options.h).
#include "host/options.h"

#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "quibex_version.h"
#include "saver/saver.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <winapi_ext_kernel.h>
#endif

namespace {

enum OptionKind { kNumber, kEffects, kSoundFile, kNoSounds, kHelp, kVersion };

struct Option {
  const char* name;  // without its dashes
  OptionKind kind;
  int32_t max;                          // kNumber: the range is 0 to max
  int32_t RunSettings::*given;          // kNumber, kSoundFile
  int32_t RunSettings::*number;         // kNumber
  char (RunSettings::*text)[260];       // kSoundFile
};

const Option kOptions[] = {
    {"speed", kNumber, kSpeedMax, &RunSettings::has_speed, &RunSettings::speed, nullptr},
    {"dynamic", kNumber, kDynamicMax, &RunSettings::has_dynamic, &RunSettings::dynamic, nullptr},
    {"change", kNumber, kChangeMax, &RunSettings::has_change, &RunSettings::change, nullptr},
    {"effects", kEffects, 0, nullptr, nullptr, nullptr},
    {"sound-startup", kSoundFile, 0, &RunSettings::has_sound_startup, nullptr,
     &RunSettings::sound_startup},
    {"sound-change", kSoundFile, 0, &RunSettings::has_sound_change, nullptr,
     &RunSettings::sound_change},
    {"sound-exit", kSoundFile, 0, &RunSettings::has_sound_exit, nullptr, &RunSettings::sound_exit},
    {"no-sounds", kNoSounds, 0, nullptr, nullptr, nullptr},
    {"help", kHelp, 0, nullptr, nullptr, nullptr},
    {"version", kVersion, 0, nullptr, nullptr, nullptr},
};

// The option `word` names ("-name" or "--name", with "=value" or not);
// `value` then holds the text after "=".
const Option* FindOption(const std::string& word, std::string* value, bool* has_value) {
  if (word.size() < 2 || word[0] != '-') return nullptr;
  size_t start = word[1] == '-' ? 2 : 1;
  size_t equals = word.find('=', start);
  std::string name = word.substr(start, equals == std::string::npos ? std::string::npos
                                                                     : equals - start);
  for (const Option& option : kOptions) {
    if (name != option.name) continue;
    *has_value = equals != std::string::npos;
    if (*has_value) *value = word.substr(equals + 1);
    return &option;
  }
  return nullptr;
}

// Decimal digits alone, no sign, from 0 to max.
bool ReadNumber(const std::string& text, int32_t max, int32_t* number) {
  if (text.empty() || text.size() > 9) return false;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > max) return false;
  *number = value;
  return true;
}

// An effect's name matches with any letter case and without its blanks,
// dashes or underscores: "Tile Break", "tile-break" and "tilebreak" alike.
std::string NameKey(const std::string& text) {
  std::string key;
  for (char c : text) {
    if (c == ' ' || c == '-' || c == '_' || c == '\t') continue;
    key += (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
  }
  return key;
}

bool ReadEffect(const std::string& item, int32_t* id) {
  if (ReadNumber(item, kEffectCount - 1, id)) return true;
  std::string key = NameKey(item);
  if (key.empty()) return false;
  for (int32_t k = 0; k < kEffectCount; ++k) {
    if (NameKey(EffectNames[k]) == key) {
      *id = k;
      return true;
    }
  }
  return false;
}

// A list of effects, separated by commas, into `playlist`; the item that
// is no effect in `bad` when it fails.
bool ReadEffectList(const std::string& text, Playlist* playlist, std::string* bad) {
  const int32_t capacity = (int32_t)(sizeof playlist->entries / sizeof playlist->entries[0]) - 1;
  int32_t count = 0;
  for (size_t begin = 0;;) {
    size_t comma = text.find(',', begin);
    std::string item = text.substr(begin, comma == std::string::npos ? std::string::npos
                                                                     : comma - begin);
    int32_t id;
    if (count == capacity || !ReadEffect(item, &id)) {
      *bad = count == capacity ? "more than " + std::to_string(capacity) + " effects"
                               : "\"" + item + "\"";
      return false;
    }
    playlist->entries[count++] = id;
    if (comma == std::string::npos) break;
    begin = comma + 1;
  }
  playlist->count = count;
  playlist->entries[count] = -1;
  return true;
}

std::string Range(const Option& option) {
  char text[160];
  switch (option.kind) {
    case kNumber:
      std::snprintf(text, sizeof text, "a number from 0 to %d", (int)option.max);
      break;
    case kEffects:
      std::snprintf(text, sizeof text,
                    "effect numbers from 0 to %d or effect names, separated by commas",
                    (int)kEffectCount - 1);
      break;
    default:
      std::snprintf(text, sizeof text, "a file name of at most %d bytes",
                    (int)sizeof(RunSettings::sound_startup) - 1);
      break;
  }
  return text;
}

OptionsReading Bad(const Option& option, const char* what) {
  return {kOptionsBad, {}, std::string("quibex: -") + option.name + " takes " + Range(option) +
                               what};
}

}  // namespace

OptionsReading ReadOptions(const std::vector<std::string>& words, RunSettings* run) {
  OptionsReading reading = {kOptionsRun, {}, {}};
  bool no_sounds = false;
  for (size_t i = 0; i < words.size(); ++i) {
    std::string value;
    bool has_value = false;
    const Option* option = FindOption(words[i], &value, &has_value);
    if (!option) {
      reading.host_words.push_back(words[i]);
      continue;
    }
    if (option->kind == kHelp) return {kOptionsHelp, {}, {}};
    if (option->kind == kVersion) return {kOptionsVersion, {}, {}};
    if (option->kind == kNoSounds) {
      if (has_value) return {kOptionsBad, {}, "quibex: -no-sounds takes no value"};
      no_sounds = true;
      continue;
    }
    if (!has_value) {
      if (i + 1 == words.size()) return Bad(*option, "");
      value = words[++i];
    }
    std::string shown = ", not \"" + value + "\"";
    switch (option->kind) {
      case kNumber: {
        int32_t number;
        if (!ReadNumber(value, option->max, &number)) return Bad(*option, shown.c_str());
        run->*option->number = number;
        run->*option->given = 1;
        break;
      }
      case kEffects: {
        std::string bad;
        if (!ReadEffectList(value, &run->playlist, &bad))
          return Bad(*option, (", not " + bad).c_str());
        run->has_playlist = 1;
        break;
      }
      case kSoundFile: {
        char* text = run->*option->text;
        if (value.size() >= sizeof(run->*option->text)) return Bad(*option, "");
        std::memcpy(text, value.c_str(), value.size() + 1);
        run->*option->given = 1;
        break;
      }
      default:
        break;
    }
  }
  // "NO" is the settings file's text for no sound.
  if (no_sounds) {
    for (const Option& option : kOptions) {
      if (option.kind != kSoundFile) continue;
      std::strcpy(run->*option.text, "NO");
      run->*option.given = 1;
    }
  }
  return reading;
}

std::string VersionLine() { return std::string("quibex ") + QUIBEX_VERSION; }

std::string OptionsUsage(const char* program) {
  char ranges[256];
  std::snprintf(ranges, sizeof ranges,
                "  -speed N             animation speed, 0 (slow) to %d (fast)\n"
                "  -dynamic N           strength of the effects, 0 to %d\n"
                "  -change N            time before the next effect, 0 (%g s) to %d (%g s)\n",
                (int)kSpeedMax, (int)kDynamicMax, SwitchInterval(0) / 1000.0, (int)kChangeMax,
                SwitchInterval(kChangeMax) / 1000.0);
  std::string text = std::string("Usage: ") + program +
      " [OPTION...] [-root | -window-id ID | /s | /p ID | /c]\n"
      "       " + std::string(program) + " -idle MINUTES [OPTION...]\n"
      "Plays effects over a picture of the desktop; an XScreenSaver display program.\n"
      "\n" + ranges +
      "  -effects LIST        the effects to play, in order: numbers or names\n"
      "                       separated by commas, such as 0,11,14 or \"Virus,Snow,Dot\"\n"
      "  -sound-startup FILE  wave file played at the start\n"
      "  -sound-change FILE   wave file played at each change of effect\n"
      "  -sound-exit FILE     wave file played at the end\n"
      "  -no-sounds           play no sound\n"
      "  -idle MINUTES        in a Wayland session: stay resident and start the saver\n"
      "                       after MINUTES without input\n"
      "  --help               show this text\n"
      "  --version            show the program's version\n"
      "\n"
      "The options hold for this run and are never saved; without them the\n"
      "settings file decides, which \"quibex -c\" edits.\n"
      "\n"
      "Effects:";
  for (int k = 0; k < kEffectCount; ++k) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %d %s", k % 4 == 0 ? "\n " : ",", k, EffectNames[k]);
    text += line;
  }
  return text + "\n";
}

#ifndef _WIN32
int TakeCommandLineOptions(int argc, char** argv) {
  std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  OptionsReading reading = ReadOptions(words, &g_run_settings);
  switch (reading.verdict) {
    case kOptionsHelp:
      std::fputs(OptionsUsage("quibex").c_str(), stdout);
      return 0;
    case kOptionsVersion:
      std::printf("%s\n", VersionLine().c_str());
      return 0;
    case kOptionsBad:
      std::fprintf(stderr, "%s\n", reading.message.c_str());
      return kOptionsBadStatus;
    case kOptionsRun:
      break;
  }
  if (reading.host_words.size() != words.size()) {
    const char* line = GetCommandLineA();
    std::string program(line, (size_t)(SkipProgramName(line) - line));
    while (!program.empty() && (unsigned char)program.back() <= 32) program.pop_back();
    for (const std::string& word : reading.host_words) program += " " + word;
    WinapiSetCommandLine(program.c_str());
  }
  return -1;
}

void SettleRunSettings() {
  HostMode mode = ReadArguments(SkipProgramName(GetCommandLineA())).mode;
  bool saver = mode == kModeSaver || mode == kModePreview;
  bool dialog = mode == kModeConfigure || mode == kModeConfigureOwned;
  // The dialog shows and saves the file's values alone, but for the first
  // run's order: what it lists is what the saver would play, and OK keeps it.
  if (!saver) g_run_settings = RunSettings{};
  if (!saver && !dialog) return;
  if (g_run_settings.has_playlist) return;
  char path[260];
  SettingsPath(path);
  struct stat file;
  if (path[0] && stat(path, &file) == 0) return;
  Playlist& every = g_run_settings.playlist;
  for (int32_t k = 0; k < kEffectCount; ++k) every.entries[k] = k;
  every.entries[kEffectCount] = -1;
  every.count = kEffectCount;
  g_run_settings.has_playlist = 1;
}
#endif
