#!/usr/bin/env python3
"""Engraves the README's example clips as notation, before and after each tool.

A clip becomes LilyPond input: the clef, key and time signature in force (given
per example below, or the clip's own), pitches from staff positions under the
clef and key, notes, chords, rests, a chord's second voice, ties, slurs, marks,
dynamics, pedal marks and bar lines. Each picture stacks the clip as written and
the clip after each tool, as BrevantApply gives it, each labelled with the bars
the tool changed. Every picture keeps its LilyPond input beside it (NAME.ly);
the PNG carries the SHA-256 of that input, so the check below can tell a
picture drawn from other input without comparing images.

  render.py --all              redraw every picture that is out of date (needs lilypond)
  render.py --all --only NAME  the same for picture NAME only (--only may come again)
  render.py --check            make every picture's input again and compare it
                               with the one kept (no lilypond needed)
  render.py CLIP               print the LilyPond music of one clip
Options: --apply PATH (BrevantApply; build/native/apply/BrevantApply unless
given), --lilypond PATH.
Objects that cannot be drawn are named on standard error.
"""

import argparse
import binascii
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from fractions import Fraction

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
# Reading clip lines.


@dataclass
class Obj:
    kind: str
    fields: dict


def parse_line(line):
    """An object line as its type and fields; None for any other line."""
    if not line.startswith("|") or len(line) < 2:
        return None
    parts = line[1:].split("|")
    fields = {}
    for part in parts[1:]:
        name, colon, value = part.partition(":")
        if colon:
            fields.setdefault(name, value)
    return Obj(parts[0], fields)


def clip_lines(text):
    """The lines of a clip text, CR LF or LF, up to its end-of-file byte."""
    text = text.split("\x1a", 1)[0]
    return text.replace("\r\n", "\n").replace("\r", "\n").split("\n")


def bars_of(lines):
    """The clip's object lines in bars: each bar up to and with its bar line."""
    bars, current = [], []
    for line in lines:
        if not line.startswith("|"):
            continue
        current.append(line)
        obj = parse_line(line)
        if obj and obj.kind == "Bar":
            bars.append(current)
            current = []
    if current:
        bars.append(current)
    return bars


def changed_bars(before, after):
    """The numbers (from 1) of the bars whose lines differ."""
    a, b = bars_of(before), bars_of(after)
    return [i + 1 for i in range(max(len(a), len(b)))
            if (a[i] if i < len(a) else None) != (b[i] if i < len(b) else None)]


def changed_caption(numbers):
    if not numbers:
        return "no bar changed"
    words = [str(n) for n in numbers]
    if len(words) == 1:
        return "bar %s changed" % words[0]
    return "bars %s and %s changed" % (", ".join(words[:-1]), words[-1])


# ---------------------------------------------------------------------------
# Pitches.

CLEF_MIDDLE = {"Treble": 34, "Bass": 22, "Alto": 28, "Tenor": 26}  # B4, D3, C4, A3 as 7*octave+step
ACCIDENTAL = {"#": 1, "b": -1, "n": 0, "x": 2, "v": -2}
ALTER_NAME = {2: "isis", 1: "is", 0: "", -1: "es", -2: "eses"}
SHARPS, FLATS = "FCGDAEB", "BEADGCF"
MAJOR_SHARP = ["c", "g", "d", "a", "e", "b", "fis", "cis"]
MAJOR_FLAT = ["c", "f", "bes", "ees", "aes", "des", "ges", "ces"]
POSITION = re.compile(r"^([#bnxv]?)(-?\d+)(\^?)$")


def key_alterations(signature):
    """A Key object's Signature as {step letter: alteration}, and its LilyPond key."""
    alters = {}
    items = [s for s in signature.split(",") if s and s not in ("C", "Am")]
    for item in items:
        if len(item) != 2 or item[0] not in "ABCDEFG" or item[1] not in "#b":
            return None, None
        alters[item[0]] = 1 if item[1] == "#" else -1
    letters = "".join(sorted(alters, key=lambda l: (SHARPS if alters[l] > 0 else FLATS).index(l)))
    if not alters:
        return alters, "c"
    if all(v > 0 for v in alters.values()) and SHARPS.startswith(letters):
        return alters, MAJOR_SHARP[len(letters)]
    if all(v < 0 for v in alters.values()) and FLATS.startswith(letters):
        return alters, MAJOR_FLAT[len(letters)]
    return None, None


def pitch_name(step, alter):
    octave, degree = divmod(step, 7)
    marks = octave - 3
    return "cdefgab"[degree] + ALTER_NAME[alter] + ("'" * marks if marks > 0 else "," * -marks)


# ---------------------------------------------------------------------------
# Durations.

BASE = {"Whole": 1, "Half": 2, "4th": 4, "8th": 8, "16th": 16, "32nd": 32, "64th": 64}
MARK = {"Staccato": "-.", "Staccatissimo": "-!", "Accent": "->", "Tenuto": "--", "Marcato": "-^"}


def dotted_length(base, dots):
    """The length in whole notes of a note value 1/base with that many dots."""
    return Fraction(1, base) * (Fraction(2) - Fraction(1, 2 ** dots))


def lily_duration(base, dots):
    """A note value 1/base with that many dots as a LilyPond duration."""
    return str(base) + "." * dots


@dataclass
class Duration:
    base: int
    dots: int
    triplet: str      # "", "First", "Middle" or "End"
    grace: bool
    slur: bool
    marks: list

    @property
    def text(self):
        """The LilyPond duration: "4.", "8"."""
        return lily_duration(self.base, self.dots)

    @property
    def length(self):
        if self.grace:
            return Fraction(0)
        whole = dotted_length(self.base, self.dots)
        return whole * Fraction(2, 3) if self.triplet else whole


def read_duration(value, warn):
    tokens = value.split(",")
    base = BASE.get(tokens[0])
    if base is None:
        warn("a note value it cannot read: %r" % value)
        return None
    dots, triplet, grace, slur, marks = 0, "", False, False, []
    for token in tokens[1:]:
        if token == "Dotted":
            dots = 1
        elif token == "DblDotted":
            dots = 2
        elif token.startswith("Triplet"):
            triplet = {"Triplet": "Middle", "Triplet=First": "First", "Triplet=End": "End"}.get(token, "Middle")
        elif token == "Grace":
            grace = True
        elif token == "Slur":
            slur = True
        elif token in MARK:
            marks.append(MARK[token])
        else:
            warn("a duration token it cannot draw: %r in %r" % (token, value))
    return Duration(base, dots, triplet, grace, slur, marks)


def lily_length(length):
    """A length in whole notes as a LilyPond duration (spacers, \\partial)."""
    for base in (1, 2, 4, 8, 16, 32, 64):
        for dots in (0, 1, 2):
            if dotted_length(base, dots) == length:
                return lily_duration(base, dots)
    return "1*%d/%d" % (length.numerator, length.denominator)


# ---------------------------------------------------------------------------
# The staff: what is in force, and the pitch of a position.


@dataclass
class Staff:
    clef: str = "Treble"
    octave: int = 0
    key: dict = field(default_factory=dict)
    bar_accidentals: dict = field(default_factory=dict)   # position -> alteration, this bar
    held: dict = field(default_factory=dict)              # position -> alteration, tied into the next object

    def pitch(self, position, held, warn):
        """A Pos item as (LilyPond pitch, tied onward, position, alteration), or
        None. An accidental holds at its position to the bar line, and a note
        tied into keeps the alteration of the note before it."""
        m = POSITION.match(position)
        if not m:
            warn("a position it cannot read: %r" % position)
            return None
        sign, number, tie = m.group(1), int(m.group(2)), m.group(3) == "^"
        step = CLEF_MIDDLE[self.clef] + 7 * self.octave + number
        if sign:
            alter = ACCIDENTAL[sign]
            self.bar_accidentals[number] = alter
        elif number in self.bar_accidentals:
            alter = self.bar_accidentals[number]
        elif number in held:
            alter = held[number]
        else:
            alter = self.key.get("CDEFGAB"[step % 7], 0)
        return pitch_name(step, alter) + ("!" if sign else ""), tie, number, alter


# ---------------------------------------------------------------------------
# Turning objects into LilyPond music.


@dataclass
class Item:
    """One part of a timed object in one voice."""
    start: Fraction
    length: Fraction
    text: str
    grace: bool = False
    post: list = field(default_factory=list)
    triplet: str = ""
    voice: int = 0
    stem: str = ""


DYNAMICS = {"ppp", "pp", "p", "mp", "mf", "f", "ff", "fff", "sf", "sfz", "fp", "sp", "rfz", "fz"}
VARIANCE = {"Crescendo": '_\\markup \\italic "cresc."', "Decrescendo": '_\\markup \\italic "decresc."',
            "Diminuendo": '_\\markup \\italic "dim."', "Sforzando": "\\sfz", "Rinforzando": "\\rfz"}
BARS = {"Single": "", "SectionClose": '\\bar "|."', "Double": '\\bar "||"', "SectionOpen": '\\bar ".|"',
        "LocalRepeatOpen": '\\bar ".|:"', "LocalRepeatClose": '\\bar ":|."',
        "MasterRepeatOpen": '\\bar ".|:"', "MasterRepeatClose": '\\bar ":|."'}
TIMED = ("Note", "Chord", "Rest", "RestChord")
BOXED = "\\once \\override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print)"


class Engraver:
    """Walks a clip's objects and lays out its voices and bars."""

    def __init__(self, clef="Treble", key="", time="4/4", warn=None, boxed=()):
        self.boxed = boxed       # the numbers of the bars whose numbers are drawn boxed
        self.warn = warn or (lambda message: print("render: " + message, file=sys.stderr))
        self.staff = Staff()
        self.voices = ([], [])
        self.heads = []          # (time, kind, LilyPond text): clef, key, time and tempo as they come
        self.times = []          # (time, length of a bar): each time signature as it comes
        self.now = Fraction(0)
        self.bar_ends = []       # (time, bar style text) of each bar line
        self.pending = []        # marks waiting for the next timed object
        self.slur_item = None    # the item a slur in progress started on
        self.last_item = None
        self.line = ""
        self.closed = False      # no timed object after the last bar line
        self.set_clef(clef)
        self.set_key(key)
        self.set_time(time)

    # What is in force.
    def set_clef(self, clef, shift=""):
        if clef not in CLEF_MIDDLE:
            self.warn("a clef it cannot draw: %r" % self.line)
            return
        self.staff.clef = clef
        self.staff.octave = {"Octave Up": 1, "Octave Down": -1}.get(shift, 0)
        suffix = {1: "^8", -1: "_8"}.get(self.staff.octave, "")
        name = clef.lower() + suffix
        text = '\\clef "%s"' % name if suffix else "\\clef " + name
        # A clef the clip repeats is drawn again, as the host draws it.
        self.head("clef", text if self.now == 0 else "\\set Staff.forceClef = ##t " + text)

    def set_key(self, signature):
        alters, tonic = key_alterations(signature)
        if alters is None:
            self.warn("a key signature it cannot draw: %r" % (self.line or signature))
            return
        self.staff.key = alters
        self.head("key", "\\key %s \\major" % tonic)

    def set_time(self, signature):
        named = {"Common": ("4/4", "\\defaultTimeSignature"), "AllaBreve": ("2/2", "\\defaultTimeSignature")}
        text, style = named.get(signature, (signature, "\\numericTimeSignature"))
        m = re.match(r"^(\d+)/(\d+)$", text)
        if not m:
            self.warn("a time signature it cannot draw: %r" % (self.line or signature))
            return
        self.head("time", "%s \\time %s" % (style, text))
        self.times.append((self.now, Fraction(int(m.group(1)), int(m.group(2)))))

    def head(self, kind, text):
        """What comes into force now; it replaces the same kind set at the same moment."""
        self.heads = [h for h in self.heads if (h[0], h[1]) != (self.now, kind)] + [(self.now, kind, text)]

    # The objects.
    def run(self, lines):
        for line in lines:
            self.line = line
            if not line or line.startswith("!NoteWorthyComposer"):
                continue
            obj = parse_line(line)
            if obj is None:
                self.warn("a line it cannot draw: %r" % line)
                continue
            self.object(obj)
        self.finish()
        return self

    def object(self, obj):
        f = obj.fields
        if obj.kind in TIMED:
            self.timed(obj)
        elif obj.kind == "Bar":
            self.bar(f.get("Style", "Single"))
        elif obj.kind == "Clef":
            self.set_clef(f.get("Type", ""), f.get("OctaveShift", ""))
        elif obj.kind == "Key":
            self.set_key(f.get("Signature", ""))
        elif obj.kind == "TimeSig":
            self.set_time(f.get("Signature", ""))
        elif obj.kind == "Dynamic" and f.get("Style") in DYNAMICS:
            self.pending.append("\\" + f["Style"])
        elif obj.kind == "DynamicVariance" and f.get("Style") in VARIANCE:
            self.pending.append(VARIANCE[f["Style"]])
        elif obj.kind == "SustainPedal":
            self.pending.append("\\sustainOff" if f.get("Status") == "Released" else "\\sustainOn")
        elif obj.kind == "Text" and f.get("Text", "").startswith('"'):
            words = f["Text"][1:-1] if f["Text"].endswith('"') else f["Text"][1:]
            self.pending.append('%s\\markup \\italic "%s"' % ("_" if f.get("Pos", "0").startswith("-") else "^",
                                                             words.replace("\\", "").replace('"', "")))
        elif obj.kind == "Tempo" and f.get("Tempo", "").isdigit():
            self.head("tempo", "\\tempo 4 = " + f["Tempo"])
        elif obj.kind == "TempoVariance" and f.get("Style") == "Fermata":
            self.pending.append("\\fermata")
        else:
            self.warn("an object it cannot draw: %r" % self.line)

    def timed(self, obj):
        f = obj.fields
        first = read_duration(f.get("Dur", ""), self.warn)
        if first is None:
            return
        second = read_duration(f["Dur2"], self.warn) if "Dur2" in f else None
        if "Dur2" in f and second is None:
            return
        held, self.staff.held = self.staff.held, {}
        parts = []   # (duration, pitches or None, upper)
        if obj.kind in ("Note", "Chord"):
            parts.append((first, self.pitches(f.get("Pos", ""), held), True))
        else:
            parts.append((first, None, True))
        if second is not None:
            parts.append((second, self.pitches(f.get("Pos2", ""), held), False))
            if obj.kind == "Chord" and parts[1][1] and parts[0][1]:
                # The higher part is the upper voice, stems up.
                top = lambda p: max(n for _, _, n in p)
                upper_first = top(parts[0][1]) >= top(parts[1][1])
                parts = [(parts[0][0], parts[0][1], upper_first), (parts[1][0], parts[1][1], not upper_first)]
            elif obj.kind == "RestChord":
                up = "Stem=Down" not in f.get("Opts", "")
                parts = [(parts[0][0], None, not up), (parts[1][0], parts[1][1], up)]
        if any(p[1] == [] for p in parts):
            return
        items = []
        for duration, pitches, upper in parts:
            item = self.item(obj, duration, pitches, beam=not items)
            self.place(item, 0 if upper else 1)
            items.append(item)
        # The object's marks, slur and pending marks go with its first part.
        main = items[0]
        self.attach(main)
        self.slur(main, first.slur)
        self.last_item = main
        self.closed = False
        self.now += min(p[0].length for p in parts)

    def attach(self, item):
        """The marks waiting for a note go on it; a second dynamic at one note as text."""
        dynamics = 0
        for mark in self.pending:
            if mark[1:] in DYNAMICS:
                dynamics += 1
                if dynamics > 1:
                    mark = '_\\markup \\dynamic "%s"' % mark[1:]
            item.post.append(mark)
        self.pending = []

    def pitches(self, value, held):
        out = []
        for position in value.split(","):
            read = self.staff.pitch(position, held, self.warn)
            if read is None:
                return []
            name, tie, number, alter = read
            if tie:
                self.staff.held[number] = alter
            out.append((name, tie, number))
        return out

    def item(self, obj, duration, pitches, beam):
        if pitches is None:
            hidden = obj.fields.get("Visibility") == "Never"
            head = ("s" if hidden else "r") + duration.text
        elif len(pitches) == 1 and obj.kind == "Note":
            name, tie, _ = pitches[0]
            head = name + duration.text + ("~" if tie else "")
        else:
            head = "<%s>%s" % (" ".join(n + ("~" if t else "") for n, t, _ in pitches), duration.text)
        item = Item(self.now, duration.length, head, grace=duration.grace, triplet=duration.triplet)
        item.post.extend(duration.marks)
        opts = obj.fields.get("Opts", "").split(",")
        if beam and "Beam=First" in opts:
            item.post.append("[")
        elif beam and "Beam=End" in opts:
            item.post.append("]")
        item.stem = next((o[5:] for o in opts if o.startswith("Stem=")), "")
        return item

    def place(self, item, voice):
        """Puts an item into its voice, or the other when that one still sounds."""
        ends = [self.voice_end(v) for v in (0, 1)]
        if ends[voice] > self.now and ends[1 - voice] <= self.now:
            voice = 1 - voice
        elif ends[voice] > self.now:
            self.warn("an object that starts while both voices still sound: %r" % self.line)
        item.voice = voice
        self.voices[voice].append(item)

    def voice_end(self, voice):
        items = self.voices[voice]
        return items[-1].start + items[-1].length if items else Fraction(0)

    def slur(self, item, holds):
        """The host's slur: from an object holding Slur to the next that holds none."""
        if holds and self.slur_item is None:
            self.slur_item = item
        elif not holds and self.slur_item is not None:
            if self.slur_item.voice != item.voice:
                self.warn("a slur between two voices: %r" % self.line)
            else:
                self.slur_item.post.append("(")
                item.post.append(")")
            self.slur_item = None

    def bar(self, style):
        self.closed = True
        if style not in BARS:
            self.warn("a bar line style it cannot draw, drawn plain: %r" % self.line)
        self.bar_ends.append((self.now, BARS.get(style, "")))
        self.staff.bar_accidentals = {}

    def finish(self):
        if self.slur_item is not None:
            self.warn("a slur that ends after the clip: drawn as a short curve after its first note")
            self.slur_item.post.append("\\laissezVibrer")
        if self.pending:
            if self.last_item is None:
                self.warn("marks after the last note: " + " ".join(self.pending))
            else:
                self.attach(self.last_item)

    # The music text.
    def music(self):
        """The clip as a LilyPond music expression."""
        two = bool(self.voices[1])
        first = self.text_of(0, two)
        if not two:
            return "{\n%s\n}" % first
        return "<<\n{\n%s\n}\n\\new Voice {\n%s\n}\n>>" % (first, self.text_of(1, two))

    def text_of(self, voice, two):
        """One voice's text, a line per bar; the first voice carries the bar
        lines and what is in force."""
        marks = [(t, 0, i, "|" if voice else (style + " |" if style else "|"))
                 for i, (t, style) in enumerate(self.bar_ends)]
        if voice == 0:
            marks += [(t, 1, i, text) for i, (t, _, text) in enumerate(self.heads)]
            marks += [(t, 2, 0, text) for t, text in self.measure_lengths().items()]
            marks += [(self.bar_ends[n - 2][0], 1, -1, BOXED) for n in self.boxed if 2 <= n <= len(self.bar_ends) + 1]
        marks.sort()
        state = {"at": Fraction(0), "triplet": False}
        lines = []
        words = (["\\voiceOne" if voice == 0 else "\\voiceTwo"] if two else []) + (
            ["\\autoBeamOff"] if voice == 0 else [])

        def fill(moment):
            if moment > state["at"]:
                words.append("s" + lily_length(moment - state["at"]))
                state["at"] = moment

        def close_triplet():
            if state["triplet"]:
                words[-1] += " }"
                state["triplet"] = False

        def marks_up_to(moment):
            while marks and marks[0][0] <= moment:
                t, order, _, text = marks.pop(0)
                fill(t)
                if order == 0:
                    close_triplet()
                    words.append(text)
                    lines.append(" ".join(words))
                    words.clear()
                else:
                    words.append(text)

        stem, beamed = "", False
        for item in self.voices[voice]:
            marks_up_to(item.start)
            fill(item.start)
            # A beamed group's stems go the way of its first note's.
            if not two and not beamed and item.stem != stem:
                stem = item.stem
                words.append({"Up": "\\stemUp", "Down": "\\stemDown"}.get(stem, "\\stemNeutral"))
            if state["triplet"] and item.triplet in ("", "First"):
                close_triplet()
            text = ("\\grace " if item.grace else "") + item.text + "".join(item.post)
            if item.triplet and not state["triplet"]:
                text = "\\tuplet 3/2 { " + text
                state["triplet"] = True
            words.append(text)
            beamed = "[" in item.post or beamed and "]" not in item.post
            if item.triplet == "End":
                close_triplet()
            state["at"] = max(state["at"], item.start + item.length)
        marks_up_to(self.now)
        fill(self.now)
        close_triplet()
        if voice == 0 and not self.closed:
            words.append('\\bar ""')
        if words:
            lines.append(" ".join(words))
        return "\n".join(lines)

    def measure_lengths(self):
        """What sets the length of a bar that is not the time signature's."""
        out = {}
        times = self.time_at()
        ends = [t for t, _ in self.bar_ends]
        for i, (start, end) in enumerate(zip([Fraction(0)] + ends[:-1], ends)):
            length = end - start
            nominal = times(start)
            if length == nominal or length == 0:
                continue
            if i == 0:
                out[start] = "\\partial " + lily_length(length)
            else:
                out[start] = "\\set Timing.measureLength = #(ly:make-moment %d/%d)" % (
                    length.numerator, length.denominator)
                following = start + length
                if following < self.now or i + 1 < len(ends):
                    out.setdefault(following, "\\set Timing.measureLength = #(ly:make-moment %d/%d)" % (
                        times(following).numerator, times(following).denominator))
        return out

    def time_at(self):
        def at(moment):
            current = Fraction(1)
            for t, length in self.times:
                if t <= moment:
                    current = length
            return current
        return at


def music_of(lines, clef="Treble", key="", time="4/4", warn=None, boxed=()):
    """The LilyPond music of a clip's lines, the numbers of the bars in boxed drawn in a box."""
    return Engraver(clef, key, time, warn, boxed).run(lines).music()


# ---------------------------------------------------------------------------
# The tools, and a picture of an example.


def apply_tool(apply, options, text):
    """BrevantApply's result: (lines, None), or (None, what it says) when it changes nothing."""
    run = subprocess.run([apply] + options, input=text.encode("latin-1"), capture_output=True)
    if run.returncode == 0:
        return clip_lines(run.stdout.decode("latin-1")), None
    said = (run.stdout if run.returncode == 99 else run.stderr).decode("latin-1").strip()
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
    with open(os.path.join(ROOT, example.clip), encoding="latin-1", newline="") as f:
        text = f.read()
    lines = clip_lines(text)
    setup = dict(clef=example.clef, key=example.key, time=example.time)
    parts = ["%% %s: %s; redraw with %s" % (example.name, example.clip, REDRAW),
             '\\version "%s"' % LY_VERSION, HEADER,
             '\\markup \\bold "As written"', score(music_of(lines, warn=warn, **setup))]
    for label, options in example.tools:
        after, said = apply_tool(apply, options, text)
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
    return lambda message: print("render: %s (%s): cannot draw %s" % (example.name, example.clip, message),
                                 file=sys.stderr)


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
    print("pictures: %d up to date" % len(EXAMPLES))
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
        with open(args.clip, encoding="latin-1", newline="") as f:
            print(music_of(clip_lines(f.read()), args.clef, args.key, args.time))
        return 0
    parser.print_usage(sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
