// The program under test as another process: its settings in a folder of
// the test's own (XDG_CONFIG_HOME), its start with arguments and extra
// variables, its standard error when asked, its end within a limit, and
// the processor time it used.
#pragma once
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

struct SaverSettingsFile {
  int speed = 5;
  int change = 15;           // 60.5 s: no switch during a test
  std::vector<int> playlist = {10};  // Cragy Vsync: each frame moves the picture
  std::string sound_startup = "NO";
  std::string sound_exit = "NO";
  bool absent = false;       // the folder holds no settings file at all
};

// A fresh folder holding quibex/quibex.ini with these settings, as
// XDG_CONFIG_HOME; "" when it cannot be made. RemoveSettingsFolder removes
// it with all that is in it.
std::string WriteSettingsFolder(const SaverSettingsFile& settings);
void RemoveSettingsFolder(const std::string& folder);

class SaverProcess {
 public:
  ~SaverProcess();

  // Writes the settings into a fresh folder and starts the program (named
  // by QUIBEX_PROGRAM) with `arguments`, the X backend and silent audio.
  bool Start(const SaverSettingsFile& settings, const std::vector<std::string>& arguments,
             const std::vector<std::pair<std::string, std::string>>& variables = {});

  // Writes the settings file, into a fresh folder on the first call, for a
  // test that puts files of its own beside it before Launch.
  bool WriteSettings(const SaverSettingsFile& settings);
  // Starts `argv` (looked up on PATH; an empty argv[0] is the program) in
  // the settings folder with silent audio and neither the inherited
  // QUIBEX_BACKEND nor XSCREENSAVER_WINDOW; `variables` are set
  // ("NAME=value") or removed ("NAME"). With `capture_errors` its standard
  // error goes to a pipe that Errors() reads.
  bool Launch(std::vector<std::string> argv, const std::vector<std::string>& variables,
              bool capture_errors);

  bool Running();
  // Waits at most `limit_ms`; the exit code, or -1000 when still running,
  // -2000 - n when a signal n ended it.
  int WaitForExit(int limit_ms);
  void Signal(int signal);
  // Everything written to standard error so far, when it was captured.
  std::string Errors();
  // Processor time used so far, user and system, in clock ticks.
  long CpuTicks();
  pid_t pid() const { return pid_; }
  // The XDG_CONFIG_HOME folder the program was given.
  const std::string& folder() const { return folder_; }

 private:
  pid_t pid_ = 0;
  bool reaped_ = false;
  int status_ = 0;
  int errors_fd_ = -1;
  std::string errors_;
  std::string folder_;
};

// Sleeps this many milliseconds.
void SleepMs(int ms);
