// Probes of mount points with a deadline. A network or user-space
// filesystem whose server has gone (an sshfs after a suspend, a FUSE daemon
// that hangs) keeps any thread that touches it in the kernel, and no signal
// but a fatal one brings it back. Each probe therefore runs on a thread of
// its own, which the caller waits for only so long; a thread that does not
// come back stays where it is, holds nothing the caller needs, and ends
// with the process. While a probe of a mount point is still out, later
// probes of the same point fail at once, so a dead mount costs one wait
// however often it is asked about, and never more than one thread.
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "kernel/sysinfo_linux.h"

namespace winapi {
namespace {

struct Job {
  MountAnswer answer;
  bool done = false;
};

// Never destroyed: a probe thread may come back after everything else has
// been torn down.
struct Registry {
  std::mutex lock;
  std::condition_variable answered;
  std::map<std::string, std::shared_ptr<Job>> out;  // probes not back yet
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

ProbeOutcome AnswerWithin(const std::string& key, int wait_ms,
                          std::function<void(MountAnswer*)> probe, MountAnswer* answer) {
  Registry& r = TheRegistry();
  std::unique_lock<std::mutex> hold(r.lock);
  if (r.out.count(key)) return kProbeStillOut;
  auto job = std::make_shared<Job>();
  r.out[key] = job;

  // The thread takes no signal: one meant for the process must find a
  // thread that can run its handler, not one stuck in the kernel.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  bool started = true;
  try {
    std::thread([key, job, probe] {
      MountAnswer result;
      probe(&result);
      Registry& r = TheRegistry();
      std::lock_guard<std::mutex> hold(r.lock);
      job->answer = result;
      job->done = true;
      r.out.erase(key);
      r.answered.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    started = false;
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (!started) {
    r.out.erase(key);
    return kProbeTimedOut;
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  r.answered.wait_until(hold, deadline, [&] { return job->done; });
  if (!job->done) return kProbeTimedOut;
  *answer = job->answer;
  return kProbeAnswered;
}

namespace {

struct Budget {
  std::mutex lock;
  bool counting = false;
  std::chrono::steady_clock::time_point since;
  int spent_ms = 0;
};

Budget& TheBudget() {
  static Budget* budget = new Budget;
  return *budget;
}

int NextWaitMs() {
  Budget& b = TheBudget();
  std::lock_guard<std::mutex> hold(b.lock);
  if (b.counting && std::chrono::steady_clock::now() - b.since > std::chrono::seconds(10)) {
    b.counting = false;
    b.spent_ms = 0;
  }
  const int left = kMountProbeBudgetMs - b.spent_ms;
  return left < kMountProbeLeastWaitMs ? kMountProbeLeastWaitMs
                                        : left > kMountProbeWaitMs ? kMountProbeWaitMs : left;
}

void Spend(int wait_ms) {
  Budget& b = TheBudget();
  std::lock_guard<std::mutex> hold(b.lock);
  if (!b.counting) {
    b.counting = true;
    b.since = std::chrono::steady_clock::now();
  }
  b.spent_ms += wait_ms;
}

// A probe of a mount point with the wait the budget leaves.
ProbeOutcome ProbeMountPoint(const std::string& path, std::function<void(MountAnswer*)> probe,
                             MountAnswer* answer) {
  const int wait_ms = NextWaitMs();
  const ProbeOutcome outcome = AnswerWithin(path, wait_ms, probe, answer);
  if (outcome == kProbeTimedOut) Spend(wait_ms);
  return outcome;
}

}  // namespace

bool StatMountPoint(const std::string& path, struct stat* st, bool* answered) {
  MountAnswer answer;
  *answered = ProbeMountPoint(path, [path](MountAnswer* a) {
    a->ok = stat(path.c_str(), &a->st) == 0;
  }, &answer) == kProbeAnswered;
  if (answer.ok) *st = answer.st;
  return answer.ok;
}

bool StatvfsMountPoint(const std::string& path, struct statvfs* vfs) {
  MountAnswer answer;
  ProbeMountPoint(path, [path](MountAnswer* a) {
    a->ok = statvfs(path.c_str(), &a->vfs) == 0;
  }, &answer);
  if (answer.ok) *vfs = answer.vfs;
  return answer.ok;
}

}  // namespace winapi
