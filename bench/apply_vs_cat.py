#!/usr/bin/env python3
"""BrevantApply, plain, with --keep-rhythm and with --slurs, next to cat on
large clips: wall time, processor time and peak memory.

Usage: apply_vs_cat.py BREVANTAPPLY [LINES ...]
Each clip's first bar starts with a dynamic and a pedal mark, so Copy
Articulation from First Bar inserts lines in front of the first note of every
later bar; then a quarter with a staccato and two sixteenths under a slur.
The later bars come in three kinds, each held whole by Copy Marks until its
bar line:
- bare, in the first bar's rhythm, the last sixteenth tied onward: Copy Marks
  puts the staccato on the quarter (but after a tie), Copy Marks and Slurs
  the slur on the sixteenths too. The most work per line;
- marked by the writer (a tenuto on the quarter): both leave them as they are;
- of another length (a quarter and a tied dotted half): both leave them too.
Peak memory is also taken on an endless bar: the first bar, then one later
note and nothing but text lines after it, with no bar line, which Copy Marks
holds only up to its fixed size. Prints Markdown tables.
"""
import os, resource, subprocess, sys, tempfile, time

LATER_BARS = {
    "bare, first bar's rhythm": b"|Note|Dur:4th|Pos:%d\r\n|Note|Dur:16th|Pos:3\r\n|Note|Dur:16th|Pos:2^\r\n|Bar|Style:Single\r\n",
    "marked by the writer": b"|Note|Dur:4th,Tenuto|Pos:%d\r\n|Note|Dur:16th|Pos:3\r\n|Note|Dur:16th|Pos:2^\r\n|Bar|Style:Single\r\n",
    "other length": b"|Note|Dur:4th|Pos:%d\r\n|Note|Dur:Half,Dotted|Pos:2^\r\n|Bar|Style:Single\r\n",
}

def make_clip(path, lines, later_bar):
    bars = (lines - 8) // later_bar.count(b"\n")
    with open(path, "wb") as f:
        f.write(b"!NoteWorthyComposerClip(2.75,Single)\r\n|Dynamic|Style:mf\r\n|SustainPedal|Pos:-9\r\n"
                b"|Note|Dur:4th,Staccato|Pos:0\r\n|Note|Dur:16th,Slur|Pos:1\r\n|Note|Dur:16th|Pos:2\r\n|Bar\r\n")
        chunk = []
        for bar in range(bars):
            chunk.append(later_bar % (bar % 9 - 4))
            if len(chunk) == 10000:
                f.write(b"".join(chunk)); chunk = []
        f.write(b"".join(chunk))
        f.write(b"!NoteWorthyComposerClip-End\r\n")

def make_endless_bar(path, lines):
    with open(path, "wb") as f:
        f.write(b"!NoteWorthyComposerClip(2.75,Single)\r\n|Note|Dur:4th,Staccato|Pos:0\r\n|Bar\r\n"
                b"|Note|Dur:4th|Pos:1\r\n")
        text = b'|Text|Text:"dolce"|Pos:8\r\n' * 10000
        for _ in range((lines - 4) // 10000):
            f.write(text)

def run_once(cmd, clip, pipe):
    """Wall and processor time in ms of `cmd < clip > /dev/null`, or, with
    `pipe`, of `cmd < clip | (reader that drops it)`, the way a host reads the
    result. The processor time is the command's own, user and system."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(clip, "rb") as stdin, open(os.devnull, "wb") as devnull:
        start = time.perf_counter()
        if pipe:
            child = subprocess.Popen(cmd, stdin=stdin, stdout=subprocess.PIPE)
            while child.stdout.read(1 << 16):
                pass
            assert child.wait() == 0
        else:
            subprocess.run(cmd, stdin=stdin, stdout=devnull, check=True)
        wall = (time.perf_counter() - start) * 1000
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime) * 1000
    return wall, cpu

def best_times(cmds, clip, repeat=21, pipe=False):
    """Best wall and best processor time of each command, the commands taking
    turns so that a busy moment of the machine falls on all of them."""
    walls, cpus = [float("inf")] * len(cmds), [float("inf")] * len(cmds)
    for _ in range(repeat):
        for i, cmd in enumerate(cmds):
            wall, cpu = run_once(cmd, clip, pipe)
            walls[i], cpus[i] = min(walls[i], wall), min(cpus[i], cpu)
    return walls, cpus

def peak_memory(cmd, clip):
    """Peak resident memory in MiB, as GNU time measures it."""
    with open(clip, "rb") as stdin, open(os.devnull, "wb") as stdout:
        out = subprocess.run(["/usr/bin/time", "-f", "%M"] + cmd, stdin=stdin, stdout=stdout,
                             stderr=subprocess.PIPE, check=True).stderr
    return int(out.split()[-1]) / 1024

def main():
    apply = os.path.abspath(sys.argv[1])
    sizes = [int(n) for n in sys.argv[2:]] or [1_000_000, 4_000_000]
    tools = [("cat", ["/bin/cat"]), ("BrevantApply", [apply]), ("BrevantApply --keep-rhythm", [apply, "--keep-rhythm"]),
             ("BrevantApply --slurs", [apply, "--slurs"])]
    print("| later bars | clip lines | clip MB | output | " + " | ".join(f"{name} ms" for name, _ in tools)
          + " | --keep-rhythm / default | --slurs / default | --slurs / default, processor time |")
    print("|---|---:|---:|---|" + "---:|" * (len(tools) + 3))
    memory = []
    with tempfile.TemporaryDirectory() as work:
        for kind, later_bar in LATER_BARS.items():
            for lines in sizes:
                clip = os.path.join(work, "clip.txt")
                make_clip(clip, lines, later_bar)
                mb = os.path.getsize(clip) / 1e6
                best_times([[apply]], clip, 2)  # page cache warm
                for pipe in (False, True):
                    times, cpus = best_times([cmd for _, cmd in tools], clip, pipe=pipe)
                    where = "pipe to a reader" if pipe else "/dev/null"
                    print(f"| {kind} | {lines:,} | {mb:.1f} | {where} | " + " | ".join(f"{t:.1f}" for t in times)
                          + f" | {times[2] / times[1]:.2f} | {times[3] / times[1]:.2f} | {cpus[3] / cpus[1]:.2f} |")
                memory.append((kind, lines, [peak_memory(cmd, clip) for _, cmd in tools]))
        for lines in sizes:
            clip = os.path.join(work, "clip.txt")
            make_endless_bar(clip, lines)
            memory.append(("one endless bar", lines, [peak_memory(cmd, clip) for _, cmd in tools]))
    print()
    print("| later bars | clip lines | " + " | ".join(f"{name} peak MiB" for name, _ in tools) + " |")
    print("|---|---:|" + "---:|" * len(tools))
    for kind, lines, peaks in memory:
        print(f"| {kind} | {lines:,} | " + " | ".join(f"{m:.1f}" for m in peaks) + " |")

if __name__ == "__main__":
    main()
