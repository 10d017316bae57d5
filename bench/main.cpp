// quibex_bench: for every case, the cost of one frame, and beside it
// "limit/CASE": the same frames' reads and writes done by memcpy and memset
// (traffic.h), timed in turns with the frames. Each repetition is one
// timed frame, so the median over the repetitions is the median frame.
//
//   QUIBEX_BENCH_FRAMES  frames timed per case (default 64)
//   QUIBEX_BENCH_SIZES   sizes, e.g. "1920x1080,3840x2160" (the default)
//   QUIBEX_BENCH_HANDOFF "R,W": descriptors of a process that takes turns
//                        with this one (quibex-render --handoff): before each
//                        turn a line is awaited on R, after it "go" goes to W
//
// Google Benchmark's own flags (--benchmark_filter, --benchmark_out) work as
// usual; --list-effect-cases prints the effect cases for timing elsewhere,
// and --profile CASE FRAMES draws that many frames of one case and nothing
// else, for a profiler.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <signal.h>
#include <unistd.h>

#include "cases.h"
#include "traffic.h"

namespace bench {
namespace {

int g_frames = 64;

// A frame and its limit are timed in turns: kSettle frames untimed and
// kTurn timed, then the same frames replayed, the first kSettle again
// untimed. On a shared machine the bandwidth a process gets moves from one
// second to the next; timed one after the other, a case's frames and its
// limit met different loads, and their ratio moved by half from run to
// run. After the other side's turn the caches hold its buffers, and a
// frame of whole surfaces took up to six frames to find its own there
// again: those frames are the settling ones.
constexpr int kSettle = 8, kTurn = 16;

// The other process of a comparison (the same frames under Wine) draws its
// turns between ours, so that both meet the same load: the two ends of its
// line, or -1 when there is none or it has gone.
struct Handoff {
  int from = -1, to = -1;
};

Handoff HandoffFromEnvironment() {
  Handoff h;
  const char* text = std::getenv("QUIBEX_BENCH_HANDOFF");
  if (!text || std::sscanf(text, "%d,%d", &h.from, &h.to) != 2) return Handoff{};
  // A partner that has exited must not end this process on the write.
  signal(SIGPIPE, SIG_IGN);
  return h;
}

// Byte by byte: what follows the line is the partner's, not ours.
void AwaitTurn(Handoff* h) {
  if (h->from < 0) return;
  char c = 0;
  while (read(h->from, &c, 1) == 1)
    if (c == '\n') return;
  h->from = -1;
}

void PassTurn(Handoff* h) {
  if (h->to >= 0 && write(h->to, "go\n", 3) != 3) h->to = -1;
}

// The frames drawn for `timed` timed ones.
int DrawnFrames(int timed) {
  const int turns = (timed + kTurn - 1) / kTurn;
  return timed + turns * kSettle;
}

// One case's figures: the seconds of each measured frame and of its
// replay, and each replayed frame's bytes and calls.
struct Measured {
  std::string name;
  bool ok = false;
  std::vector<double> frame, limit;
  std::vector<Traffic> traffic;
  std::vector<size_t> calls;
  size_t next_frame = 0, next_limit = 0;
};
std::unique_ptr<Measured> g_measured;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The frames the case draws, recorded from a fresh start.
bool Record(const Case& c, int frames, std::vector<FrameMoves>* moves) {
  RenderSetup setup;
  bool ready = BeginCase(c, &setup);
  if (ready) {
    HDC dcs[3] = {setup.state->snapshot_dc, setup.state->work_dc, setup.window_dc};
    moves->resize(frames);
    for (FrameMoves& frame : *moves) {
      frame.reserve(4096);
      StartRecording(dcs, 3, c.width, c.height, &frame);
      c.draw(&setup, c);
      StopRecording();
    }
  }
  EndRender(&setup);
  return ready;
}

// The timed frames' times go to `times`, the rest are drawn untimed.
template <class Draw>
void TimeTurn(int first, int count, Draw draw, std::vector<double>* times) {
  for (int i = first; i < first + kSettle + count; ++i) {
    auto start = std::chrono::steady_clock::now();
    draw(i);
    if (i >= first + kSettle) times->push_back(Seconds(start));
  }
}

void Measure(const Case& c, Measured* m) {
  std::vector<FrameMoves> moves;
  if (!Record(c, DrawnFrames(g_frames), &moves)) return;
  // One case's surfaces at a time: 4K surfaces are 33 MB each.
  ReplaySurfaces replay;
  MakeReplaySurfaces(c.width, c.height, &replay);
  RenderSetup setup;
  if (!BeginCase(c, &setup)) return EndRender(&setup);
  m->frame.reserve(g_frames), m->limit.reserve(g_frames);
  Handoff partner = HandoffFromEnvironment();
  for (int timed = 0, first = 0; timed < g_frames; timed += kTurn, first += kSettle + kTurn) {
    const int count = std::min(kTurn, g_frames - timed);
    AwaitTurn(&partner);
    TimeTurn(first, count, [&](int) { c.draw(&setup, c); }, &m->frame);
    // Each frame is replayed once, in order, as the frames themselves are
    // drawn: a frame that touches a few random places meets them as cold
    // as its own drawing did, not warmed by an earlier pass over the same
    // places.
    TimeTurn(first, count, [&](int i) { Replay(moves[i], &replay); }, &m->limit);
    for (int i = first + kSettle; i < first + kSettle + count; ++i)
      m->traffic.push_back(CountTraffic(moves[i])), m->calls.push_back(moves[i].size());
    PassTurn(&partner);
  }
  EndRender(&setup);
  m->ok = true;
}

Measured* MeasuredFor(const Case& c) {
  if (!g_measured || g_measured->name != c.name) {
    g_measured.reset();
    g_measured = std::make_unique<Measured>();
    g_measured->name = c.name;
    Measure(c, g_measured.get());
  }
  return g_measured.get();
}

// Google Benchmark reports the figures: each repetition of CASE is one
// measured frame, each of limit/CASE one replayed frame, so that their
// medians are the median frame and the median replay. Whichever of the
// two runs first measures both.
void RunFrame(benchmark::State& st, const Case& c) {
  Measured* m = MeasuredFor(c);
  if (!m->ok) return st.SkipWithError("cannot make the surfaces");
  const double s = m->frame[m->next_frame++ % m->frame.size()];
  for (auto _ : st) st.SetIterationTime(s);
}

void RunLimit(benchmark::State& st, const Case& c) {
  Measured* m = MeasuredFor(c);
  if (!m->ok) return st.SkipWithError("cannot make the surfaces");
  const size_t i = m->next_limit++ % m->limit.size();
  for (auto _ : st) st.SetIterationTime(m->limit[i]);
  st.counters["read_MB"] = m->traffic[i].read / 1e6;
  st.counters["written_MB"] = m->traffic[i].written / 1e6;
  st.counters["calls"] = (double)m->calls[i];
}

std::vector<std::pair<int, int>> Sizes() {
  const char* text = std::getenv("QUIBEX_BENCH_SIZES");
  std::string list = text ? text : "1920x1080,3840x2160";
  std::vector<std::pair<int, int>> sizes;
  size_t start = 0;
  while (start < list.size()) {
    size_t comma = list.find(',', start);
    std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    int w = 0, h = 0;
    if (std::sscanf(item.c_str(), "%dx%d", &w, &h) == 2 && w >= 128 && h >= 128) sizes.push_back({w, h});
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return sizes;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  // Frames are drawn in memory, never on a display the environment names.
  setenv("QUIBEX_BACKEND", "headless", 1);
  if (const char* f = std::getenv("QUIBEX_BENCH_FRAMES")) g_frames = std::max(1, std::atoi(f));
  static std::vector<Case> cases = AllCases(Sizes());
  if (argc > 1 && std::string(argv[1]) == "--list-effect-cases") {
    // For timing the same frames elsewhere: name, effect, dynamic, size,
    // warm-up frames, frames drawn after them, and the turns they come in
    // (settling frames, timed frames).
    for (const Case& c : cases)
      if (c.effect >= 0)
        std::printf("%s %d %d %dx%d %d %d %d %d\n", c.name.c_str(), c.effect, c.dynamic, c.width, c.height,
                    c.warm_up, DrawnFrames(g_frames), kSettle, kTurn);
    return 0;
  }
  if (argc > 3 && std::string(argv[1]) == "--profile") {
    for (const Case& c : cases) {
      if (c.name != argv[2]) continue;
      RenderSetup setup;
      bool ready = BeginCase(c, &setup);
      for (int i = 0, n = std::atoi(argv[3]); ready && i < n; ++i) c.draw(&setup, c);
      EndRender(&setup);
      return ready ? 0 : 1;
    }
    std::fprintf(stderr, "quibex_bench: no case %s\n", argv[2]);
    return 1;
  }
  for (const Case& c : cases) {
    auto each = [](benchmark::internal::Benchmark* b) {
      b->Iterations(1)->Repetitions(g_frames)->ReportAggregatesOnly(true)->UseManualTime()->Unit(
          benchmark::kMillisecond);
    };
    each(benchmark::RegisterBenchmark(c.name.c_str(), [&c](benchmark::State& st) { RunFrame(st, c); }));
    each(benchmark::RegisterBenchmark(("limit/" + c.name).c_str(),
                                      [&c](benchmark::State& st) { RunLimit(st, c); }));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_measured.reset();
  return 0;
}
