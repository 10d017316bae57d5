#include <cstring>

#include "saver/saver.h"

// Where the scan for the preview switch starts. On Windows that is the
// first character, so the program's own path counts too. A Linux path
// separates its folders with "/", and a folder whose name begins with a
// lowercase p would turn every run into a preview: there the scan starts
// after the program's name (quoted when it holds a blank).
static size_t ScanStart(const char* line) {
#ifdef _WIN32
  (void)line;
  return 0;
#else
  size_t i = 0;
  if (line[0] == '"') {
    for (i = 1; line[i] && line[i] != '"'; ++i) {
    }
    return line[i] ? i + 1 : i;
  }
  while (line[i] && line[i] != ' ' && line[i] != '\t') ++i;
  return i;
#endif
}

// Only a slash followed by a lowercase p counts, anywhere in the first 255
// characters of the line.
int DetectPreviewMode(SaverState* state) {
  state->preview = 0;
  const char* line = GetCommandLineA();
  size_t length = line ? std::strlen(line) : 0;
  if (length > sizeof state->command_line - 1) length = sizeof state->command_line - 1;
  if (length) std::memcpy(state->command_line, line, length);
  state->command_line[length] = 0;
  for (size_t i = ScanStart(state->command_line); i + 1 < length; ++i) {
    if (state->command_line[i] == '/' && state->command_line[i + 1] == 'p') {
      state->preview = 1;
      return 1;
    }
  }
  return 0;
}
