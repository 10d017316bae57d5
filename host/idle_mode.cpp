// The resident mode that starts the saver when the session is idle (see
// idle_mode.h).
#ifndef _WIN32
#include "host/idle_mode.h"

#include <errno.h>
#include <unistd.h>
#include <winapi_ext_wayland.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "host/options.h"

namespace {

// At 60000 ms a minute the bound comes to 86400000 ms, which fits the unsigned result of
// ReadIdleMinutes.
constexpr unsigned kMaxIdleMinutes = 1440;

// The -idle word and its value: "-idle M", "--idle M", "-idle=M".
bool IsIdleWord(const std::string& word, std::string* value, bool* has_value) {
  for (const char* name : {"-idle", "--idle"}) {
    std::string n(name);
    if (word == n) {
      *has_value = false;
      return true;
    }
    // The match includes the equals sign, so "-idleness" is no idle word. "-idle=" counts as
    // having a value, an empty one, so the caller does not take the next word and ReadIdleMinutes
    // refuses it.
    if (word.compare(0, n.size() + 1, n + "=") == 0) {
      *value = word.substr(n.size() + 1);
      *has_value = true;
      return true;
    }
  }
  return false;
}

std::string SelfPath(const char* fallback) {
  char path[PATH_MAX];
  // readlink writes no terminator; the string is built from the returned length instead.
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return fallback;
  return std::string(path, (size_t)length);
}

}  // namespace

// Digits, and at most three after a point: milliseconds are the finest a
// compositor counts.
bool ReadIdleMinutes(const char* text, unsigned* ms) {
  unsigned long whole = 0, thousandths = 0;
  // A fraction_digits of -1 means no point has been seen, so a second point falls through to the
  // digit test and is refused.
  int digits = 0, fraction_digits = -1;
  for (const char* p = text; *p; ++p) {
    if (*p == '.' && fraction_digits < 0) {
      fraction_digits = 0;
      continue;
    }
    if (*p < '0' || *p > '9') return false;
    if (fraction_digits >= 0) {
      if (++fraction_digits > 3) return false;
      thousandths = thousandths * 10 + (unsigned long)(*p - '0');
    } else {
      if (++digits > 5) return false;
      whole = whole * 10 + (unsigned long)(*p - '0');
    }
  }
  // Refuses "5.", "." and the empty text, but takes ".5".
  if (fraction_digits == 0 || (digits == 0 && fraction_digits < 0)) return false;
  // Pads the fraction to three places: "1.5" reads 5, which becomes 500, and the total is 60000 +
  // 30000 = 90000 ms.
  for (int i = fraction_digits < 0 ? 0 : fraction_digits; i < 3; ++i) thousandths *= 10;
  unsigned long total = whole * 60000 + thousandths * 60;
  if (total == 0 || total > kMaxIdleMinutes * 60000ul) return false;
  *ms = (unsigned)total;
  return true;
}

int RunIdleModeIfAsked(int argc, char** argv) {
  std::vector<std::string> others;
  std::string minutes;
  bool asked = false;
  for (int i = 1; i < argc; ++i) {
    std::string value;
    bool has_value = false;
    // Only the first idle word is taken; a repeated one stays among the other words for
    // ReadOptions to judge.
    if (asked || !IsIdleWord(argv[i], &value, &has_value)) {
      others.push_back(argv[i]);
      continue;
    }
    asked = true;
    // The next word is the value whatever it looks like. With none left, the value stays empty and
    // is refused below.
    if (!has_value && i + 1 < argc) value = argv[++i];
    minutes = value;
  }
  if (!asked) return -1;
  unsigned ms;
  if (!ReadIdleMinutes(minutes.c_str(), &ms)) {
    std::fprintf(stderr, "quibex: -idle takes a number of minutes above 0 and up to %u, not \"%s\"\n",
                 kMaxIdleMinutes, minutes.c_str());
    return kOptionsBadStatus;
  }
  RunSettings checked = {};
  // Checked before the wait begins, so that a bad option is reported now and not when the saver is
  // first started.
  OptionsReading reading = ReadOptions(others, &checked);
  if (reading.verdict == kOptionsBad) {
    std::fprintf(stderr, "%s\n", reading.message.c_str());
    return kOptionsBadStatus;
  }
  if (reading.verdict != kOptionsRun || !reading.host_words.empty()) {
    std::fprintf(stderr, "quibex: -idle starts the saver itself: \"%s\" cannot go with it\n",
                 reading.verdict == kOptionsRun ? reading.host_words[0].c_str()
                                                : reading.verdict == kOptionsHelp ? "--help"
                                                                                  : "--version");
    return kOptionsBadStatus;
  }
  std::string self = SelfPath(argv[0]);
  // These pointers borrow from self and others, which must stay unchanged until WinapiRunWhenIdle
  // returns.
  std::vector<char*> saver = {(char*)self.c_str()};
  for (std::string& word : others) saver.push_back((char*)word.c_str());
  saver.push_back((char*)"/s");
  saver.push_back(nullptr);
  char why[256] = {};
  if (WinapiRunWhenIdle(ms, saver.data(), why, sizeof why) == 0) return 0;
  std::fprintf(stderr, "%s: -idle: %s\n", program_invocation_short_name, why);
  return 1;
}
#endif
