// The top-level fault filter. On Linux a fault arrives as a signal; the
// filter is called for it as the platform calls it for an unhandled
// exception (without exception details).
#include <windows.h>

#include <csignal>

static LPTOP_LEVEL_EXCEPTION_FILTER g_top_filter;

static void OnFault(int signal_number) {
  LPTOP_LEVEL_EXCEPTION_FILTER filter = g_top_filter;
  if (filter) filter(nullptr);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

LPTOP_LEVEL_EXCEPTION_FILTER WINAPI SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
  LPTOP_LEVEL_EXCEPTION_FILTER previous = g_top_filter;
  g_top_filter = filter;
  const int faults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
  for (int f : faults) std::signal(f, filter ? OnFault : SIG_DFL);
  return previous;
}
