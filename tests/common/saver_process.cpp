/*
 * Runs a program as a child process on a settings folder under /tmp and follows it to its end.
 * WriteSettings has to come before Launch, which refuses to start without a folder; Start does
 * both. Launch leaves the pid and, with captured errors, the read end of a pipe; Running collects
 * the child through waitpid and keeps the status that WaitForExit decodes. Once collected, a pid
 * may belong to another process, so reaped_ holds back further signals. The destructor ends a
 * child that still runs before it removes the folder.
 */
#include "common/saver_process.h"

#include <fcntl.h>
#include <ftw.h>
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
  // nanosleep writes the time left back into t, so a sleep cut short by a signal goes on instead
  // of starting over.
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// Writes quibex/quibex.ini into `folder`, unless the settings are absent.
static bool WriteSettingsFile(const std::string& folder, const SaverSettingsFile& s) {
  mkdir((folder + "/quibex").c_str(), 0700);
  if (s.absent) return true;
  std::ofstream ini(folder + "/quibex/quibex.ini");
  ini << "[OPTION]\r\nSPEED=" << s.speed << "\r\nDYNAMIC=3\r\nCHANGE=" << s.change
      << "\r\nSOUND_STARTUP=" << s.sound_startup << "\r\nSOUND_CHANGE=NO\r\nSOUND_EXIT="
      << s.sound_exit << "\r\n[LIST]\r\nLISTNUM=" << s.playlist.size() << "\r\n";
  for (size_t i = 0; i < s.playlist.size(); ++i) {
    char key[24];
    std::snprintf(key, sizeof key, "%03zu", i);
    ini << key << "=" << s.playlist[i] << "\r\n";
  }
  return ini.good();
}

std::string WriteSettingsFolder(const SaverSettingsFile& s) {
  // mkdtemp replaces the X's in place, so this has to be a writable array.
  char folder[] = "/tmp/quibex-saver-test-XXXXXX";
  if (!mkdtemp(folder)) return std::string();
  WriteSettingsFile(folder, s);
  return folder;
}

// nftw stops at the first nonzero result; 0 lets it go on past an entry that cannot be removed.
static int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  remove(path);
  return 0;
}

void RemoveSettingsFolder(const std::string& folder) {
  if (folder.empty()) return;
  // Depth first, never through a link or into another file system.
  nftw(folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

SaverProcess::~SaverProcess() {
  if (pid_ && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (errors_fd_ >= 0) close(errors_fd_);
  RemoveSettingsFolder(folder_);
}

bool SaverProcess::Start(const SaverSettingsFile& s, const std::vector<std::string>& arguments,
                         const std::vector<std::pair<std::string, std::string>>& variables) {
  if (!WriteSettings(s)) return false;
  std::vector<std::string> argv = {""};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env = {"QUIBEX_BACKEND=x11"};
  for (auto& [name, value] : variables) env.push_back(name + "=" + value);
  return Launch(argv, env, false);
}

bool SaverProcess::WriteSettings(const SaverSettingsFile& s) {
  // The folder is made once; a later call rewrites the settings inside it and leaves the test's
  // other files alone.
  if (folder_.empty()) {
    folder_ = WriteSettingsFolder(s);
    return !folder_.empty();
  }
  return WriteSettingsFile(folder_, s);
}

bool SaverProcess::Launch(std::vector<std::string> argv, const std::vector<std::string>& variables,
                          bool capture_errors) {
  const char* program = std::getenv("QUIBEX_PROGRAM");
  if (!program || argv.empty() || folder_.empty()) return false;
  if (argv[0].empty()) argv[0] = program;

  // The home folder is the test's too: XScreenSaver's preferences are read there.
  std::vector<std::string> env = {"XDG_CONFIG_HOME=" + folder_, "HOME=" + folder_,
                                  "SDL_AUDIODRIVER=dummy"};
  env.insert(env.end(), variables.begin(), variables.end());
  // Compares whole names: for "HOME=/tmp/x" the first 4 characters must match and '=' must follow,
  // so an inherited HOMEPAGE stays. An entry without '=' is all name, which is how a variable gets
  // removed.
  auto overridden = [&](const char* entry) {
    for (const std::string& e : env) {
      const size_t name = e.find('=') == std::string::npos ? e.size() : e.find('=');
      if (std::strncmp(entry, e.c_str(), name) == 0 && entry[name] == '=') return true;
    }
    return std::strncmp(entry, "QUIBEX_BACKEND=", 15) == 0 ||
           std::strncmp(entry, "XSCREENSAVER_WINDOW=", 20) == 0;
  };
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e)
    if (!overridden(*e)) envp.push_back(*e);
  // A bare name has done its work above and is not passed on. The pointers lead into env's
  // strings, so env must not change before the spawn.
  for (std::string& e : env)
    if (e.find('=') != std::string::npos) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);

  int pipe_fds[2] = {-1, -1};
  // Close-on-exec keeps both ends out of the child; the copy that dup2 makes as its standard error
  // lacks the flag and stays open.
  if (capture_errors && pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (capture_errors) posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  const int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (capture_errors) {
    close(pipe_fds[1]);
    errors_fd_ = pipe_fds[0];
    // Errors can then return what is there without waiting for a running child to write more.
    fcntl(errors_fd_, F_SETFL, O_NONBLOCK);
  }
  // A failed spawn leaves the pid unspecified; 0 means no child to Running and the destructor.
  if (rc != 0) pid_ = 0;
  return rc == 0;
}

bool SaverProcess::Running() {
  if (!pid_ || reaped_) return false;
  if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

int SaverProcess::WaitForExit(int limit_ms) {
  for (int waited = 0; Running() && waited < limit_ms; waited += 20) SleepMs(20);
  // A child that was not started also gives -1000.
  if (!reaped_) return -1000;
  if (WIFSIGNALED(status_)) return -2000 - WTERMSIG(status_);
  return WEXITSTATUS(status_);
}

void SaverProcess::Signal(int signal) {
  if (Running()) kill(pid_, signal);
}

std::string SaverProcess::Errors() {
  char buffer[4096];
  ssize_t n;
  while (errors_fd_ >= 0 && (n = read(errors_fd_, buffer, sizeof buffer)) > 0)
    errors_.append(buffer, (size_t)n);
  return errors_;
}

long SaverProcess::CpuTicks() {
  // The entry is gone once the child has been collected, and the result is then -1.
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The name in parentheses may hold blanks; the fields count from its end.
  size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  const char* p = text.c_str() + close + 2;
  long utime = 0, stime = 0;
  // Fields 3..13 come first: state, then ten numbers.
  char state;
  // One variable takes all ten numbers. With the state, utime (field 14) and stime (field 15) that
  // makes 13 conversions.
  long skip;
  if (std::sscanf(p, "%c %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld", &state, &skip, &skip,
                  &skip, &skip, &skip, &skip, &skip, &skip, &skip, &skip, &utime, &stime) != 13)
    return -1;
  return utime + stime;
}
