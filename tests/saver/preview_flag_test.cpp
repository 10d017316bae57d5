// The saver's preview flag from the process's real command line: each row
// runs this program again with the row's arguments, and the child reports
// what DetectPreviewMode decided. Natively this program's own path holds
// "/preview_flag_test", a slash before a lowercase p that must not count.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/check.h"
#include "saver/saver.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace {

enum ChildResult { kAsExpected = 0, kWrongFlag = 1, kFixtureMisplaced = 2, kWrongCut = 3 };

// The child: "--child WANT POS args...". POS, when not -1, is where the
// row meant "x/p" to sit in the command line, checked so that a row
// cannot test a different position than it says.
int RunChild(int want, int pos) {
  SaverState* state = (SaverState*)std::calloc(1, sizeof(SaverState));
  DetectPreviewMode(state);
  const char* line = GetCommandLineA();
  int result = kAsExpected;
  size_t cut = std::strlen(line) < 255 ? std::strlen(line) : 255;
  const char* marker = std::strstr(line, "x/p");
  if (pos >= 0 && (!marker || marker - line != pos)) result = kFixtureMisplaced;
  else if (std::strlen(state->command_line) != cut || std::strncmp(state->command_line, line, cut))
    result = kWrongCut;
  else if (state->preview != want) result = kWrongFlag;
  std::free(state);
  return result;
}

// The program as the child's command line starts: its path, then
// " --child ".
std::string ProgramPath() {
#ifdef _WIN32
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, sizeof path);
  return path;
#else
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  path[n > 0 ? n : 0] = 0;
  return path;
#endif
}

std::string CommandLinePrefix() {
  std::string path = ProgramPath();
#ifdef _WIN32
  return "\"" + path + "\" --child ";
#else
  return path + " --child ";
#endif
}

// Runs the child with `args` (blank-separated, none holding a blank of its
// own) and returns its exit code, -1 when it could not run.
int RunAsChild(const std::string& args) {
#ifdef _WIN32
  std::string line = CommandLinePrefix() + args;
  std::string path = ProgramPath();
  STARTUPINFOA startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  if (!CreateProcessA(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return -1;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = (DWORD)-1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return (int)code;
#else
  std::string path = ProgramPath();
  std::string copy = args;
  std::vector<char*> argv = {&path[0], (char*)"--child"};
  for (char* word = std::strtok(&copy[0], " "); word; word = std::strtok(nullptr, " "))
    argv.push_back(word);
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
#endif
}

// Arguments that put "x/p" at `pos` of the command line, padded with x:
// the line is the prefix, WANT, POS, then the padding and "/p".
std::string PaddedTo(int pos, const char* want) {
  std::string pos_text = std::to_string(pos);
  int used = (int)(CommandLinePrefix().size() + std::strlen(want) + 1 + pos_text.size() + 1);
  int pad = pos - used + 1;
  return std::string(want) + " " + pos_text + " " + std::string(pad > 0 ? pad : 0, 'x') + "/p";
}

}  // namespace

TEST_CASE("the preview flag: a slash and a lowercase p, anywhere in the command line") {
  struct Row {
    const char* args;
    int preview;
  };
  const Row rows[] = {
      {"/p 1234", 1},    {"-p 1234", 0}, {"/P 1234", 0}, {"p 1234", 0},
      {"/l 1234", 0},    {"/L 1234", 0}, {"/s", 0},      {"/s /p", 1},
      {"/s -a/pq", 1},   {"", 0},        {"/s /", 0},    {"/s -P /x", 0},
  };
  for (const Row& row : rows) {
    std::string args = std::to_string(row.preview) + " -1 " + row.args;
    int code = RunAsChild(args);
    CHECK_MSG(code == kAsExpected, "arguments \"%s\": child says %d (want preview %d)", row.args,
              code, row.preview);
  }
}

TEST_CASE("only the first 255 characters of a long command line are scanned") {
  struct Row {
    const char* name;
    int pos;  // where "x/p" starts in the command line
    int preview;
  };
  // The slash is at pos + 1; the cut keeps indices 0..254.
  const Row rows[] = {
      {"the pair ends at the last kept character", 252, 1},
      {"the p falls just past the cut", 253, 0},
      {"the pair lies wholly past the cut", 300, 0},
  };
  for (const Row& row : rows) {
    int code = RunAsChild(PaddedTo(row.pos, row.preview ? "1" : "0"));
    CHECK_MSG(code == kAsExpected, "%s (x/p at %d): child says %d (want preview %d)", row.name,
              row.pos, code, row.preview);
  }
}

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--child") == 0)
    return RunChild(std::atoi(argv[2]), std::atoi(argv[3]));
  return check::run(argc, argv);
}
