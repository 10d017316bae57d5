// The top-level fault filter. On Linux a fault arrives as a signal; the
// filter is called for it as the platform calls it for an unhandled
// exception (without exception details). Whatever the filter answers, the
// signal then takes its default action, so the process ends as the fault
// would have ended it without us: by that signal, with a core file where
// the system keeps them. Everything on this path is safe inside a signal
// handler.
#include <windows.h>

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

static LPTOP_LEVEL_EXCEPTION_FILTER g_top_filter;
static volatile sig_atomic_t g_fault_signal;

static void OnFault(int signal_number) {
  g_fault_signal = signal_number;
  LPTOP_LEVEL_EXCEPTION_FILTER filter = g_top_filter;
  if (filter) filter(nullptr);
  signal(signal_number, SIG_DFL);
  // Blocked until the handler returns; a fault of the code itself comes
  // again at once anyway.
  raise(signal_number);
}

// A stack overflow faults with no stack left to run the handler on, so the
// handler runs on a stack of its own (the thread that set the filter's).
// It is static: the filter may be set when memory is short.
static void UseFaultStack() {
  static bool given;
  if (given) return;
  alignas(16) static char stack[64 * 1024];
  stack_t alternate = {};
  alternate.ss_sp = stack;
  alternate.ss_size = sizeof stack;
  given = sigaltstack(&alternate, nullptr) == 0;
}

LPTOP_LEVEL_EXCEPTION_FILTER WINAPI SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
  LPTOP_LEVEL_EXCEPTION_FILTER previous = g_top_filter;
  g_top_filter = filter;
  if (filter) UseFaultStack();
  struct sigaction action = {};
  action.sa_handler = filter ? OnFault : SIG_DFL;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_ONSTACK;
  // A fault signal blocked by the parent would bypass the handler: the
  // kernel ends the process at once, with no report.
  sigset_t unblock;
  sigemptyset(&unblock);
  const int faults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
  for (int f : faults) {
    sigaction(f, &action, nullptr);
    sigaddset(&unblock, f);
  }
  if (filter) sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  return previous;
}

static const char* FaultName(int signal_number) {
  switch (signal_number) {
    case SIGSEGV: return "a bad memory access (SIGSEGV)";
    case SIGBUS: return "a bad memory access (SIGBUS)";
    case SIGFPE: return "an arithmetic fault (SIGFPE)";
    case SIGILL: return "an illegal instruction (SIGILL)";
    default: return "an unhandled fault";
  }
}

// The platform's report: one line on standard error, written in one call.
LONG WINAPI UnhandledExceptionFilter(PEXCEPTION_POINTERS) {
  char line[160];
  size_t n = 0;
  auto add = [&](const char* text) {
    size_t length = strlen(text);
    if (length > sizeof line - 1 - n) length = sizeof line - 1 - n;
    memcpy(line + n, text, length);
    n += length;
  };
  add(program_invocation_short_name);
  add(": ended by ");
  add(FaultName(g_fault_signal));
  add("\n");
  const int saved = errno;
  if (write(STDERR_FILENO, line, n) < 0) {
    // Nowhere left to report to.
  }
  errno = saved;
  return EXCEPTION_EXECUTE_HANDLER;
}
