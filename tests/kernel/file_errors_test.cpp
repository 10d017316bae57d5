// The error a failed file call leaves: a missing file in a folder that is
// there is "file not found", a missing folder on the way "path not found".
// The same table passes on the real platform (under Wine) and on winapi/.
#include <windows.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "common/check.h"

#ifdef _WIN32
#include <direct.h>
#define SEPARATOR "\\"
static bool MakeFolder(const std::string& path) { return _mkdir(path.c_str()) == 0; }
static void RemoveFolder(const std::string& path) { _rmdir(path.c_str()); }
#else
#include <unistd.h>
#define SEPARATOR "/"
static bool MakeFolder(const std::string& path) { return mkdir(path.c_str(), 0700) == 0; }
static void RemoveFolder(const std::string& path) { rmdir(path.c_str()); }
#endif

// A new, empty folder of our own in the temporary folder.
static std::string NewFolder() {
  char folder[MAX_PATH], name[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  if (!GetTempFileNameA(folder, "qfe", 0, name)) return std::string();
  DeleteFileA(name);
  if (!MakeFolder(name)) return std::string();
  return name;
}

TEST_CASE("missing files and folders give the platform's errors") {
  std::string base = NewFolder();
  CHECK(!base.empty());
  if (base.empty()) return;
  std::string file = base + SEPARATOR "there.txt";
  std::string missing = base + SEPARATOR "missing.txt";
  std::string no_folder = base + SEPARATOR "none" SEPARATOR "missing.txt";
  std::string target = base + SEPARATOR "target.txt";
  FILE* f = std::fopen(file.c_str(), "wb");
  CHECK(f != nullptr);
  if (f) std::fclose(f);

  WIN32_FIND_DATAA found;
  std::string pattern = base + SEPARATOR "none" SEPARATOR "*";
  const char* m = missing.c_str();
  const char* n = no_folder.c_str();
  const char* t = target.c_str();
  const char* e = file.c_str();
  // Each call's error, taken as soon as it fails: the elements of a braced
  // list are made in their order.
  struct Outcome {
    bool failed;
    DWORD error;
  };
  auto run = [](bool failed) { return Outcome{failed, failed ? GetLastError() : 0}; };
  struct Case {
    const char* what;
    Outcome got;
    DWORD error;
  };
  const Case cases[] = {
      {"DeleteFileA, missing", run(!DeleteFileA(m)), ERROR_FILE_NOT_FOUND},
      {"DeleteFileA, no folder", run(!DeleteFileA(n)), ERROR_PATH_NOT_FOUND},
      {"DeleteFileA, NULL", run(!DeleteFileA(nullptr)), ERROR_PATH_NOT_FOUND},
      {"GetFileAttributesA, missing", run(GetFileAttributesA(m) == INVALID_FILE_ATTRIBUTES),
       ERROR_FILE_NOT_FOUND},
      {"GetFileAttributesA, no folder", run(GetFileAttributesA(n) == INVALID_FILE_ATTRIBUTES),
       ERROR_PATH_NOT_FOUND},
      {"GetFileAttributesA, NULL", run(GetFileAttributesA(nullptr) == INVALID_FILE_ATTRIBUTES),
       ERROR_PATH_NOT_FOUND},
      {"MoveFileExA, missing", run(!MoveFileExA(m, t, MOVEFILE_REPLACE_EXISTING)), ERROR_FILE_NOT_FOUND},
      {"MoveFileExA, no folder", run(!MoveFileExA(n, t, MOVEFILE_REPLACE_EXISTING)), ERROR_PATH_NOT_FOUND},
      {"MoveFileExA, to no folder", run(!MoveFileExA(e, n, MOVEFILE_REPLACE_EXISTING)), ERROR_PATH_NOT_FOUND},
      {"MoveFileExA, missing to no folder", run(!MoveFileExA(m, n, 0)), ERROR_FILE_NOT_FOUND},
      {"CopyFileA, missing", run(!CopyFileA(m, t, FALSE)), ERROR_FILE_NOT_FOUND},
      {"CopyFileA, no folder", run(!CopyFileA(n, t, FALSE)), ERROR_PATH_NOT_FOUND},
      {"CopyFileA, to no folder", run(!CopyFileA(e, n, FALSE)), ERROR_PATH_NOT_FOUND},
      {"FindFirstFileA, no folder", run(FindFirstFileA(pattern.c_str(), &found) == INVALID_HANDLE_VALUE),
       ERROR_PATH_NOT_FOUND},
      {"WritePrivateProfileStringA, no folder", run(!WritePrivateProfileStringA("A", "B", "C", n)),
       ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    CHECK_MSG(c.got.failed && c.got.error == c.error, "%s: %s, error %lu where %lu is the platform's",
              c.what, c.got.failed ? "failed" : "succeeded", (unsigned long)c.got.error,
              (unsigned long)c.error);
  }

  DeleteFileA(file.c_str());
  DeleteFileA(target.c_str());
  RemoveFolder(base);
}

CHECK_MAIN()
