/*
 * Runs the saver program as a child process with a temporary settings folder of its own. Start
 * writes the folder, builds the environment and spawns; Running reaps the child without blocking
 * once it has ended and records that in reaped_. WaitForExit and Signal go through Running, so the
 * status is read only after the reap and a reaped pid gets no signal. The destructor kills and
 * reaps a child still there before it removes the folder.
 */
#include "x11/saver_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

extern char** environ;

void SleepMs(int ms) {
  timespec t = {ms / 1000, (long)(ms % 1000) * 1000000};
  // An interrupted sleep leaves the remaining time in t, so the next round sleeps only that.
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

std::string WriteSettingsFolder(const SaverSettingsFile& s) {
  char folder[] = "/tmp/quibex-x11-test-XXXXXX";
  // An empty path means failure: Start gives up on it and RemoveSettingsFolder ignores it.
  if (!mkdtemp(folder)) return std::string();
  std::string path = folder;
  mkdir((path + "/quibex").c_str(), 0700);
  if (s.absent) return path;
  std::ofstream ini(path + "/quibex/quibex.ini");
  ini << "[OPTION]\r\nSPEED=" << s.speed << "\r\nDYNAMIC=3\r\nCHANGE=" << s.change
      << "\r\nSOUND_STARTUP=NO\r\nSOUND_CHANGE=NO\r\nSOUND_EXIT=" << s.sound_exit
      << "\r\n[LIST]\r\nLISTNUM=" << s.playlist.size() << "\r\n";
  for (size_t i = 0; i < s.playlist.size(); ++i) {
    char key[24];
    // Keys are zero-padded indices from 0: 000, 001, 002.
    std::snprintf(key, sizeof key, "%03zu", i);
    ini << key << "=" << s.playlist[i] << "\r\n";
  }
  return path;
}

void RemoveSettingsFolder(const std::string& folder) {
  if (folder.empty()) return;
  // Goes from the inside out, because rmdir removes only empty directories.
  std::remove((folder + "/quibex/quibex.ini").c_str());
  rmdir((folder + "/quibex").c_str());
  rmdir(folder.c_str());
}

SaverProcess::~SaverProcess() {
  if (pid_ && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  RemoveSettingsFolder(folder_);
}

bool SaverProcess::Start(const SaverSettingsFile& s, const std::vector<std::string>& arguments,
                         const std::vector<std::pair<std::string, std::string>>& variables) {
  const char* program = std::getenv("QUIBEX_PROGRAM");
  if (!program) return false;
  folder_ = WriteSettingsFolder(s);
  if (folder_.empty()) return false;

  std::vector<std::string> env = {"XDG_CONFIG_HOME=" + folder_, "QUIBEX_BACKEND=x11",
                                  "SDL_AUDIODRIVER=dummy"};
  for (auto& [name, value] : variables) env.push_back(name + "=" + value);
  auto overridden = [&](const char* entry) {
    // The comparison includes the equals sign, so a longer name with the same beginning is not
    // dropped. An inherited XSCREENSAVER_WINDOW is dropped too, though a test can still pass one
    // in `variables`.
    for (const std::string& e : env)
      if (std::strncmp(entry, e.c_str(), e.find('=') + 1) == 0) return true;
    return std::strncmp(entry, "XSCREENSAVER_WINDOW=", 20) == 0;
  };
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e)
    if (!overridden(*e)) envp.push_back(*e);
  // These pointers reach into env's strings, so env must not change from here until the spawn.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::vector<char*> argv = {const_cast<char*>(program)};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return posix_spawn(&pid_, program, nullptr, nullptr, argv.data(), envp.data()) == 0;
}

bool SaverProcess::Running() {
  if (!pid_ || reaped_) return false;
  if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

int SaverProcess::WaitForExit(int limit_ms) {
  for (int waited = 0; Running() && waited < limit_ms; waited += 20) SleepMs(20);
  // Exit codes are 0 to 255, so the negative results stay distinct: -1000 is still running at the
  // limit, and death by SIGKILL (9) gives -2009.
  if (!reaped_) return -1000;
  if (WIFSIGNALED(status_)) return -2000 - WTERMSIG(status_);
  return WEXITSTATUS(status_);
}

void SaverProcess::Signal(int signal) {
  if (Running()) kill(pid_, signal);
}

long SaverProcess::CpuTicks() {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The name in parentheses may hold blanks; the fields count from its end.
  size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  const char* p = text.c_str() + close + 2;
  long utime = 0, stime = 0;
  // Fields 3..13 come first: state, then ten numbers.
  char state;
  long skip;
  if (std::sscanf(p, "%c %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld", &state, &skip, &skip,
                  &skip, &skip, &skip, &skip, &skip, &skip, &skip, &skip, &utime, &stime) != 13)
    return -1;
  return utime + stime;
}
