// A stand-in for the platform's password library, for the host's tests: it
// answers VerifyScreenSavePwd from a script of answers and logs each call.
//
// QUIBEX_PASSWORD_ANSWERS: one letter per call: 'n' refuse, 'y' accept,
//   'k' refuse and post a key to the saver at once (fresh input within
//   200 ms of the check's end).
// QUIBEX_PASSWORD_LOG: a file that gets one line per call, with the screen
//   saver running flag as the system reports it during the check.
#include <windows.h>

#include <cstdio>

static int g_calls;

extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND window) {
  char answers[64] = {}, log_path[MAX_PATH] = {};
  GetEnvironmentVariableA("QUIBEX_PASSWORD_ANSWERS", answers, sizeof answers);
  GetEnvironmentVariableA("QUIBEX_PASSWORD_LOG", log_path, sizeof log_path);
  char answer = g_calls < (int)sizeof answers - 1 ? answers[g_calls] : 'y';
  ++g_calls;
  BOOL running = FALSE;
  SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
  if (FILE* log = std::fopen(log_path, "a")) {
    std::fprintf(log, "call %d answer %c running %d\n", g_calls, answer ? answer : 'y', running ? 1 : 0);
    std::fclose(log);
  }
  if (answer == 'k') PostMessageA(window, WM_KEYDOWN, 'A', 0);
  return answer == 'y' || answer == 0;
}
