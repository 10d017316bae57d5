// Mounts that never answer: a probe that does not come back is left behind
// on its thread, later probes of the same mount fail at once, and the
// saver's drive walk over real FUSE mounts whose daemon never reads its
// device ends in about a second, with those drives not ready.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "saver/snapshot.h"
#include "winapi/src/kernel/sysinfo_linux.h"

namespace {

using Clock = std::chrono::steady_clock;

// A probe that waits until the test opens the gate.
struct Gate {
  std::mutex lock;
  std::condition_variable opened;
  bool open = false;
  std::atomic<bool> sigterm_blocked{false};
};

TEST(MountProbe, AProbeThatDoesNotAnswerIsLeftBehindAndItsMountFailsAtOnce) {
  auto gate = std::make_shared<Gate>();
  auto blocked = [gate](winapi::MountAnswer* a) {
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    gate->sigterm_blocked = sigismember(&mask, SIGTERM) == 1;
    std::unique_lock<std::mutex> hold(gate->lock);
    gate->opened.wait(hold, [&] { return gate->open; });
    a->ok = true;
  };
  std::atomic<int> asked{0};
  auto answering = [&asked](winapi::MountAnswer* a) {
    ++asked;
    a->ok = true;
  };

  winapi::MountAnswer answer;
  const auto start = Clock::now();
  EXPECT_EQ(winapi::AnswerWithin("/mnt/gone", 100, blocked, &answer), winapi::kProbeTimedOut);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << "the wait has no end";
  EXPECT_TRUE(gate->sigterm_blocked) << "the probe's thread could take the process's signals";

  // While the first probe is out, the mount is not asked again.
  EXPECT_EQ(winapi::AnswerWithin("/mnt/gone", 5000, answering, &answer), winapi::kProbeStillOut);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(winapi::AnswerWithin("/mnt/here", 5000, answering, &answer), winapi::kProbeAnswered);
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(asked, 1);

  // Once the probe is back, the mount is asked as any other.
  {
    std::lock_guard<std::mutex> hold(gate->lock);
    gate->open = true;
  }
  gate->opened.notify_all();
  bool back = false;
  for (int i = 0; i < 250 && !back; ++i) {
    back = winapi::AnswerWithin("/mnt/gone", 5000, answering, &answer) == winapi::kProbeAnswered;
    if (!back) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(back);
  EXPECT_EQ(asked, 2);
}

// In a child with a mount namespace of its own: FUSE filesystems mounted
// on fresh folders from a /dev/fuse that no one ever reads, so that every
// request to them waits for good. The child walks the drives and reports.
enum ChildResult { kWalkedInTime = 0, kWalkTooSlow = 1, kNoDeadDrive = 2, kCannotMount = 77 };
const int kDeadMounts = 8;

std::string MountPoint(const std::string& base, int i) { return base + "/" + std::to_string(i); }

int WalkWithDeadMounts(const std::string& base) {
  if (unshare(CLONE_NEWNS) != 0) return kCannotMount;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kCannotMount;
  for (int i = 0; i < kDeadMounts; ++i) {
    const std::string folder = MountPoint(base, i);
    if (mkdir(folder.c_str(), 0700) != 0) return kCannotMount;
    const int device = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (device < 0) return kCannotMount;
    const std::string options =
        "fd=" + std::to_string(device) + ",rootmode=40000,user_id=0,group_id=0";
    if (mount("gone:/", folder.c_str(), "fuse.sshfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
      return kCannotMount;
  }

  DriveInfo drives[32] = {};
  const auto start = Clock::now();
  WalkDrives(kPlatformDriveQueries, drives);
  const auto took = Clock::now() - start;
  // The waits that run out share about a second, however many mounts are
  // dead (eight full waits would take 2.4 s).
  if (took > std::chrono::milliseconds(2000)) return kWalkTooSlow;
  int dead = 0;
  for (const DriveInfo& d : drives)
    dead += d.drive_type == DRIVE_REMOTE && d.volume_name[0] == 0 && d.total_bytes == 0;
  return dead == kDeadMounts ? kWalkedInTime : kNoDeadDrive;
}

TEST(MountProbe, TheDriveWalkOverFuseMountsThatNeverAnswerEndsInTime) {
  if (access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/fuse to mount from";
  // The mount points live in one folder of the parent's, which removes
  // them once the child's mounts have gone with its namespace.
  char base[] = "/tmp/quibex-dead-mount-XXXXXX";
  ASSERT_NE(mkdtemp(base), nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(WalkWithDeadMounts(base));
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 1000 && !ended; ++i) {
    ended = waitpid(child, &status, WNOHANG) == child;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!ended) {
    // A thread stuck on the mount still dies with the process.
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  for (int i = 0; i < kDeadMounts; ++i) rmdir(MountPoint(base, i).c_str());
  rmdir(base);
  if (!ended) FAIL() << "the drive walk was still waiting on the dead mount after 10 s";
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) == kCannotMount)
    GTEST_SKIP() << "cannot mount FUSE in a private mount namespace here (needs root)";
  EXPECT_NE(WEXITSTATUS(status), kWalkTooSlow) << "the walk took more than 2 s";
  EXPECT_NE(WEXITSTATUS(status), kNoDeadDrive)
      << "not every dead mount is a remote drive that is not ready";
  EXPECT_EQ(WEXITSTATUS(status), kWalkedInTime);
}

}  // namespace
