// quibex_bench: for every case, the cost of one frame, and beside it
// "limit/CASE": the same frames' reads and writes done by memcpy and memset
// (traffic.h). Each repetition is one frame, so the median over the
// repetitions is the median frame.
//
//   QUIBEX_BENCH_FRAMES  frames measured per case (default 64)
//   QUIBEX_BENCH_SIZES   sizes, e.g. "1920x1080,3840x2160" (the default)
//
// Google Benchmark's own flags (--benchmark_filter, --benchmark_out) work as
// usual; --list-effect-cases prints the effect cases for timing elsewhere,
// and --profile CASE FRAMES draws that many frames of one case and nothing
// else, for a profiler.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "cases.h"
#include "traffic.h"

namespace bench {
namespace {

int g_frames = 64;

// One case's surfaces at a time: 4K surfaces are 33 MB each.
struct Running {
  std::string name;
  RenderSetup setup;
  bool ready = false;
  std::vector<FrameMoves> moves;  // the limit's frames
  ReplaySurfaces replay;
  size_t next = 0;
  ~Running() { EndRender(&setup); }
};
std::unique_ptr<Running> g_running;

Running* Start(const std::string& name) {
  if (g_running && g_running->name == name) return g_running.get();
  g_running.reset();
  g_running = std::make_unique<Running>();
  g_running->name = name;
  return g_running.get();
}

void RunFrame(benchmark::State& st, const Case& c) {
  Running* r = Start(c.name);
  if (!r->ready && !(r->ready = BeginCase(c, &r->setup))) {
    st.SkipWithError("cannot make the surfaces");
    return;
  }
  for (auto _ : st) c.draw(&r->setup, c);
}

// The frames the case measures, recorded from a fresh start, then replayed.
void RunLimit(benchmark::State& st, const Case& c) {
  Running* r = Start("limit/" + c.name);
  if (!r->ready) {
    RenderSetup setup;
    if (!BeginCase(c, &setup)) {
      EndRender(&setup);
      st.SkipWithError("cannot make the surfaces");
      return;
    }
    HDC dcs[3] = {setup.state->snapshot_dc, setup.state->work_dc, setup.window_dc};
    r->moves.resize(g_frames);
    for (FrameMoves& frame : r->moves) {
      frame.reserve(4096);
      StartRecording(dcs, 3, c.width, c.height, &frame);
      c.draw(&setup, c);
      StopRecording();
    }
    EndRender(&setup);
    // Each frame is replayed once, in order, as the frames themselves are
    // drawn: a frame that touches a few random places meets them as cold
    // as its own drawing did, not warmed by an earlier pass over the same
    // places.
    MakeReplaySurfaces(c.width, c.height, &r->replay);
    r->ready = true;
  }
  const FrameMoves& frame = r->moves[r->next++ % r->moves.size()];
  for (auto _ : st) Replay(frame, &r->replay);
  Traffic t = CountTraffic(frame);
  st.counters["read_MB"] = t.read / 1e6;
  st.counters["written_MB"] = t.written / 1e6;
  st.counters["calls"] = (double)frame.size();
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
  if (const char* f = std::getenv("QUIBEX_BENCH_FRAMES")) g_frames = std::max(1, std::atoi(f));
  static std::vector<Case> cases = AllCases(Sizes());
  if (argc > 1 && std::string(argv[1]) == "--list-effect-cases") {
    // For timing the same frames elsewhere: name, effect, dynamic, size,
    // warm-up frames, measured frames.
    for (const Case& c : cases)
      if (c.effect >= 0)
        std::printf("%s %d %d %dx%d %d %d\n", c.name.c_str(), c.effect, c.dynamic, c.width, c.height,
                    c.warm_up, g_frames);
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
      b->Iterations(1)->Repetitions(g_frames)->ReportAggregatesOnly(true)->UseRealTime()->Unit(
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
  g_running.reset();
  return 0;
}
