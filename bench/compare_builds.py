#!/usr/bin/env python3
"""Two builds of one benchmark in turn, process after process, each run's counters kept:

    bench/compare_builds.py --before OLD/bench --after build/bench --rounds 7 bench_word_lesson [-- args]

Prints each counter's median over the rounds for both builds, their spread (lowest and highest
run) and after/before. The runs alternate
(the order turns every round), so both meet the same machine; quote the load with the figures."""
import argparse, json, os, statistics, subprocess, sys

def run(path, extra):
    out = subprocess.run([path, "--benchmark_format=json", *extra], check=True, capture_output=True, text=True,
                         env=dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen")))
    data = json.loads(out.stdout)
    counters = {}
    for b in data["benchmarks"]:
        for k, v in b.items():
            if isinstance(v, (int, float)) and k not in ("iterations", "repetitions", "repetition_index",
                                                         "threads", "family_index", "per_family_instance_index"):
                counters[(b["name"], k)] = float(v)
    return counters

def main():
    p = argparse.ArgumentParser()
    p.add_argument("--before", required=True)
    p.add_argument("--after", required=True)
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("bench")
    p.add_argument("args", nargs="*")
    a = p.parse_args()
    builds = {"before": os.path.join(a.before, a.bench), "after": os.path.join(a.after, a.bench)}
    seen = {"before": [], "after": []}
    for r in range(a.rounds):
        order = ["before", "after"] if r % 2 == 0 else ["after", "before"]
        for name in order:
            seen[name].append(run(builds[name], a.args))
        print(f"round {r + 1}/{a.rounds} done", file=sys.stderr)
    keys = [k for k in seen["after"][0] if k in seen["before"][0]]
    print(f"{'benchmark':60} {'counter':34} {'before':>10} {'spread':>21} {'after':>10} {'spread':>21} {'after/before':>12}")
    for k in keys:
        bs = [run_[k] for run_ in seen["before"] if k in run_]
        fs = [run_[k] for run_ in seen["after"] if k in run_]
        b, f = statistics.median(bs), statistics.median(fs)
        ratio = f / b if b else float("nan")
        print(f"{k[0][:60]:60} {k[1][:34]:34} {b:10.3f} {min(bs):10.3f}-{max(bs):<10.3f} {f:10.3f} "
              f"{min(fs):10.3f}-{max(fs):<10.3f} {ratio:12.3f}")

if __name__ == "__main__":
    main()
