"""Clip text as the tools read it: its lines, each object's type and fields,
its bars, and the note values and positions of its notes.

A clip is a list of text lines. An object line starts with "|"; its type runs
up to the next "|", and each "|" after it opens a field, "Name:value". The
bars here are the tools' bars, so that the numbers of the bars a tool changed
are those a reader counts in the picture.
"""

import re
from dataclasses import dataclass
from fractions import Fraction

TIMED = ("Note", "Chord", "Rest", "RestChord")
# The objects that hold a second voice in Dur2 and Pos2.
TWO_VOICES = ("Chord", "RestChord")


@dataclass
class Obj:
    kind: str
    fields: dict

    @property
    def hidden(self):
        return self.fields.get("Visibility") == "Never"


def object_type(line):
    """A line's object type: after its leading "|" up to the next "|", the
    character right after the "|" always taken; "" for a line of one character
    or one that does not begin with "|"."""
    if len(line) < 2 or line[0] != "|":
        return ""
    end = line.find("|", 2)
    return line[1:end if end >= 0 else len(line)]


def parse_line(line):
    """An object line as its type and fields, the first field of a name
    counting; None for a line without a type."""
    kind = object_type(line)
    if not kind:
        return None
    fields = {}
    for part in line[1 + len(kind):].split("|")[1:]:
        name, colon, value = part.partition(":")
        if colon:
            fields.setdefault(name, value)
    return Obj(kind, fields)


def read_clip(path):
    """A clip file's text and its encoding: UTF-8, what the host writes now,
    or, when its bytes are not, Latin-1, which takes any byte."""
    with open(path, "rb") as f:
        data = f.read()
    try:
        return data.decode("utf-8"), "utf-8"
    except UnicodeDecodeError:
        return data.decode("latin-1"), "latin-1"


def clip_lines(text):
    """The lines of a clip text, CR LF or LF, up to its end-of-file byte."""
    text = text.split("\x1a", 1)[0]
    return text.replace("\r\n", "\n").replace("\r", "\n").split("\n")


def bars_of(lines):
    """The clip's object lines in bars, as the tools walk them: each bar up to
    and with its bar line. A line without a type (the clip's last line, a
    blank one) ends a bar too."""
    bars, current = [], []
    for line in lines:
        kind = object_type(line)
        if kind:
            current.append(line)
        if current and kind in ("Bar", ""):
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


# ---------------------------------------------------------------------------
# Note values.

NOTE_VALUES = {"Whole": 1, "Half": 2, "4th": 4, "8th": 8, "16th": 16, "32nd": 32, "64th": 64}
TRIPLETS = {"Triplet=First": "First", "Triplet": "Middle", "Triplet=End": "End"}


def dotted_length(base, dots):
    """The length in whole notes of a note value 1/base with that many dots."""
    return Fraction(1, base) * (Fraction(2) - Fraction(1, 2 ** dots))


@dataclass
class Duration:
    base: int
    dots: int
    triplet: str      # "", "First", "Middle" or "End"
    grace: bool
    slur: bool
    marks: list       # the other tokens, as they stand

    @property
    def length(self):
        if self.grace:
            return Fraction(0)
        whole = dotted_length(self.base, self.dots)
        return whole * Fraction(2, 3) if self.triplet else whole


def read_duration(value):
    """A Dur value, its tokens in any order; None when the tools cannot read
    its length either: without exactly one note value, or with both Dotted and
    DblDotted."""
    bases, dots, triplet, grace, slur, marks = [], set(), "", False, False, []
    for token in value.split(","):
        if token in NOTE_VALUES:
            bases.append(NOTE_VALUES[token])
        elif token in ("Dotted", "DblDotted"):
            dots.add(token)
        elif token in TRIPLETS:
            triplet = TRIPLETS[token]
        elif token == "Grace":
            grace = True
        elif token == "Slur":
            slur = True
        elif token:
            marks.append(token)
    if len(bases) != 1 or len(dots) > 1:
        return None
    return Duration(bases[0], {"Dotted": 1, "DblDotted": 2}.get(dots.pop() if dots else "", 0),
                    triplet, grace, slur, marks)


def voices_of(obj):
    """The Dur and Pos values of a timed object's voices: its own, and of a
    chord or rest chord with a Dur2 also its second voice. A rest's Pos is no
    pitch."""
    pos = obj.fields.get("Pos", "") if obj.kind in ("Note", "Chord") else None
    voices = [(obj.fields.get("Dur", ""), pos)]
    if obj.kind in TWO_VOICES and "Dur2" in obj.fields:
        voices.append((obj.fields["Dur2"], obj.fields.get("Pos2", "")))
    return voices


# ---------------------------------------------------------------------------
# Positions.

POSITION = re.compile(r"^([#bnxv]?)(-?\d{1,6})(?!\d)(.*)$")


@dataclass
class Position:
    accidental: str   # "", "#", "b", "n", "x" or "v"
    number: int       # staff steps from the middle line
    tied: bool        # tied onward: "^" after the number


def read_position(text):
    """One item of a Pos value; None when it has no number."""
    m = POSITION.match(text)
    if not m:
        return None
    return Position(m.group(1), int(m.group(2)), "^" in m.group(3))
