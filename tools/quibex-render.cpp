// quibex-render: draws the saver's frames without a window, one DrawFrame
// per frame on a memory surface that stands for the window, and writes
// each frame as a BMP, as a line with its hash, or into an animation.
// The same source builds natively and for Windows, so that both builds'
// frames can be compared.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "render/image.h"
#include "render/render_setup.h"
#include "render/snapshot_file.h"
#include "saver/saver.h"
#ifndef _WIN32
#include "render/animation.h"
#endif

namespace {

// The literals join across the #ifndef blocks, so the help names --animation and PNG only in the
// build that handles them.
const char kUsage[] =
    "usage: quibex-render [flags]\n"
    "  --desktop FILE       the captured desktop: BMP"
#ifndef _WIN32
    " or PNG"
#endif
    "; default: the built-in desktop\n"
    "  --size WxH           the drawing area; default the desktop's size (1024x768 built-in)\n"
    "  --effect ID          a playlist of one entry\n"
    "  --playlist A,B,...   the playlist, effect ids in playing order (at most 256)\n"
    "  --frames N           frames to draw (default 1)\n"
    "  --switch-every K     the switch to the next entry after every K frames (default never)\n"
    "  --seed S             the random source's seed (default 0)\n"
    "  --dynamic D          the effects' intensity (default 0)\n"
    "  --preview            as the preview window: shrunk screen in the capture, names shown\n"
    "  --out DIR            write DIR/frame-0000.bmp, DIR/frame-0001.bmp, ... (24-bit)\n"
    "  --out-from F         write BMPs only from frame F on (default 0)\n"
    "  --hashes             print \"N HASH\" per frame: the 64-bit FNV-1a of its RGB bytes\n"
#ifndef _WIN32
    "  --animation FILE     an animated WebP of the frames\n"
#endif
    "  --frame-ms MS        each animation frame's duration (default 50)\n"
    "  --write-desktop FILE write the desktop picture the frames start from as a BMP\n"
    "  --snapshot FILE      the system snapshot from a file (see render/snapshot_file.cpp)\n"
    "  --time               time each frame from --out-from on (the earlier ones warm up)\n"
    "                       and print \"time MEDIAN_MS FRAMES\": the median frame's cost\n"
    "  --time-turns S,T     with --time, the frames from --out-from on come in turns of\n"
    "                       S untimed frames and then T timed ones (as make bench times them)\n"
    "  --handoff            with --time-turns, print \"ready\" before each turn and wait for\n"
    "                       a line on standard input: turns taken with another process\n"
    "Without --snapshot the system snapshot is zero but for the screen size; with it,\n"
    "the screen size is still the drawing area.\n";

// The defaults here are what a run without flags uses. The pointers refer to argv's strings, which
// last as long as main, so nothing is copied or freed.
struct Options {
  const char* desktop = nullptr;
  // Zero means --size was not given. ParseSize refuses anything below 1, so main can use it as the
  // mark for taking the desktop's size.
  int width = 0, height = 0;
  // Only the first playlist_count entries are set; the rest are uninitialized.
  int playlist[256];
  int playlist_count = 0;
  bool playlist_given = false;
  int frames = 1;
  int switch_every = 0;
  uint32_t seed = 0;
  int dynamic = 0;
  int preview = 0;
  const char* out = nullptr;
  int out_from = 0;
  bool hashes = false;
  // Stays null on Windows, where --animation is not parsed.
  const char* animation = nullptr;
  int frame_ms = 50;
  const char* write_desktop = nullptr;
  const char* snapshot = nullptr;
  bool time = false;
  int settle = 0, timed = 1;  // --time-turns
  bool handoff = false;
};

// The whole text must be one decimal number within low to high, so "12x" and "" are refused.
// strtoll stops at its own limits on overflow, and those lie outside every range passed here, so
// such a number fails too. `value` is written only on success.
bool ParseInt(const char* text, long long low, long long high, long long* value) {
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  if (end == text || *end || v < low || v > high) return false;
  *value = v;
  return true;
}

bool ParseSize(const char* text, int* width, int* height) {
  int w = 0, h = 0;
  char tail;
  // The extra %c catches anything after the height: "640x480" converts two items, "640x480p"
  // three, and only two is accepted.
  if (std::sscanf(text, "%dx%d%c", &w, &h, &tail) != 2) return false;
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  *width = w;
  *height = h;
  return true;
}

bool ParsePlaylist(const char* text, Options* o) {
  // Starting from zero lets a later --playlist replace an earlier --playlist or --effect instead
  // of adding to it.
  o->playlist_count = 0;
  o->playlist_given = true;
  std::string list = text;
  size_t start = 0;
  // The <= lets an empty last item be looked at: for "3," start becomes 2, the list's size, the
  // item is "" and ParseInt refuses it. With < the stray comma would pass.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string item = list.substr(start, comma == std::string::npos ? std::string::npos
                                                                     : comma - start);
    long long id;
    // The count is tested before the store, so a 257th id is refused and never written past the
    // array.
    if (o->playlist_count == 256 || !ParseInt(item.c_str(), INT32_MIN, INT32_MAX, &id))
      return false;
    o->playlist[o->playlist_count++] = (int)id;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

// The flags that need an argument after them. ParseOptions relies on this list to catch a missing
// one, so a new flag with a value must be added here as well as to its chain; otherwise, as the
// last argument, it would reach its branch with a null value.
bool IsValueFlag(const std::string& flag) {
  static const char* const kFlags[] = {
      "--desktop", "--size",     "--effect",   "--playlist",      "--frames",   "--switch-every",
      "--seed",    "--dynamic",  "--out",      "--out-from",      "--frame-ms", "--write-desktop",
      "--snapshot", "--animation", "--time-turns"};
  for (const char* f : kFlags)
    if (flag == f) return true;
  return false;
}

bool ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    // The next argument is taken as it is, even if it looks like a flag itself.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    long long n;
    bool ok = true, takes_value = true;
    if (flag == "--help" || flag == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (flag == "--preview") {
      o->preview = 1, takes_value = false;
    } else if (flag == "--hashes") {
      o->hashes = true, takes_value = false;
    } else if (flag == "--time") {
      o->time = true, takes_value = false;
    } else if (flag == "--handoff") {
      // The order of the chain matters. Flags without a value are handled above; from here on a
      // known flag has a non-null value, while an unknown last argument falls through to the
      // unknown flag message.
      o->handoff = true, takes_value = false;
    } else if (!value && IsValueFlag(flag)) {
      ok = false;
    } else if (flag == "--desktop") {
      o->desktop = value;
    } else if (flag == "--size") {
      ok = ParseSize(value, &o->width, &o->height);
    } else if (flag == "--effect") {
      ok = ParseInt(value, INT32_MIN, INT32_MAX, &n);
      o->playlist[0] = (int)n, o->playlist_count = 1, o->playlist_given = true;
    } else if (flag == "--playlist") {
      ok = ParsePlaylist(value, o);
    } else if (flag == "--frames") {
      ok = ParseInt(value, 0, INT32_MAX, &n), o->frames = (int)n;
    } else if (flag == "--switch-every") {
      ok = ParseInt(value, 0, INT32_MAX, &n), o->switch_every = (int)n;
    } else if (flag == "--seed") {
      ok = ParseInt(value, 0, UINT32_MAX, &n), o->seed = (uint32_t)n;
    } else if (flag == "--dynamic") {
      ok = ParseInt(value, INT32_MIN, INT32_MAX, &n), o->dynamic = (int)n;
    } else if (flag == "--out") {
      o->out = value;
    } else if (flag == "--out-from") {
      ok = ParseInt(value, 0, INT32_MAX, &n), o->out_from = (int)n;
    } else if (flag == "--frame-ms") {
      ok = ParseInt(value, 1, 65535, &n), o->frame_ms = (int)n;
    } else if (flag == "--write-desktop") {
      o->write_desktop = value;
    } else if (flag == "--snapshot") {
      o->snapshot = value;
    } else if (flag == "--time-turns") {
      // For "2,3" the first strtol stops at the comma with 2, and the second must end at the end
      // of the text with 3. T is at least 1, so S + T is never zero and main can divide by it.
      char* end = nullptr;
      long settle = std::strtol(value, &end, 10), timed = 0;
      ok = end != value && *end == ',' && settle >= 0 && settle <= 1000000;
      if (ok) {
        const char* t = end + 1;
        timed = std::strtol(t, &end, 10);
        ok = end != t && *end == 0 && timed >= 1 && timed <= 1000000;
      }
      o->settle = (int)settle, o->timed = (int)timed;
#ifndef _WIN32
    } else if (flag == "--animation") {
      o->animation = value;
#endif
    } else {
      std::fprintf(stderr, "quibex-render: unknown flag %s\n%s", argv[i], kUsage);
      return false;
    }
    if (!ok) {
      std::fprintf(stderr, "quibex-render: bad or missing value for %s\n", argv[i]);
      return false;
    }
    // Steps over the value, which would otherwise be parsed as a flag.
    if (takes_value) ++i;
  }
  // A run must produce something; timing alone is enough.
  if (!o->out && !o->hashes && !o->animation && !o->write_desktop && !o->time) {
    std::fprintf(stderr, "quibex-render: nothing to write (--out, --hashes%s or --write-desktop)\n",
#ifndef _WIN32
                 ", --animation"
#else
                 ""
#endif
    );
    return false;
  }
  return true;
}

bool LoadDesktop(const char* path, Image* image) {
  std::string error;
  size_t length = std::strlen(path);
  // The name decides the format, and only these two spellings count: any other ending is read as
  // BMP. The length test keeps the pointer arithmetic inside the string.
  bool png = length > 4 && (std::strcmp(path + length - 4, ".png") == 0 ||
                            std::strcmp(path + length - 4, ".PNG") == 0);
#ifndef _WIN32
  bool ok = png ? ReadPng(path, image, &error) : ReadBmp(path, image, &error);
#else
  bool ok = !png && ReadBmp(path, image, &error);
  // ReadBmp was not called in this case, so the reason has to be set here.
  if (png) error = "PNG desktops are read by the native build only";
#endif
  if (!ok) std::fprintf(stderr, "quibex-render: %s: %s\n", path, error.c_str());
  return ok;
}

}  // namespace

// Returns 2 for a bad command line, 1 when something could not be read, made or written, and 0
// otherwise. The desktop is loaded first because it may decide the drawing area, which BeginRender
// needs for its surfaces.
int main(int argc, char** argv) {
#ifndef _WIN32
  // The frames are drawn in memory: no display is wanted, whatever the
  // environment asks for.
  setenv("QUIBEX_BACKEND", "headless", 1);
#endif
  Options o;
  if (!ParseOptions(argc, argv, &o)) return 2;
  Image desktop;
  if (o.desktop && !LoadDesktop(o.desktop, &desktop)) return 1;
  if (!o.width) {
    o.width = o.desktop ? desktop.width : 1024;
    o.height = o.desktop ? desktop.height : 768;
  }

  // The playlist as the settings file would give it.
  g_playlist.count = o.playlist_count;
  for (int i = 0; i < o.playlist_count; ++i) g_playlist.entries[i] = o.playlist[i];
  // A -1 ends the entries after the last id; without a playlist it is the first entry.
  g_playlist.entries[o.playlist_count] = -1;
  // Seeded before the setup and the first frame, so whatever they draw from this source follows
  // from --seed.
  SeedRandom(o.seed);

  RenderSetup setup;
  if (!BeginRender(&setup, o.desktop ? &desktop : nullptr, o.width, o.height, o.preview,
                   o.dynamic)) {
    std::fprintf(stderr, "quibex-render: cannot make %dx%d surfaces\n", o.width, o.height);
    // BeginRender may have made some of the surfaces before it failed.
    EndRender(&setup);
    return 1;
  }
  int status = 0;
  if (o.snapshot) {
    SystemSnapshot& snapshot = setup.state->snapshot;
    if (!LoadSnapshotFile(o.snapshot, &snapshot)) {
      std::fprintf(stderr, "quibex-render: cannot read the snapshot %s\n", o.snapshot);
      status = 1;
    }
    // LoadSnapshotFile clears and refills the whole snapshot, so the size BeginRender stored is
    // gone and any size in the file must give way to the drawing area.
    snapshot.screen_width = o.width;
    snapshot.screen_height = o.height;
  }
  // Done before the frame loop, and also when the snapshot could not be read.
  if (o.write_desktop &&
      !WriteBmp(o.write_desktop, ReadScreen(&setup), o.width, o.height, o.width)) {
    std::fprintf(stderr, "quibex-render: cannot write %s\n", o.write_desktop);
    status = 1;
  }
#ifndef _WIN32
  AnimationWriter* animation = o.animation ? BeginAnimation(o.width, o.height) : nullptr;
#endif
  std::string frame_path;
  // Frame costs in milliseconds, kept aside before the first frame so that
  // timing allocates nothing between frames.
  std::vector<double> frame_ms;
  // An upper bound: with --time-turns the untimed frames take no entry.
  if (o.time) frame_ms.reserve(o.frames > o.out_from ? o.frames - o.out_from : 0);
  // Taking turns with make bench's native frames, so that both sides of a
  // comparison meet the same load on a shared machine; when the other side
  // closes the line, the rest is drawn without waiting.
  bool handing_off = o.handoff && o.time;
  // A failure sets status, which ends the loop after the frame in which it happened.
  for (int frame = 0; frame < o.frames && status == 0; ++frame) {
    // A turn is settle + timed frames long. With --out-from 10 and --time-turns 2,3 the turns
    // start at frames 10, 15, 20 and so on. The frame >= out_from test comes first, so the
    // remainder is never taken of a negative number.
    if (handing_off && frame >= o.out_from && (frame - o.out_from) % (o.settle + o.timed) == 0) {
      std::fputs("ready\n", stdout);
      // Standard output to a pipe is buffered; without the flush the other process might never see
      // the line while this one waits for its answer.
      std::fflush(stdout);
      // The answer's text is ignored. It must fit in 15 characters with its newline, or the rest
      // would count as the answer for the next turn.
      char line[16];
      if (!std::fgets(line, sizeof line, stdin)) handing_off = false;
    }
    // With --switch-every 3 the switch comes before frames 3, 6, 9 and so on. It happens before
    // the clock starts, so its cost is not counted.
    if (o.switch_every > 0 && frame > 0 && frame % o.switch_every == 0) SwitchEffect(setup.state);
    auto start = std::chrono::steady_clock::now();
    DrawFrame(nullptr, setup.window_dc, setup.state);
    // A frame's cost includes the drawing GDI holds back to do together.
    GdiFlush();
    // The first `settle` frames of a turn are left out: with --out-from 10 and turns of 2,3,
    // frames 10 and 11 are not timed and 12 to 14 are. By default settle is 0 and timed 1, so
    // every frame from out_from on counts.
    if (o.time && frame >= o.out_from && (frame - o.out_from) % (o.settle + o.timed) >= o.settle)
      frame_ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    // Only a frame that is written out is read back, so that timed frames
    // find the caches as drawing left them.
    bool written = o.hashes || (o.out && frame >= o.out_from) || o.animation;
    // Null when nothing needs the frame. Each use of pixels below must therefore be covered by a
    // condition in `written`.
    const uint32_t* pixels = written ? ReadWindow(&setup) : nullptr;
    // Hashes are printed for every drawn frame; --out-from does not limit them.
    if (o.hashes)
      std::printf("%d %016" PRIx64 "\n", frame, HashRgb(pixels, o.width, o.height, o.width));
    if (o.out && frame >= o.out_from) {
      char name[32];
      // %04d sets a least width, so frame 12345 simply gets five digits; even the largest int fits
      // in the 32 bytes.
      std::snprintf(name, sizeof name, "/frame-%04d.bmp", frame);
      frame_path = std::string(o.out) + name;
      if (!WriteBmp(frame_path.c_str(), pixels, o.width, o.height, o.width)) {
        std::fprintf(stderr, "quibex-render: cannot write %s\n", frame_path.c_str());
        status = 1;
      }
    }
#ifndef _WIN32
    if (animation && !AddAnimationFrame(animation, pixels, o.width, o.frame_ms)) {
      std::fprintf(stderr, "quibex-render: the animation encoder refused frame %d\n", frame);
      status = 1;
    }
#endif
  }
#ifndef _WIN32
  // FinishAnimation must run even after an earlier failure, because it releases the writer. That
  // is why status is tested last, and only to avoid a second message.
  if (animation && !FinishAnimation(animation, o.animation) && status == 0) {
    std::fprintf(stderr, "quibex-render: cannot write %s\n", o.animation);
    status = 1;
  }
#endif
  // No line is printed when no frame was timed, as when --frames does not exceed --out-from.
  if (o.time && !frame_ms.empty()) {
    std::sort(frame_ms.begin(), frame_ms.end());
    size_t n = frame_ms.size();
    // An odd count takes the middle cost, an even one the mean of the middle two: for 1, 2, 4, 9
    // that is (2 + 4) / 2 = 3. One slow frame thus hardly moves the result.
    double median = n % 2 ? frame_ms[n / 2] : (frame_ms[n / 2 - 1] + frame_ms[n / 2]) / 2;
    std::printf("time %.4f %d\n", median, (int)n);
  }
  std::fflush(stdout);
  EndRender(&setup);
  return status;
}
