// Starting a Windows program from a test of the Windows tree (under Wine)
// and waiting for a window of it or for its end. Every wait is bounded,
// and the test's thread goes on dispatching its own messages meanwhile:
// the program may send to a window of the test's, such as a preview's
// parent, and would wait for the answer.
//
//   ProgramRun run = StartProgram(scr, "/s");
//   HWND w = WaitForWindowOf(run, nullptr, 15000, [](HWND w) { return ...; });
//   int code = WaitForExit(run, 10000);   // 1000: ended by the test
#pragma once
#include <windows.h>

#include <cstdio>

struct ProgramRun {
  PROCESS_INFORMATION process;
  bool started;
};

// Runs `program` with the command line "\"program\" arguments".
inline ProgramRun StartProgram(const char* program, const char* arguments) {
  char line[512];
  std::snprintf(line, sizeof line, "\"%s\" %s", program, arguments);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  ProgramRun run = {};
  run.started = CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                               &run.process) != 0;
  return run;
}

// Dispatches the thread's messages for `ms` milliseconds.
inline void PumpMessagesFor(DWORD ms) {
  DWORD end = GetTickCount() + ms;
  while ((LONG)(end - GetTickCount()) > 0) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

template <class Match>
struct WindowSearch {
  DWORD process_id;  // 0: any process's
  Match* match;
  HWND found;
};

template <class Match>
BOOL CALLBACK VisitWindowOf(HWND window, LPARAM param) {
  WindowSearch<Match>* search = (WindowSearch<Match>*)param;
  if (search->process_id) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != search->process_id) return TRUE;
  }
  if (!(*search->match)(window)) return TRUE;
  search->found = window;
  return FALSE;
}

// The first window for which match(window) holds: among the program's
// top-level windows, or among the children of `parent` when one is given.
// Null when the program ends or `ms` pass first.
template <class Match>
HWND WaitForWindowOf(const ProgramRun& run, HWND parent, DWORD ms, Match match) {
  WindowSearch<Match> search = {parent ? 0 : run.process.dwProcessId, &match, nullptr};
  DWORD end = GetTickCount() + ms;
  while ((LONG)(end - GetTickCount()) > 0) {
    if (parent)
      EnumChildWindows(parent, VisitWindowOf<Match>, (LPARAM)&search);
    else
      EnumWindows(VisitWindowOf<Match>, (LPARAM)&search);
    if (search.found) break;
    if (WaitForSingleObject(run.process.hProcess, 0) == WAIT_OBJECT_0) break;
    PumpMessagesFor(50);
  }
  return search.found;
}

// The program's exit code. A program still running after `ms` is ended,
// and 1000, which no program here returns, stands for that.
inline int WaitForExit(const ProgramRun& run, DWORD ms) {
  int code = 1000;
  DWORD end = GetTickCount() + ms;
  while (WaitForSingleObject(run.process.hProcess, 0) != WAIT_OBJECT_0 &&
         (LONG)(end - GetTickCount()) > 0)
    PumpMessagesFor(50);
  DWORD exit_code = 0;
  if (WaitForSingleObject(run.process.hProcess, 0) == WAIT_OBJECT_0 &&
      GetExitCodeProcess(run.process.hProcess, &exit_code))
    code = (int)exit_code;
  else {
    TerminateProcess(run.process.hProcess, 1000);
    WaitForSingleObject(run.process.hProcess, 5000);
  }
  CloseHandle(run.process.hProcess);
  CloseHandle(run.process.hThread);
  return code;
}
