// The command line as the platform shows it to a program: one text, the
// program's path first (quoted when it holds a blank), then the arguments
// joined by blanks.
#include <windows.h>
#include <winapi_ext_kernel.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

static std::vector<std::string> ProcessArguments() {
  std::vector<std::string> arguments;
  int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return arguments;
  std::string bytes;
  char chunk[4096];
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, (size_t)n);
  close(fd);
  for (size_t begin = 0; begin < bytes.size();) {
    size_t end = bytes.find('\0', begin);
    if (end == std::string::npos) end = bytes.size();
    arguments.push_back(bytes.substr(begin, end - begin));
    begin = end + 1;
  }
  return arguments;
}

// The path is written with the platform's separator: the program looks for
// a slash followed by a letter anywhere in its command line ("/p" is the
// preview), and a folder such as /home/pat must not read as one.
static std::string ProcessCommandLine() {
  std::vector<std::string> arguments = ProcessArguments();
  if (arguments.empty()) return std::string();
  std::string program = arguments[0];
  for (char& c : program) {
    if (c == '/') c = '\\';
  }
  std::string line = program.find_first_of(" \t") != std::string::npos ? "\"" + program + "\"" : program;
  for (size_t i = 1; i < arguments.size(); ++i) line += " " + arguments[i];
  return line;
}

// Inside a function, so that code running before main (a static
// initialiser) can ask for it too.
struct CommandLine {
  std::string text;
  bool read = false;
};

static CommandLine& TheCommandLine() {
  static CommandLine line;
  return line;
}

void WinapiSetCommandLine(const char* command_line) {
  CommandLine& line = TheCommandLine();
  line.text = command_line ? command_line : ProcessCommandLine();
  line.read = true;
}

LPSTR WINAPI GetCommandLineA(void) {
  CommandLine& line = TheCommandLine();
  if (!line.read) {
    line.text = ProcessCommandLine();
    line.read = true;
  }
  return line.text.data();
}
