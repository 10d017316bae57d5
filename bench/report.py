#!/usr/bin/env python3
"""The benchmark's summary: one line per case, "CASE  MS ms  RATIO x limit",
and the results table of bench/results.md, rewritten between its markers.

    report.py WINE_TXT|none RESULTS_MD NATIVE_JSON...
    report.py --end-to-end RESULTS_MD TABLE_MD [SIZE]   (bench/end_to_end.sh's
        table; SIZE, WIDTHxHEIGHT, names a table beside the 1920x1080 one)
"""
import json
import os
import re
import subprocess
import sys

BEGIN, END = "<!-- results: written by make bench -->", "<!-- end of results -->"
E2E_BEGIN, E2E_END = "<!-- end-to-end: written by make bench -->", "<!-- end of end-to-end -->"
PRIMITIVES = ("bitblt_", "patblt_", "stretch_")


def rounds(paths):
    """Each case's rounds: (frame ms, limit ms, the limit's record), one
    per file that has both."""
    found, context = {}, None
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        context = context or data["context"]
        times = medians_of(data)
        for name, (ms, _) in times.items():
            limit = times.get("limit/" + name)
            if not name.startswith("limit/") and limit:
                found.setdefault(name, []).append((ms, limit[0], limit[1]))
    return context, found


def medians_of(data):
    found = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        name = b["run_name"].split("/iterations:")[0]
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        found[name] = (b["real_time"] * scale, b)
    return found


def median(values):
    values = sorted(values)
    n = len(values)
    return values[n // 2] if n % 2 else (values[n // 2 - 1] + values[n // 2]) / 2


def machine(context):
    model = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    caches = ", ".join(
        "L%d%s %d KiB" % (c["level"], "d" if c["type"] == "Data" else "", c["size"] // 1024)
        for c in context.get("caches", []) if c["type"] in ("Data", "Unified"))
    try:
        wine = subprocess.run(["wine", "--version"], capture_output=True, text=True, timeout=30).stdout.strip()
    except (OSError, subprocess.SubprocessError):
        wine = "Wine"
    return "%s, %d cores (%s); %s; measured %s at %s" % (
        model, context.get("num_cpus", os.cpu_count()), caches, wine or "Wine", context.get("date", "?"),
        commit())


def commit():
    """The commit the bench measured, and whether the tree had changes of
    its own beside it (the results file itself aside)."""
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    try:
        head = subprocess.run(["git", "-C", root, "rev-parse", "--short", "HEAD"],
                              capture_output=True, text=True, timeout=30).stdout.strip()
        changed = subprocess.run(["git", "-C", root, "status", "--porcelain", "--untracked-files=no",
                                  "--", ".", ":!bench/results.md"],
                                 capture_output=True, text=True, timeout=30).stdout.strip()
    except (OSError, subprocess.SubprocessError):
        return "an unknown commit"
    if not head:
        return "an unknown commit"
    return "commit %s%s" % (head, " with uncommitted changes" if changed else "")


def write_section(results, begin, end, body):
    """Puts `body` between the markers in `results`, the rest kept; where
    the markers are missing, at the end."""
    try:
        with open(results) as f:
            text = f.read()
    except FileNotFoundError:
        text = "# Bench results\n"
    block = begin + "\n" + body.strip("\n") + "\n" + end
    if begin in text and end in text:
        text = re.sub(re.escape(begin) + ".*?" + re.escape(end), lambda _: block, text, flags=re.S)
    else:
        text = text.rstrip("\n") + "\n\n" + block + "\n"
    with open(results, "w") as f:
        f.write(text)


def main():
    if sys.argv[1] == "--end-to-end":
        begin, end = E2E_BEGIN, E2E_END
        if len(sys.argv) > 4 and sys.argv[4] != "1920x1080":
            begin = begin.replace("end-to-end", "end-to-end at " + sys.argv[4])
            end = end.replace("end-to-end", "end-to-end at " + sys.argv[4])
        with open(sys.argv[3]) as f:
            write_section(sys.argv[2], begin, end, f.read())
        return
    wine_txt, results, native_json = sys.argv[1], sys.argv[2], sys.argv[3:]
    context, found = rounds(native_json)
    wine_rounds = {}
    if wine_txt != "none" and os.path.exists(wine_txt):
        with open(wine_txt) as f:
            for line in f:
                parts = line.split()
                # A round that failed under Wine keeps its place, so that
                # rounds pair up with the native ones in order.
                if len(parts) == 2:
                    wine_rounds.setdefault(parts[0], []).append(None if parts[1] == "nan" else float(parts[1]))
    wine = {name: median([v for v in values if v is not None])
            for name, values in wine_rounds.items() if any(v is not None for v in values)}

    rows, lines = [], []
    for name, runs in found.items():
        # Each round's frame beside Wine's in the same round: the two ran
        # back to back, so that a burst of load that slows one round slows
        # both sides of its ratio.
        paired = [w / r[0] for w, r in zip(wine_rounds.get(name, []), runs) if w is not None and r[0] > 0]
        # The round with the median ratio, its frame and its limit together.
        runs = sorted(runs, key=lambda r: r[0] / r[1] if r[1] > 0 else float("inf"))
        ms, limit_ms, limit_run = runs[(len(runs) - 1) // 2]
        ratio = ms / limit_ms if limit_ms > 0 else float("inf")
        primitive = name.startswith(PRIMITIVES)
        bar = 1.3 if primitive else 1.5
        moved = limit_run.get("read_MB", 0) + limit_run.get("written_MB", 0)
        w = wine.get(name)
        faster = median(paired) if paired else None
        over = []
        if ratio > bar:
            over.append("over %.1f x limit" % bar)
        if faster is not None and faster < 1:
            over.append("slower than Wine")
        rows.append((name, ms, limit_ms, ratio, moved, w, faster, over))
        lines.append("%-34s %9.3f ms  %6.2f x limit" % (name, ms, ratio))

    table = ["Machine: " + machine(context) + ".", "",
             "| case | ms | limit ms | x limit | MB moved | Wine ms | x faster than Wine | bar |",
             "|---|---:|---:|---:|---:|---:|---:|---|"]
    for name, ms, limit_ms, ratio, moved, w, faster, over in rows:
        table.append("| %s | %.3f | %.3f | %.2f | %.2f | %s | %s | %s |" % (
            name, ms, limit_ms, ratio, moved, "%.3f" % w if w else "-",
            "%.2f" % faster if faster else "-", "; ".join(over) if over else "met"))

    write_section(results, BEGIN, END, "\n".join(table))

    missed = [r for r in rows if r[7]]
    print("\n%d cases, %d over a bar; table in %s" % (len(rows), len(missed), results))
    for line in lines:
        print(line)


if __name__ == "__main__":
    main()
