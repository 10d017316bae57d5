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

bool AnswerWithin(const std::string& key, int wait_ms, std::function<void(MountAnswer*)> probe,
                  MountAnswer* answer) {
  Registry& r = TheRegistry();
  std::unique_lock<std::mutex> hold(r.lock);
  if (r.out.count(key)) return false;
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
    return false;
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  r.answered.wait_until(hold, deadline, [&] { return job->done; });
  if (!job->done) return false;
  *answer = job->answer;
  return true;
}

bool StatMountPoint(const std::string& path, struct stat* st, bool* answered) {
  MountAnswer answer;
  *answered = AnswerWithin(path, kMountProbeWaitMs, [path](MountAnswer* a) {
    a->ok = stat(path.c_str(), &a->st) == 0;
  }, &answer);
  if (answer.ok) *st = answer.st;
  return answer.ok;
}

bool StatvfsMountPoint(const std::string& path, struct statvfs* vfs) {
  MountAnswer answer;
  AnswerWithin(path, kMountProbeWaitMs, [path](MountAnswer* a) {
    a->ok = statvfs(path.c_str(), &a->vfs) == 0;
  }, &answer);
  if (answer.ok) *vfs = answer.vfs;
  return answer.ok;
}

}  // namespace winapi
