#!/usr/bin/env python3
"""The README's pictures: each example's clip engraved as written and after
each tool, as BrevantApply gives it, each labelled with the bars the tool
changed (their numbers boxed). Every picture keeps its LilyPond input beside
it (docs/pictures/NAME.ly); the PNG carries the SHA-256 of that input, so the
check below can tell a picture drawn from other input without comparing
images. The clip reader is clip.py, the music of a clip engraving.py.

  render.py --all              redraw every picture that is out of date (needs lilypond)
  render.py --all --only NAME  the same for picture NAME only (--only may come again)
  render.py --check            make every picture's input again and compare it
                               with the one kept (no lilypond needed); silent
                               when every picture is up to date
  render.py CLIP [--clef C] [--key K] [--time T]
                               print the LilyPond music of one clip
Options: --apply PATH (BrevantApply; build/native/apply/BrevantApply unless
given), --lilypond PATH.
What a reader would see and it cannot draw is named on standard error.
"""

import argparse
import binascii
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
from dataclasses import dataclass

from clip import changed_bars, clip_lines, read_clip
from engraving import music_of

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
PICTURES = os.path.join(ROOT, "docs", "pictures")
REDRAW = "python3 scripts/pictures/render.py --all"
LY_VERSION = "2.24.0"

# ---------------------------------------------------------------------------
# The examples: the clip, the staff it is written on unless it says otherwise,
# and the tools shown after it.

COPY = ("Copy Articulation from First Bar", [])
MARKS = ("Copy Marks from First Bar", ["--keep-rhythm"])
SLURS = ("Copy Marks and Slurs from First Bar", ["--slurs"])


@dataclass
class Example:
    name: str          # the picture: docs/pictures/NAME.png and NAME.ly
    clip: str          # relative to the repository
    clef: str = "Treble"
    key: str = ""      # as a Key object's Signature, "" for none
    time: str = "4/4"
    tools: tuple = (COPY, MARKS, SLURS)


RULES = (MARKS, SLURS)


def rule(name, time="4/4"):
    """The picture of a rule: its clip in docs/pictures/clips/, after the two Copy Marks tools."""
    return Example(name, "docs/pictures/clips/%s.clip" % name, time=time, tools=RULES)


EXAMPLES = [
    Example("waltz", "examples/waltz.clip", time="3/4"),
    Example("left-hand", "tests/data/left-hand.clip"),
    Example("violin", "tests/data/violin.clip", time="2/4"),
    Example("cello", "tests/data/over-bar-line.clip"),
    Example("hymn-line", "tests/data/hymn-line.clip"),
    Example("accent-text", "tests/data/accent-text.clip", clef="Bass", time="3/4"),
    Example("hornpipe", "docs/pictures/clips/hornpipe.clip", tools=RULES),
    rule("rule-ties"),
    rule("rule-stretch"),
    rule("rule-second-voice", time="2/4"),
    rule("rule-pedal", time="2/4"),
    rule("rule-sforzando", time="2/4"),
    rule("rule-accent-text", time="2/4"),
    rule("rule-shape", time="2/4"),
    rule("rule-all-slurs", time="2/4"),
    rule("rule-over-bar-line"),
    rule("rule-slurs-never-meet"),
    rule("rule-bar-after-first", time="2/4"),
]

# ---------------------------------------------------------------------------
# The tools, and a picture of an example.


def changed_caption(numbers):
    if not numbers:
        return "no bar changed"
    words = [str(n) for n in numbers]
    if len(words) == 1:
        return "bar %s changed" % words[0]
    return "bars %s and %s changed" % (", ".join(words[:-1]), words[-1])


def apply_tool(apply, options, text, encoding="latin-1"):
    """BrevantApply's result: (lines, None), or (None, what it says) when it changes nothing."""
    run = subprocess.run([apply] + options, input=text.encode(encoding), capture_output=True)
    if run.returncode == 0:
        return clip_lines(run.stdout.decode(encoding, "replace")), None
    said = (run.stdout if run.returncode == 99 else run.stderr).decode(encoding, "replace").strip()
    if run.returncode not in (1, 99):
        raise RuntimeError("%s %s ended with %d: %s" % (apply, " ".join(options), run.returncode, said))
    return None, said


def quote(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')


def score(music):
    return ("\\score {\n\\new Staff\n%s\n"
            "\\layout { }\n}" % music)


# A tool's label, a little below the staff before it.
LABEL = "\\markup \\column { \\vspace #0.6 \\line { \\bold %s %s } }"


def book(example, apply, warn):
    """The LilyPond input of an example's picture."""
    text, encoding = read_clip(os.path.join(ROOT, example.clip))
    lines = clip_lines(text)
    setup = dict(clef=example.clef, key=example.key, time=example.time)
    parts = ["%% %s: %s; redraw with %s" % (example.name, example.clip, REDRAW),
             '\\version "%s"' % LY_VERSION, HEADER,
             '\\markup \\bold "As written"', score(music_of(lines, warn=warn, **setup))]
    for label, options in example.tools:
        after, said = apply_tool(apply, options, text, encoding)
        if after is None:
            parts.append(LABEL % (quote(label + ":"), quote("changes nothing")))
            parts.append("\\markup \\small %s" % quote(said))
            continue
        changed = changed_bars(lines, after)
        parts.append(LABEL % (quote(label + ":"), quote(changed_caption(changed))))
        parts.append(score(music_of(after, warn=warn, boxed=changed, **setup)))
    return "\n".join(parts) + "\n"


HEADER = """\\header { tagline = ##f }
\\paper {
  paper-width = 19\\cm paper-height = 80\\cm indent = 0 ragged-right = ##t
  print-page-number = ##f top-margin = 2\\mm left-margin = 2\\mm right-margin = 2\\mm
  markup-system-spacing = #'((basic-distance . 5) (padding . 1.5))
  score-markup-spacing = #'((basic-distance . 10) (padding . 3))
}
#(set-global-staff-size 17)
\\layout {
  \\context { \\Score
    barNumberVisibility = #all-bar-numbers-visible
    \\override BarNumber.break-visibility = #end-of-line-invisible
    \\override BarNumber.font-size = #-3
  }
}"""


# A PNG tEXt chunk naming the input a picture was drawn from.
PNG_KEY = b"ly-sha256"


def ly_digest(ly_text):
    return hashlib.sha256(ly_text.encode("utf-8")).hexdigest()


def png_chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at = 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        yield kind, data[at + 8:at + 8 + length], at
        at += 12 + length


def png_source(path):
    with open(path, "rb") as f:
        data = f.read()
    for kind, body, _ in png_chunks(data):
        if kind == b"tEXt" and body.startswith(PNG_KEY + b"\0"):
            return body[len(PNG_KEY) + 1:].decode("ascii")
    return None


def png_chunk(kind, body):
    """A PNG chunk: its length, its type, its body and their CRC."""
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", binascii.crc32(kind + body))


def png_with_source(data, digest):
    """The PNG with its source chunk put in right after the header chunk."""
    chunk = png_chunk(b"tEXt", PNG_KEY + b"\0" + digest.encode("ascii"))
    for kind, _, at in png_chunks(data):
        if kind == b"IHDR":
            end = at + 12 + 13
            return data[:end] + chunk + data[end:]
    raise ValueError("PNG without header")


def engrave(ly_path, ly_text, png_path, lilypond):
    """Draws the picture of the input kept at `ly_path`, whose text is `ly_text`."""
    with tempfile.TemporaryDirectory() as work:
        run = subprocess.run([lilypond, "-dcrop", "-dno-point-and-click", "--png", "-dresolution=110",
                              "-o", os.path.join(work, "picture"), ly_path], capture_output=True, text=True)
        if run.returncode != 0:
            raise RuntimeError("lilypond failed on %s:\n%s" % (png_path, run.stderr))
        for line in run.stderr.splitlines():
            if ("warning" in line or "error" in line) and "beam slope" not in line:
                print("render: lilypond: %s: %s" % (os.path.basename(png_path), line), file=sys.stderr)
        drawn = os.path.join(work, "picture.cropped.png")
        small = os.path.join(work, "small.png")
        # Sixteen shades of grey are all the picture has: a third of the bytes.
        if shutil.which("convert") and subprocess.run(
                ["convert", drawn, "-strip", "-colorspace", "Gray", "-colors", "16", "-depth", "4",
                 "-define", "png:compression-level=9", small], capture_output=True).returncode == 0:
            drawn = small
        else:
            print("render: ImageMagick's convert failed or is missing: %s stays in colour" % png_path,
                  file=sys.stderr)
        with open(drawn, "rb") as f:
            data = f.read()
    with open(png_path, "wb") as f:
        f.write(png_with_source(data, ly_digest(ly_text)))


def paths(example):
    return (os.path.join(PICTURES, example.name + ".ly"), os.path.join(PICTURES, example.name + ".png"))


def warner(example):
    """Names on standard error what the example's picture leaves out, once
    for all its staves."""
    said = set()

    def warn(message):
        if message not in said:
            said.add(message)
            print("render: %s (%s): %s" % (example.name, example.clip, message), file=sys.stderr)
    return warn


def redraw(apply, lilypond, only=()):
    """Draws every picture that is not up to date (of `only`, when given)."""
    for example in EXAMPLES:
        if only and example.name not in only:
            continue
        ly_path, png_path = paths(example)
        ly_text = book(example, apply, warner(example))
        if not out_of_date(example, ly_text):
            print("%s is up to date" % os.path.relpath(png_path, ROOT))
            continue
        with open(ly_path, "w", encoding="utf-8") as f:
            f.write(ly_text)
        engrave(ly_path, ly_text, png_path, lilypond)
        print("drew %s" % os.path.relpath(png_path, ROOT))


def out_of_date(example, made):
    """Why a picture is not up to date with `made`, its input made anew from
    its clip and the tools' results: its kept input differs, or its PNG was
    not drawn from the kept input. Empty when it is up to date."""
    ly_path, png_path = paths(example)
    try:
        with open(ly_path, encoding="utf-8") as f:
            kept = f.read()
    except FileNotFoundError:
        return ["%s is missing" % os.path.relpath(ly_path, ROOT)]
    problems = []
    if kept != made:
        problems.append("%s is out of date with %s and the tools' results" % (
            os.path.relpath(ly_path, ROOT), example.clip))
    if not os.path.exists(png_path):
        problems.append("%s is missing" % os.path.relpath(png_path, ROOT))
    elif png_source(png_path) != ly_digest(kept):
        problems.append("%s was not drawn from %s" % (
            os.path.relpath(png_path, ROOT), os.path.relpath(ly_path, ROOT)))
    return problems


def check(apply):
    """Every picture's input made again from its clip and the tools' results
    must be the input kept, and its PNG drawn from that input."""
    problems = []
    names = {e.name for e in EXAMPLES}
    for entry in sorted(os.listdir(PICTURES)):
        stem, ext = os.path.splitext(entry)
        if ext in (".ly", ".png") and stem not in names:
            problems.append("%s belongs to no example" % entry)
    for example in EXAMPLES:
        problems += out_of_date(example, book(example, apply, warner(example)))
    for problem in problems:
        print("pictures: " + problem, file=sys.stderr)
    if problems:
        print("pictures: redraw them with: " + REDRAW, file=sys.stderr)
        return 1
    return 0


def runnable(apply):
    if os.access(apply, os.X_OK):
        return True
    print("pictures: no BrevantApply at %s: build it first (bash scripts/build), or name it with --apply" % apply,
          file=sys.stderr)
    return False


def main(argv):
    parser = argparse.ArgumentParser(description="Engraves the README's example clips.")
    parser.add_argument("--all", action="store_true", help="redraw every picture that is out of date")
    parser.add_argument("--only", action="append", default=[], metavar="NAME", help="with --all: this picture")
    parser.add_argument("--check", action="store_true", help="check every picture is up to date")
    parser.add_argument("--apply", default=os.path.join(ROOT, "build", "native", "apply", "BrevantApply"))
    parser.add_argument("--lilypond", default="lilypond")
    parser.add_argument("--clef", default="Treble")
    parser.add_argument("--key", default="")
    parser.add_argument("--time", default="4/4")
    parser.add_argument("clip", nargs="?")
    args = parser.parse_args(argv)
    if (args.check or args.all) and not runnable(args.apply):
        return 1
    if args.check:
        return check(args.apply)
    if args.all:
        redraw(args.apply, args.lilypond, args.only)
        return 0
    if args.clip:
        print(music_of(clip_lines(read_clip(args.clip)[0]), args.clef, args.key, args.time))
        return 0
    parser.print_usage(sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
