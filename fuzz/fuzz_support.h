// What the fuzz targets share: a settings folder of their own, and writing
// a file's bytes the way a text editor does, without the profile calls.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

// Points the Windows directory at a fresh folder, once per process, and
// returns that folder. Fuzz runs never touch the user's own settings; the
// folder is in memory where the system offers that, as every profile write
// syncs the file to its disk.
inline const std::string& FuzzWindowsDirectory() {
  static const std::string folder = [] {
    char pattern[] = "/dev/shm/quibex-fuzz-XXXXXX";
    char fallback[] = "/tmp/quibex-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) made = mkdtemp(fallback);
    if (!made) std::abort();
    setenv("XDG_CONFIG_HOME", made, 1);
    std::string windows = std::string(made) + "/quibex";
    if (mkdir(windows.c_str(), 0700) != 0) std::abort();
    return windows;
  }();
  return folder;
}

// Replaces `path` with exactly `bytes`.
inline void WriteFileBytes(const std::string& path, const uint8_t* bytes, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(bytes, 1, size, f) != size) std::abort();
  std::fclose(f);
}

inline std::string ReadFileBytes(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
  }
  return bytes;
}

// A failed property: says what, then stops the run so that libFuzzer keeps
// the input.
#define FUZZ_ASSERT(cond, ...)                              \
  do {                                                      \
    if (!(cond)) {                                          \
      std::fprintf(stderr, "fuzz property failed: %s: ", #cond); \
      std::fprintf(stderr, __VA_ARGS__);                    \
      std::fprintf(stderr, "\n");                           \
      std::abort();                                         \
    }                                                       \
  } while (0)
