// A file's bytes, for tests that look at what a program wrote.
#pragma once
#include <cstdio>
#include <string>

// The whole file; `if_missing` when it cannot be opened.
inline std::string FileBytes(const std::string& path, const std::string& if_missing = "") {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return if_missing;
  std::string bytes;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}
