// The command line on arbitrary bytes: the host's reading of the program's
// name and its arguments, and the saver's own preview flag. The text ends
// at the input's first NUL and sits in a buffer of exactly its size, so a
// read past its end is caught.
#include <windows.h>
#include <winapi_ext_kernel.h>

#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "host/host.h"
#include "saver/saver.h"

namespace {

bool SameRequest(const HostRequest& a, const HostRequest& b) {
  return a.mode == b.mode && a.window_number == b.window_number;
}

void CheckHost(const char* line, size_t length) {
  const char* arguments = SkipProgramName(line);
  FUZZ_ASSERT(arguments >= line && arguments <= line + length, "the arguments start outside the line");
  FUZZ_ASSERT(*arguments == 0 || (unsigned char)*arguments > 32,
              "the arguments start with byte %u", (unsigned char)*arguments);
  if (line[0] == '"' && arguments < line + length)
    FUZZ_ASSERT(std::memchr(line + 1, '"', (size_t)(arguments - line - 1)),
                "a quoted name ended without its closing quote");

  HostRequest request = ReadArguments(arguments);
  FUZZ_ASSERT(request.mode >= kModeConfigure && request.mode <= kModeBad, "mode %d", request.mode);
  if (request.mode != kModePreview && request.mode != kModePasswordChange)
    FUZZ_ASSERT(request.window_number == 0, "mode %d with window %u", request.mode,
                request.window_number);
  // Separators before the first argument letter change nothing.
  std::string separated = std::string(" -/ ") + arguments;
  FUZZ_ASSERT(SameRequest(ReadArguments(separated.c_str()), request),
              "leading separators changed the request");
}

// The saver's flag: a slash and a lowercase p within the first 255
// characters. The line starts with a plain program name, which the scan
// may or may not include (natively it does not).
void CheckPreviewFlag(const char* arguments, size_t length) {
  const std::string line = "quibex.scr " + std::string(arguments, length);
  WinapiSetCommandLine(line.c_str());
  auto state = std::make_unique<SaverState>();
  std::memset(state.get(), 0x5A, sizeof *state);
  DetectPreviewMode(state.get());
  FUZZ_ASSERT(std::memchr(state->command_line, 0, sizeof state->command_line),
              "command_line without its terminator");
  const size_t scanned = line.size() < 255 ? line.size() : 255;
  FUZZ_ASSERT(std::memcmp(state->command_line, line.data(), scanned) == 0 &&
                  state->command_line[scanned] == 0,
              "command_line is not the line's first %zu characters", scanned);
  const bool pair = line.substr(0, scanned).find("/p") != std::string::npos;
  FUZZ_ASSERT(state->preview == (pair ? 1 : 0), "preview %d for a line %s the pair",
              state->preview, pair ? "with" : "without");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t length = 0;
  while (length < size && data[length]) ++length;
  std::unique_ptr<char[]> line(new char[length + 1]);
  std::memcpy(line.get(), data, length);
  line[length] = 0;
  CheckHost(line.get(), length);
  CheckPreviewFlag(line.get(), length);
  return 0;
}
