// The Linux program's command-line options (see options.h).
#include "host/options.h"

#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "quibex_version.h"
#include "saver/saver.h"

#ifndef _WIN32
#include <errno.h>
#include <sys/stat.h>
#include <winapi_ext_kernel.h>
#endif

namespace {

// Turns the words after the program's name into run settings, words for the host and window
// wishes. A word is looked up by name in kOptions, and its kind then picks the path in
// ReadOptions: kinds without a value are settled in a first switch, while the others fetch a value
// and go on to a second one. A word that names no option may still be one of the host's Windows
// forms; otherwise it ends the reading with a message. A new kind that takes no value needs a case
// in the first switch, or the next word is consumed as its value.
enum OptionKind {
  kNumber, kEffects, kSoundFile, kNoSounds, kHelp, kVersion,
  kHostWord,    // XScreenSaver's -root: left for the host as it is
  kHostValue,   // -window-id ID: the word and its value left for the host
  kWindow,      // -window: the full saver in an ordinary window
  kGeometry,    // -geometry G: that window's place and size
  kFps,         // -fps
  kNoFps,       // -no-fps
  kIgnored,     // standard hack options that change nothing here
  kIgnoredValue,
};

// The member pointers let one case in ReadOptions serve several options: the row says which field
// of the caller's RunSettings to fill. ReadOptions follows them without a null check, so a kNumber
// row must set `given` and `number`, and a kSoundFile row `given` and `text`. The array bound in
// `text` is part of its type, which lets sizeof give the field's capacity.
struct Option {
  const char* name;  // without its dashes
  OptionKind kind;
  int32_t max;                          // kNumber: the range is 0 to max
  int32_t RunSettings::*given;          // kNumber, kSoundFile
  int32_t RunSettings::*number;         // kNumber
  char (RunSettings::*text)[260];       // kSoundFile
};

// Names are compared whole and in exact case, so "window" and "window-id" cannot be confused and
// the order of the rows does not matter. The text in OptionsUsage is written by hand and does not
// follow this table.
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
    {"h", kHelp, 0, nullptr, nullptr, nullptr},
    {"version", kVersion, 0, nullptr, nullptr, nullptr},
    // XScreenSaver's options for its display programs.
    {"root", kHostWord, 0, nullptr, nullptr, nullptr},
    {"window-id", kHostValue, 0, nullptr, nullptr, nullptr},
    {"window", kWindow, 0, nullptr, nullptr, nullptr},
    {"geometry", kGeometry, 0, nullptr, nullptr, nullptr},
    {"fps", kFps, 0, nullptr, nullptr, nullptr},
    {"no-fps", kNoFps, 0, nullptr, nullptr, nullptr},
    {"install", kIgnored, 0, nullptr, nullptr, nullptr},
    {"noinstall", kIgnored, 0, nullptr, nullptr, nullptr},
    {"mono", kIgnored, 0, nullptr, nullptr, nullptr},
    {"pair", kIgnored, 0, nullptr, nullptr, nullptr},
    {"visual", kIgnoredValue, 0, nullptr, nullptr, nullptr},
};

// The option `word` names ("-name" or "--name", with "=value" or not);
// `value` then holds the text after "=".
const Option* FindOption(const std::string& word, std::string* value, bool* has_value) {
  // A lone "-" and words such as "/s" leave here, and ReadOptions then tries them as Windows
  // forms.
  if (word.size() < 2 || word[0] != '-') return nullptr;
  size_t start = word[1] == '-' ? 2 : 1;
  size_t equals = word.find('=', start);
  // For "--speed=5" `start` is 2 and `equals` is 7, so the name is the 5 characters "speed". A
  // bare "--" gives an empty name, which matches no row.
  std::string name = word.substr(start, equals == std::string::npos ? std::string::npos
                                                                     : equals - start);
  for (const Option& option : kOptions) {
    if (name != option.name) continue;
    *has_value = equals != std::string::npos;
    // "-speed=" counts as having a value, an empty one, so ReadOptions does not take the next word
    // in its place.
    if (*has_value) *value = word.substr(equals + 1);
    return &option;
  }
  return nullptr;
}

bool IsDigits(const std::string& text) {
  // Empty text is refused so that "/c:" without a number is not taken for a settings form.
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The Windows forms of the host's modes, as whole words in either case:
// "/s -s s", "/c -c c /c:N", and "/p -p /l /a" followed by a window number.
// Answers how many words the form takes (0: `word` is none of them).
enum WindowsForm { kNotWindowsForm, kAlone, kWithNumber };

// Reached only for words that FindOption did not know, so a table option named "s", "c", "p", "l"
// or "a" would hide the dashed form here.
WindowsForm ReadWindowsForm(const std::string& word) {
  std::string lower;
  for (char c : word) lower += (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
  for (const char* alone : {"/s", "-s", "s", "/c", "-c", "c"})
    if (lower == alone) return kAlone;
  if (lower.rfind("/c:", 0) == 0 && IsDigits(lower.substr(3))) return kAlone;
  for (const char* numbered : {"/p", "-p", "/l", "/a"})
    if (lower == numbered) return kWithNumber;
  return kNotWindowsForm;
}

// Decimal digits alone, no sign, from 0 to max.
bool ReadNumber(const std::string& text, int32_t max, int32_t* number) {
  // Nine digits reach at most 999999999, which fits in int32_t, so the sum below cannot overflow.
  // Leading zeros count toward the nine.
  if (text.empty() || text.size() > 9) return false;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  // `*number` is written only on success; ReadEffect relies on the failure result to go on and try
  // the text as a name.
  if (value > max) return false;
  *number = value;
  return true;
}

// An effect's name matches with any letter case and without its blanks,
// dashes or underscores: "Tile Break", "tile-break" and "tilebreak" alike.
std::string NameKey(const std::string& text) {
  // Only the ASCII letters are folded, whatever the locale; other bytes pass unchanged. ReadEffect
  // puts both the typed text and the known name through this, so the two sides stay comparable.
  std::string key;
  for (char c : text) {
    if (c == ' ' || c == '-' || c == '_' || c == '\t') continue;
    key += (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
  }
  return key;
}

bool ReadEffect(const std::string& item, int32_t* id) {
  // The number is tried first, and text that is no number in range is still tried as a name.
  // Blanks are forgiven in names alone: in "1, 2" the second item is " 2", which ReadNumber
  // refuses.
  if (ReadNumber(item, kEffectCount - 1, id)) return true;
  std::string key = NameKey(item);
  // An item that is empty or all separators names nothing, so "1,,2" and a trailing comma as in
  // "1," fail.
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
  // One entry fewer than the array holds, which keeps room for the -1 written after the last
  // effect.
  const int32_t capacity = (int32_t)(sizeof playlist->entries / sizeof playlist->entries[0]) - 1;
  int32_t count = 0;
  for (size_t begin = 0;;) {
    size_t comma = text.find(',', begin);
    std::string item = text.substr(begin, comma == std::string::npos ? std::string::npos
                                                                     : comma - begin);
    int32_t id;
    // The capacity test comes first, so an item too many is reported as such without being read,
    // and the write below stays inside the array.
    if (count == capacity || !ReadEffect(item, &id)) {
      *bad = count == capacity ? "more than " + std::to_string(capacity) + " effects"
                               : "\"" + item + "\"";
      return false;
    }
    // Entries go straight into the caller's playlist, while its count and end mark wait until the
    // whole list has been read. Repeated effects are kept as given, and a later -effects starts
    // again from the first entry.
    playlist->entries[count++] = id;
    if (comma == std::string::npos) break;
    begin = comma + 1;
  }
  playlist->count = count;
  playlist->entries[count] = -1;
  return true;
}

// Decimal digits at `*p`, at most 5 of them, moving past them.
bool ReadDimension(const char** p, int32_t* number) {
  int32_t value = 0, digits = 0;
  for (; **p >= '0' && **p <= '9'; ++*p) {
    // The sixth digit fails, so a value is at most 99999 and sums of sizes and places stay far
    // from overflow.
    if (++digits > 5) return false;
    value = value * 10 + (**p - '0');
  }
  *number = value;
  // No digits at all is a failure too, which refuses "800x" and "+-5".
  return digits > 0;
}

// X's geometry: [=][WIDTHxHEIGHT][{+-}X{+-}Y], a size of at least 1 by 1.
bool ReadGeometry(const std::string& text, WindowGeometry* geometry) {
  // The parts gather in a local copy, so the caller's geometry changes only when the whole text is
  // good.
  WindowGeometry read = {};
  const char* p = text.c_str();
  if (*p == '=') ++p;
  // A leading digit commits to a full size: "800" without its "x" and height is refused, while
  // "+40+30" skips this part and leaves has_size at 0.
  if (*p >= '0' && *p <= '9') {
    if (!ReadDimension(&p, &read.width) || (*p != 'x' && *p != 'X')) return false;
    ++p;
    if (!ReadDimension(&p, &read.height) || read.width < 1 || read.height < 1) return false;
    read.has_size = 1;
  }
  if (*p == '+' || *p == '-') {
    // The sign is kept apart from the number because "-0" and "+0" differ. "800x600-0+30" gives
    // from_right 1 with x 0, which FramePlace turns into x = 1920 - 800 - 0 = 1120 on a screen
    // 1920 wide; y is 30 from the top.
    read.from_right = *p++ == '-';
    if (!ReadDimension(&p, &read.x) || (*p != '+' && *p != '-')) return false;
    read.from_bottom = *p++ == '-';
    if (!ReadDimension(&p, &read.y)) return false;
    read.has_place = 1;
  }
  // Refuses text left over after the place, and also "" and "=", which give neither a size nor a
  // place.
  if (*p || (!read.has_size && !read.has_place)) return false;
  *geometry = read;
  return true;
}

// Words what an option accepts, for the messages Bad builds. The default case serves kSoundFile:
// its 260-byte field leaves 259 bytes for the name beside the terminator. A new kind with a value
// needs its own case, or its message speaks of a file name.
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
    case kHostValue:
      std::snprintf(text, sizeof text, "a window id");
      break;
    case kGeometry:
      std::snprintf(text, sizeof text, "a size and place such as 800x600+40+30");
      break;
    case kIgnoredValue:
      std::snprintf(text, sizeof text, "a value");
      break;
    default:
      std::snprintf(text, sizeof text, "a file name of at most %d bytes",
                    (int)sizeof(RunSettings::sound_startup) - 1);
      break;
  }
  return text;
}

// `what` is either empty or begins with its own comma, as in "quibex: -geometry takes a size and
// place such as 800x600+40+30, not "big"".
OptionsReading Bad(const Option& option, const char* what) {
  return {kOptionsBad, {}, std::string("quibex: -") + option.name + " takes " + Range(option) +
                               what};
}

OptionsReading Unrecognized(const std::string& word) {
  static const char kFormat[] = "quibex: unrecognized option \"%s\"; quibex --help lists the options";
  // sizeof counts the format's "%s" and its terminator, so the buffer holds a word of any length.
  // The resize then cuts the string to the length snprintf returned, which leaves no stray null
  // bytes in the message.
  std::string message(sizeof kFormat + word.size(), '\0');
  message.resize((size_t)std::snprintf(message.data(), message.size(), kFormat, word.c_str()));
  return {kOptionsBad, {}, message};
}

}  // namespace

// Settings are written to `run` as they are met, so on a bad word those before it have already
// been stored; the caller must go by the verdict. The order of the words decides: "--help" ends
// the reading before a later bad word is seen, but not before an earlier one.
OptionsReading ReadOptions(const std::vector<std::string>& words, RunSettings* run) {
  OptionsReading reading = {kOptionsRun, {}, {}};
  bool no_sounds = false;
  for (size_t i = 0; i < words.size(); ++i) {
    std::string value;
    bool has_value = false;
    const Option* option = FindOption(words[i], &value, &has_value);
    if (!option) {
      WindowsForm form = ReadWindowsForm(words[i]);
      if (form == kNotWindowsForm) return Unrecognized(words[i]);
      reading.host_words.push_back(words[i]);
      if (form == kWithNumber) {
        if (i + 1 == words.size() || !IsDigits(words[i + 1]))
          return {kOptionsBad, {}, "quibex: " + words[i] + " takes a window number"};
        // Steps over the window number as well, so it is not read as an option of its own.
        reading.host_words.push_back(words[++i]);
      }
      continue;
    }
    switch (option->kind) {
      case kHelp:
        return {kOptionsHelp, {}, {}};
      case kVersion:
        return {kOptionsVersion, {}, {}};
      case kNoSounds:
      case kHostWord:
      case kWindow:
      case kFps:
      case kNoFps:
      case kIgnored:
        // Refuses forms such as "--no-sounds=1" instead of dropping the text after "=".
        if (has_value) return {kOptionsBad, {}, std::string("quibex: -") + option->name +
                                                    " takes no value"};
        // Only noted here and applied after the loop, so that a sound option later on the line
        // cannot undo it.
        if (option->kind == kNoSounds) no_sounds = true;
        if (option->kind == kHostWord) reading.host_words.push_back(words[i]);
        if (option->kind == kWindow) reading.in_window = true;
        // Both write the same field, so the last one on the line wins; with neither, the field
        // keeps what it held.
        if (option->kind == kFps || option->kind == kNoFps)
          run->show_frame_rate = option->kind == kFps;
        // Goes on to the next word of the loop, past the value handling below.
        continue;
      default:
        break;
    }
    if (!has_value) {
      if (i + 1 == words.size()) return Bad(*option, "");
      // The next word is the value whatever it looks like: in "-sound-exit -fps" the file name is
      // "-fps", and in "-speed -fps" the number is refused.
      value = words[++i];
    }
    std::string shown = ", not \"" + value + "\"";
    switch (option->kind) {
      case kNumber: {
        int32_t number;
        if (!ReadNumber(value, option->max, &number)) return Bad(*option, shown.c_str());
        // "->" binds tighter than "->*", so this is the field of `run` that the row's `number`
        // points to. It is set only after ReadNumber accepts the value, and the given mark goes
        // with it.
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
        // The bound is 260, so 259 bytes still fit with the terminator copied below. The message
        // shows no value here, because Range already states the limit.
        if (value.size() >= sizeof(run->*option->text)) return Bad(*option, "");
        std::memcpy(text, value.c_str(), value.size() + 1);
        run->*option->given = 1;
        break;
      }
      case kHostValue:
        // Both spellings reach the host as two words: "--window-id=42" becomes "-window-id" and
        // "42". The value itself is not checked here.
        reading.host_words.push_back(std::string("-") + option->name);
        reading.host_words.push_back(value);
        break;
      case kGeometry:
        if (!ReadGeometry(value, &reading.geometry)) return Bad(*option, shown.c_str());
        break;
      // kIgnoredValue ends here: its value has been consumed, so it is not mistaken for an option,
      // and is then dropped.
      default:
        break;
    }
  }
  // "NO" is the settings file's text for no sound.
  if (no_sounds) {
    // Going by kind covers each sound row of the table, including one added later, and overwrites
    // file names given on the same line.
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
  // The limits come from the same constants that kOptions checks against, so this part of the help
  // follows them. SwitchInterval's result is divided by 1000 to show seconds.
  std::snprintf(ranges, sizeof ranges,
                "  -speed N             animation speed, 0 (slow) to %d (fast)\n"
                "  -dynamic N           strength of the effects, 0 to %d\n"
                "  -change N            time before the next effect, 0 (%g s) to %d (%g s)\n",
                (int)kSpeedMax, (int)kDynamicMax, SwitchInterval(0) / 1000.0, (int)kChangeMax,
                SwitchInterval(kChangeMax) / 1000.0);
  std::string text = std::string("Usage: ") + program +
      " [OPTION...] [-root | -window-id ID | -window | /s | /p ID | /c]\n"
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
      "  -h, --help           show this text\n"
      "  --version            show the program's version\n"
      "\n"
      "XScreenSaver's options for its display programs:\n"
      "  -root                draw in the daemon's window (XSCREENSAVER_WINDOW),\n"
      "                       else on the root window\n"
      "  -window-id ID        draw in the X window ID\n"
      "  -window              the saver in an ordinary window\n"
      "  -geometry WxH+X+Y    that window's size and place\n"
      "  -fps, -no-fps        show or hide the frame rate in the corner\n"
      "  -visual V, -install, -noinstall, -mono, -pair\n"
      "                       accepted; they change nothing\n"
      "\n"
      "The Windows forms: /s (or -s, s) full screen; /c (-c, c, /c:N) settings;\n"
      "/p N (-p N, /l N) inside window N; /a N password (Windows 95 only).\n"
      "\n"
      "The options hold for this run and are never saved; without them the\n"
      "settings file decides, which \"quibex -c\" edits.\n"
      "\n"
      "Effects:";
  for (int k = 0; k < kEffectCount; ++k) {
    char line[64];
    // Four effects go on a line: a multiple of 4 starts a new one in place of the comma, so no
    // line ends with a comma.
    std::snprintf(line, sizeof line, "%s %d %s", k % 4 == 0 ? "\n " : ",", k, EffectNames[k]);
    text += line;
  }
  return text + "\n";
}

#ifndef _WIN32
// What --help and --version print goes out whole or the run fails: a full
// disk or a closed pipe is reported (status 1), as the GNU tools do.
static int PrintToStandardOutput(const std::string& text) {
  bool written = std::fputs(text.c_str(), stdout) >= 0;
  // fputs may only fill the buffer, so a full disk can first show at the flush. The flush stands
  // before "&&" so that it runs even when fputs failed.
  written = std::fflush(stdout) == 0 && written;
  if (written && !std::ferror(stdout)) return 0;
  // Falls back to EIO when errno is 0, since the message would otherwise name no error.
  std::fprintf(stderr, "quibex: write error: %s\n", std::strerror(errno ? errno : EIO));
  return 1;
}

// A result of 0 or more is the exit status, and `in_window` and `geometry` are then left
// untouched; they are set only on the way to -1.
int TakeCommandLineOptions(int argc, char** argv, bool* in_window, WindowGeometry* geometry) {
  // With an argc of 0 there is no program name to skip, and both ends of the range are `argv`,
  // which gives an empty list.
  std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  OptionsReading reading = ReadOptions(words, &g_run_settings);
  switch (reading.verdict) {
    case kOptionsHelp:
      return PrintToStandardOutput(OptionsUsage("quibex"));
    case kOptionsVersion:
      return PrintToStandardOutput(VersionLine() + "\n");
    case kOptionsBad:
      std::fprintf(stderr, "%s\n", reading.message.c_str());
      return kOptionsBadStatus;
    case kOptionsRun:
      break;
  }
  *in_window = reading.in_window;
  *geometry = reading.geometry;
  if (reading.host_words.size() != words.size()) {
    const char* line = GetCommandLineA();
    // Keeps the program's part of the line as it was written, then trims blanks and control
    // characters so that one space precedes each word added. The cast keeps bytes above 127, as in
    // UTF-8 names, from comparing as negative and being trimmed.
    std::string program(line, (size_t)(SkipProgramName(line) - line));
    while (!program.empty() && (unsigned char)program.back() <= 32) program.pop_back();
    for (const std::string& word : reading.host_words) program += " " + word;
    WinapiSetCommandLine(program.c_str());
  }
  return -1;
}

// Must run after TakeCommandLineOptions, which fills g_run_settings and may replace the command
// line read here. In the other modes the whole structure goes back to its defaults, given marks
// included.
void SettleRunSettings() {
  HostMode mode = ReadArguments(SkipProgramName(GetCommandLineA())).mode;
  // The dialog shows and saves the file's values alone (but for the first
  // run's order, which RunHostMode settles for every build).
  if (mode != kModeSaver && mode != kModePreview) g_run_settings = RunSettings{};
}
#endif
