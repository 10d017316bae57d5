// A small test harness that builds against both the real Windows API and
// winapi/, so that one table of cases can be run on each.
//
//   CHECK(cond) / CHECK_EQ(a, b) record a failure with the file and line and
//   go on; CHECK_MSG(cond, fmt, ...) adds a formatted explanation.
//   TEST_CASE(name) { ... } registers a case; check_main() runs them all and
//   prints "N passed, N failed", returning non-zero on any failure.
#pragma once
#include <cstdio>
#include <cstdarg>
#include <cstring>

namespace check {

struct Case {
  const char* name;
  void (*fn)();
  Case* next;
};

inline Case*& registry() {
  static Case* head = nullptr;
  return head;
}
inline int& failures_in_case() {
  static int n = 0;
  return n;
}

struct Register {
  Register(Case* c) {
    Case** tail = &registry();
    while (*tail) tail = &(*tail)->next;
    *tail = c;
  }
};

inline void fail(const char* file, int line, const char* fmt, ...) {
  ++failures_in_case();
  std::fprintf(stdout, "  %s:%d: ", file, line);
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(stdout, fmt, ap);
  va_end(ap);
  std::fprintf(stdout, "\n");
}

// Runs every case, or only those whose names contain argv[1].
inline int run(int argc, char** argv) {
  int passed = 0, failed = 0;
  for (Case* c = registry(); c; c = c->next) {
    if (argc > 1 && !std::strstr(c->name, argv[1])) continue;
    failures_in_case() = 0;
    c->fn();
    if (failures_in_case()) {
      std::fprintf(stdout, "FAIL %s\n", c->name);
      ++failed;
    } else {
      std::fprintf(stdout, "ok   %s\n", c->name);
      ++passed;
    }
  }
  std::fprintf(stdout, "%d passed, %d failed\n", passed, failed);
  std::fflush(stdout);
  return failed ? 1 : 0;
}

}  // namespace check

#define CHECK_CAT2(a, b) a##b
#define CHECK_CAT(a, b) CHECK_CAT2(a, b)
#define TEST_CASE(name)                                                    \
  static void CHECK_CAT(test_fn_, __LINE__)();                             \
  static check::Case CHECK_CAT(test_case_, __LINE__) = {                   \
      name, CHECK_CAT(test_fn_, __LINE__), nullptr};                       \
  static check::Register CHECK_CAT(test_reg_, __LINE__)(                   \
      &CHECK_CAT(test_case_, __LINE__));                                   \
  static void CHECK_CAT(test_fn_, __LINE__)()

#define CHECK(cond) \
  do { if (!(cond)) check::fail(__FILE__, __LINE__, "CHECK(%s)", #cond); } while (0)
#define CHECK_MSG(cond, ...) \
  do { if (!(cond)) check::fail(__FILE__, __LINE__, __VA_ARGS__); } while (0)
#define CHECK_EQ(a, b)                                                        \
  do {                                                                        \
    long long check_a_ = (long long)(a), check_b_ = (long long)(b);           \
    if (check_a_ != check_b_)                                                 \
      check::fail(__FILE__, __LINE__, "%s == %s: %lld vs %lld (0x%llx vs 0x%llx)", \
                  #a, #b, check_a_, check_b_, check_a_, check_b_);            \
  } while (0)

#define CHECK_MAIN() \
  int main(int argc, char** argv) { return check::run(argc, argv); }
