#!/usr/bin/env python3
"""BrevantApply, plain, with --keep-rhythm and with --slurs, next to cat on
large clips: wall time, processor time, peak memory and instruction counts.

Usage: apply_vs_cat.py BREVANTAPPLY [--before OLD_BREVANTAPPLY] [--only PART,...] [LINES ...]
PART is one of ratios, times, memory, instructions (all of them unless
given); LINES are the clip sizes of the times and the memory (1 and 4
million unless given).

ratios: BrevantApply in its three modes (and the build given with --before,
in the same rounds) divided by the floor (bench/floor_filter.c, the least a
line filter does), through a pipe to a reader, on clips of about a million
lines: in each of 15 rounds every program runs once, each right after a run
of the floor, which gives its ratio, and the median of the 15 ratios is
taken; each variant's ratio is also divided by the default's of the same
round. Next to them, cat of the default's own result: its bytes, copied.
times: the best of 21 runs of each tool, taking turns, to /dev/null and to a
reader. memory: peak resident memory.

The synthetic clips: each clip's first bar starts with a dynamic and a pedal
mark, so Copy Articulation from First Bar inserts lines in front of the
first note of every later bar; then a quarter with a staccato and two
sixteenths under a slur.
The later bars come in three kinds, each held whole by Copy Marks until its
bar line:
- bare, in the first bar's figure, the sixteenths rising as the first bar's
  do: Copy Marks puts the staccato on the quarter, Copy Marks and Slurs the
  slur on the sixteenths too. The most work per line;
- marked by the writer (a tenuto on the quarter): both leave them as they are;
- of another length (a quarter and a tied dotted half): both leave them too.
Real bars: the first bar of examples/waltz.clip, then the later bars of it
and of tests/data/piano.clip in turn (notes and chords, a second voice, pedal
marks, slurs, ties, other rhythms). Plain text lines: one endless bar, the
first bar, then one later note and nothing but text lines after it, with no
bar line, which every mode passes on as they are, and which Copy Marks holds
only up to its fixed size; peak memory is taken on it too.

instructions: callgrind's instruction counts per line of a 200,000-line clip
of each kind, in the three modes, next to the floor: bench/floor_filter.c,
the least a line filter does (block reads, each line end found with memchr,
each line copied with CR LF into a block written whole), built with cc
(valgrind must be installed).
Prints Markdown tables.
"""
import argparse, os, resource, statistics, subprocess, sys, tempfile, time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

LATER_BARS = {
    "bare, first bar's rhythm": b"|Note|Dur:4th|Pos:%d\r\n|Note|Dur:16th|Pos:2\r\n|Note|Dur:16th|Pos:3\r\n|Bar|Style:Single\r\n",
    "marked by the writer": b"|Note|Dur:4th,Tenuto|Pos:%d\r\n|Note|Dur:16th|Pos:2\r\n|Note|Dur:16th|Pos:3\r\n|Bar|Style:Single\r\n",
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

def clip_bars(name):
    """The lines of a clip of the repository, each with its CR LF, cut into
    the head (up to the first bar line) and the later bars, each up to its
    bar line; the clip's own closing bar line becomes a plain one."""
    with open(os.path.join(REPO, name), "rb") as f:
        lines = [line + b"\r\n" for line in f.read().split(b"\r\n") if line]
    lines = [line for line in lines if not line.startswith(b"!NoteWorthyComposerClip-End")]
    bars, bar = [], []
    for line in lines:
        bar.append(b"|Bar\r\n" if line.startswith(b"|Bar|Style:SectionClose") else line)
        if line.startswith(b"|Bar"):
            bars.append(b"".join(bar)); bar = []
    return bars[0], bars[1:]

def make_real_bars(path, lines):
    head, waltz = clip_bars("examples/waltz.clip")
    later = waltz + clip_bars("tests/data/piano.clip")[1]
    per_round = b"".join(later)
    rounds = max(1, (lines - head.count(b"\n") - 1) // per_round.count(b"\n"))
    with open(path, "wb") as f:
        f.write(head)
        for _ in range(rounds // 100):
            f.write(per_round * 100)
        f.write(per_round * (rounds % 100))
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

def synthetic(later_bar):
    return lambda path, lines: make_clip(path, lines, later_bar)

CLIPS = [(kind, synthetic(bar)) for kind, bar in LATER_BARS.items()] + [
    ("real bars (waltz and piano)", make_real_bars), ("plain text lines (one endless bar)", make_endless_bar)]

def paired_ratios(cmds, clip, reference, rounds=15):
    """Each command's wall time through a pipe divided by that of the
    reference run right before it: a list of rounds, each with one ratio a
    command."""
    for cmd in [reference] + cmds:
        run_once(cmd, clip, True)  # page cache and program warm
    ratios = []
    for _ in range(rounds):
        ratios.append([])
        for cmd in cmds:
            base = run_once(reference, clip, True)[0]
            ratios[-1].append(run_once(cmd, clip, True)[0] / base)
    return ratios

def median_ratio(rounds, i, j=None):
    """The median over the rounds of command i's ratio to the reference, or
    divided by command j's of the same round."""
    return statistics.median(r[i] / (r[j] if j is not None else 1) for r in rounds)

def print_ratios(apply, before, work):
    floor = [floor_filter(work)]
    programs = [("BrevantApply", apply)] + ([("before", before)] if before else [])
    modes = [("", []), (" --keep-rhythm", ["--keep-rhythm"]), (" --slurs", ["--slurs"])]
    heads = ["cat of the result ÷ floor"] + [f"{name}{mode} ÷ floor" for name, _ in programs for mode, _ in modes] + [
        "--keep-rhythm ÷ default", "--slurs ÷ default"]
    print("| clip | lines | clip MB | result MB | " + " | ".join(heads) + " |")
    print("|---|---:|---:|---:|" + "---:|" * len(heads))
    for kind, make in CLIPS:
        clip, result = os.path.join(work, "clip.txt"), os.path.join(work, "result.txt")
        make(clip, 1_000_000)
        with open(clip, "rb") as stdin, open(result, "wb") as stdout:
            subprocess.run([apply], stdin=stdin, stdout=stdout, check=True)
        with open(clip, "rb") as f:
            lines = f.read().count(b"\n")
        # Command 0 is cat of the result, then each program in each mode.
        rounds = paired_ratios([["/bin/cat", result]] + [[program] + options for _, program in programs
                                                          for _, options in modes], clip, floor)
        got = [median_ratio(rounds, i) for i in range(1 + len(programs) * len(modes))]
        got += [median_ratio(rounds, 2, 1), median_ratio(rounds, 3, 1)]
        print(f"| {kind} | {lines:,} | {os.path.getsize(clip) / 1e6:.1f} | {os.path.getsize(result) / 1e6:.1f} | "
              + " | ".join(f"{r:.2f}" for r in got) + " |")

def print_times(tools, sizes, work):
    apply = tools[1][1][0]
    print("| later bars | clip lines | clip MB | output | " + " | ".join(f"{name} ms" for name, _ in tools)
          + " | --keep-rhythm / default | --slurs / default | --slurs / default, processor time |")
    print("|---|---:|---:|---|" + "---:|" * (len(tools) + 3))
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

def print_memory(tools, sizes, work):
    print("| clip | clip lines | " + " | ".join(f"{name} peak MiB" for name, _ in tools) + " |")
    print("|---|---:|" + "---:|" * len(tools))
    for kind, make in CLIPS:
        for lines in sizes:
            clip = os.path.join(work, "clip.txt")
            make(clip, lines)
            peaks = [peak_memory(cmd, clip) for _, cmd in tools]
            print(f"| {kind} | {lines:,} | " + " | ".join(f"{m:.1f}" for m in peaks) + " |")

def instructions(cmd, clip, work):
    """Callgrind's count of the instructions `cmd < clip` runs."""
    out = os.path.join(work, "callgrind.out")
    with open(clip, "rb") as stdin, open(os.devnull, "wb") as stdout:
        log = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + cmd, stdin=stdin,
                             stdout=stdout, stderr=subprocess.PIPE, check=True).stderr.decode()
    return int(log.split("Collected :")[1].split()[0])

def floor_filter(work):
    """The least a line filter does (bench/floor_filter.c), built here."""
    floor = os.path.join(work, "floor_filter")
    subprocess.run(["cc", "-O2", "-o", floor, os.path.join(REPO, "bench", "floor_filter.c")], check=True)
    return floor

def print_instructions(apply, before, work):
    lines = 200_000
    floor = floor_filter(work)
    programs = [("", apply)] + ([(", before", before)] if before else [])
    modes = [("default", []), ("--keep-rhythm", ["--keep-rhythm"]), ("--slurs", ["--slurs"])]
    heads = ["floor"] + [f"{mode}{name}" for name, _ in programs for mode, _ in modes]
    heads += [f"{mode} ÷ floor" for mode, _ in modes]
    print(f"| clip, {lines:,} lines | " + " | ".join(heads) + " |")
    print("|---|" + "---:|" * len(heads))
    for kind, make in CLIPS:
        clip = os.path.join(work, "clip.txt")
        make(clip, lines)
        with open(clip, "rb") as f:
            count = f.read().count(b"\n")
        base = instructions([floor], clip, work) / count
        got = [instructions([program] + options, clip, work) / count for _, program in programs for _, options in modes]
        ratios = [n / base for n in got[:len(modes)]]
        print(f"| {kind} | {base:.0f} | " + " | ".join(f"{n:.0f}" for n in got) + " | " +
              " | ".join(f"{r:.2f}" for r in ratios) + " |")

def main():
    parser = argparse.ArgumentParser(description="BrevantApply next to cat")
    parser.add_argument("apply")
    parser.add_argument("sizes", nargs="*", type=int, default=[1_000_000, 4_000_000])
    parser.add_argument("--before", help="a build before, measured in the same turns")
    parser.add_argument("--only", default="ratios,times,memory,instructions")
    args = parser.parse_args()
    apply = os.path.abspath(args.apply)
    before = os.path.abspath(args.before) if args.before else None
    tools = [("cat", ["/bin/cat"]), ("BrevantApply", [apply]), ("BrevantApply --keep-rhythm", [apply, "--keep-rhythm"]),
             ("BrevantApply --slurs", [apply, "--slurs"])]
    parts = args.only.split(",")
    with tempfile.TemporaryDirectory() as work:
        for part in parts:
            if part == "ratios":
                print_ratios(apply, before, work)
            elif part == "times":
                print_times(tools, args.sizes, work)
            elif part == "memory":
                print_memory(tools, args.sizes, work)
            elif part == "instructions":
                print_instructions(apply, before, work)
            else:
                sys.exit(f"unknown part {part}")
            print()

if __name__ == "__main__":
    main()
