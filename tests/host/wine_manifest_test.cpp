// The .scr's manifest as the platform reads it (Windows build, under Wine):
// an activation context made from the program's RT_MANIFEST 1, asked what
// the loader asks of it; and a probe, a copy of this program that starts
// with those same bytes as its manifest, on a system that says it is
// Windows 10 (where a program without the declarations is told 6.2), tells
// the version it was given. Wine 8.0 makes every process per-monitor aware,
// manifest or not, so the DPI settings are checked as the platform's
// documentation says the system reads them.
//
//   wine_manifest_test PATH\quibex.scr
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "common/check.h"

namespace {

const char* g_scr = "quibex.scr";

struct Context {
  HANDLE handle = INVALID_HANDLE_VALUE;
  Context() {
    wchar_t path[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, g_scr, -1, path, MAX_PATH);
    ACTCTXW request = {};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path;
    request.lpResourceName = MAKEINTRESOURCEW(1);
    handle = CreateActCtxW(&request);
  }
  ~Context() {
    if (handle != INVALID_HANDLE_VALUE) ReleaseActCtx(handle);
  }
};

// A setting of the manifest's windowsSettings, lower-cased; "" when absent.
std::wstring Setting(HANDLE context, const wchar_t* space, const wchar_t* name) {
  wchar_t value[128] = {};
  SIZE_T written = 0;
  if (!QueryActCtxSettingsW(0, context, space, name, value, 128, &written)) return L"";
  for (wchar_t* c = value; *c; ++c) *c = (wchar_t)towlower(*c);
  return value;
}

// What the system takes from a dpiAwareness list: its first value that it
// knows, spaces around the commas ignored.
std::wstring FirstKnownAwareness(const std::wstring& list) {
  const wchar_t* known[] = {L"permonitorv2", L"permonitor", L"system", L"unaware"};
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(L',', start);
    if (comma == std::wstring::npos) comma = list.size();
    std::wstring value = list.substr(start, comma - start);
    while (!value.empty() && value.front() == L' ') value.erase(0, 1);
    while (!value.empty() && value.back() == L' ') value.pop_back();
    for (const wchar_t* k : known)
      if (value == k) return value;
    start = comma + 1;
  }
  return L"";
}

const wchar_t kSettings2005[] = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
const wchar_t kSettings2016[] = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";

}  // namespace

TEST_CASE("the manifest declares every Windows from Vista to 10/11") {
  Context context;
  CHECK_MSG(context.handle != INVALID_HANDLE_VALUE, "no manifest: error %lu",
            (unsigned long)GetLastError());
  if (context.handle == INVALID_HANDLE_VALUE) return;

  // The list is searched for each identifier, whatever the element's size
  // in this version of the platform.
  unsigned char list[1024] = {};
  SIZE_T written = 0;
  CHECK(QueryActCtxW(0, context.handle, nullptr, CompatibilityInformationInActivationContext, list,
                     sizeof list, &written));
  struct System {
    const char* name;
    GUID id;
  } systems[] = {
      {"Vista", {0xe2011457, 0x1546, 0x43c5, {0xa5, 0xfe, 0x00, 0x8d, 0xee, 0xe3, 0xd3, 0xf0}}},
      {"7", {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}}},
      {"8", {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}}},
      {"8.1", {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}}},
      {"10/11", {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}}},
  };
  for (const System& system : systems) {
    bool found = false;
    for (SIZE_T at = 0; !found && at + sizeof(GUID) <= written; ++at)
      found = std::memcmp(list + at, &system.id, sizeof(GUID)) == 0;
    CHECK_MSG(found, "Windows %s is not declared", system.name);
  }
}

TEST_CASE("the manifest asks for per-monitor v2 DPI awareness, system-aware before it") {
  Context context;
  CHECK(context.handle != INVALID_HANDLE_VALUE);
  if (context.handle == INVALID_HANDLE_VALUE) return;
  std::wstring awareness = Setting(context.handle, kSettings2016, L"dpiAwareness");
  CHECK_MSG(FirstKnownAwareness(awareness) == L"permonitorv2", "dpiAwareness [%ls]",
            awareness.c_str());
  // Where per monitor v2 is not known (Windows 10 1607): system-aware.
  size_t v2 = awareness.find(L"permonitorv2");
  std::wstring after = v2 == std::wstring::npos ? L"" : awareness.substr(v2 + 12);
  CHECK_MSG(FirstKnownAwareness(after) == L"system", "dpiAwareness [%ls]", awareness.c_str());
  // Before dpiAwareness (Vista to 10 1511): "true" is system-aware.
  std::wstring aware = Setting(context.handle, kSettings2005, L"dpiAware");
  CHECK_MSG(aware == L"true", "dpiAware [%ls]", aware.c_str());
}

TEST_CASE("the manifest requests no execution level, so the settings file is virtualised") {
  Context context;
  CHECK(context.handle != INVALID_HANDLE_VALUE);
  if (context.handle == INVALID_HANDLE_VALUE) return;
  ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION level = {};
  SIZE_T written = 0;
  CHECK(QueryActCtxW(0, context.handle, nullptr, RunlevelInformationInActivationContext, &level,
                     sizeof level, &written));
  CHECK_MSG(level.RunLevel == ACTCTX_RUN_LEVEL_UNSPECIFIED, "run level %d", (int)level.RunLevel);
}

namespace {

enum ProbeFault { kVersionToldWrong = 1, kNoTruth = 2 };

// In the probe: what the system gave this process.
int ProbeFaults() {
  int faults = 0;
  typedef LONG(WINAPI * RtlGetVersionFn)(OSVERSIONINFOW*);
  RtlGetVersionFn true_version =
      (RtlGetVersionFn)(void*)GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlGetVersion");
  OSVERSIONINFOW truth = {};
  truth.dwOSVersionInfoSize = sizeof truth;
  if (!true_version || true_version(&truth) != 0 || truth.dwMajorVersion != 10) faults |= kNoTruth;
  OSVERSIONINFOA told = {};
  told.dwOSVersionInfoSize = sizeof told;
  GetVersionExA(&told);
  if (told.dwMajorVersion != truth.dwMajorVersion ||
      told.dwMinorVersion != truth.dwMinorVersion || told.dwBuildNumber != truth.dwBuildNumber)
    faults |= kVersionToldWrong;
  return faults;
}

std::string Folder(const std::string& path) { return path.substr(0, path.find_last_of('\\') + 1); }

bool WriteFileBytes(const std::string& path, const void* bytes, DWORD size) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes, size, &written, nullptr) && written == size;
  CloseHandle(file);
  return ok;
}

// Runs the probe: this program under another name, the .scr's manifest
// beside it (or none), taken by Wine for Windows 10 (a program's version is
// read from its AppDefaults key as it starts). Its exit code holds its
// faults, or -1.
int RunProbe(bool with_manifest) {
  HMODULE scr = LoadLibraryExA(g_scr, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HRSRC found = scr ? FindResourceA(scr, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)) : nullptr;
  HGLOBAL loaded = found ? LoadResource(scr, found) : nullptr;
  if (!loaded) return -1;
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string probe = Folder(self) + "manifest_probe.exe";
  DeleteFileA((probe + ".manifest").c_str());
  bool ready = CopyFileA(self, probe.c_str(), FALSE) &&
               (!with_manifest || WriteFileBytes(probe + ".manifest", LockResource(loaded),
                                                 SizeofResource(scr, found)));
  FreeLibrary(scr);
  if (!ready) return -1;
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\manifest_probe.exe", 0,
                      nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
    RegSetValueExA(key, "Version", 0, REG_SZ, (const BYTE*)"win10", 6);
    RegCloseKey(key);
  }
  std::string line = "\"" + probe + "\" --probe";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(probe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return -1;
  WaitForSingleObject(process.hProcess, 30000);
  DWORD code = (DWORD)-1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  DeleteFileA(probe.c_str());
  DeleteFileA((probe + ".manifest").c_str());
  return (int)code;
}

}  // namespace

TEST_CASE("a program started with the manifest is told the true version") {
  // Without the manifest the probe must be told 6.2, or the run with it
  // would prove nothing.
  int bare = RunProbe(false);
  CHECK_MSG(bare == kVersionToldWrong, "without the manifest: faults %d", bare);
  int faults = RunProbe(true);
  CHECK_MSG(faults != -1, "the probe could not be made or run");
  if (faults == -1) return;
  CHECK_MSG(!(faults & kNoTruth), "the probe's system is not Windows 10");
  CHECK_MSG(!(faults & kVersionToldWrong), "GetVersionExA does not tell the true version");
}

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--probe") == 0) return ProbeFaults();
  if (argc > 1) g_scr = argv[1];
  return check::run(argc > 2 ? argc - 1 : 1, argv + (argc > 2 ? 1 : 0));
}
