"""A clip's music as LilyPond input: the staff, what is in force on it, and
the engraver that walks the clip's objects and lays out its voices and bars.

It draws the clef, key and time signature in force (given, or the clip's
own), pitches from staff positions under the clef and key, notes, chords,
rests, rests of many bars, a chord's second voice, triplets and grace notes, ties, slurs, marks,
hairpins, dynamics, pedal marks, texts and performance words, tempo marks,
fermatas, breath marks and caesuras, endings, flow marks and bar lines. What
no reader sees (hidden objects, spacers, layout boundaries, MIDI objects and
instrument changes) it leaves out without a word; anything else it cannot
draw it names.
"""

import re
import sys
from dataclasses import dataclass, field
from fractions import Fraction

from clip import TIMED, parse_line, read_duration, read_position, voices_of, dotted_length

# ---------------------------------------------------------------------------
# Pitches and durations.

CLEF_MIDDLE = {"Treble": 34, "Bass": 22, "Alto": 28, "Tenor": 26}  # B4, D3, C4, A3 as 7*octave+step
ACCIDENTAL = {"#": 1, "b": -1, "n": 0, "x": 2, "v": -2}
ALTER_NAME = {2: "isis", 1: "is", 0: "", -1: "es", -2: "eses"}
SHARPS, FLATS = "FCGDAEB", "BEADGCF"
MAJOR_SHARP = ["c", "g", "d", "a", "e", "b", "fis", "cis"]
MAJOR_FLAT = ["c", "f", "bes", "ees", "aes", "des", "ges", "ces"]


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


MARK = {"Staccato": "-.", "Staccatissimo": "-!", "Accent": "->", "Tenuto": "--", "Marcato": "-^"}


def lily_duration(base, dots):
    """A note value 1/base with that many dots as a LilyPond duration."""
    return str(base) + "." * dots


def lily_length(length):
    """A length in whole notes as a LilyPond duration (spacers, \\partial)."""
    for base in (1, 2, 4, 8, 16, 32, 64):
        for dots in (0, 1, 2):
            if dotted_length(base, dots) == length:
                return lily_duration(base, dots)
    return "1*%d/%d" % (length.numerator, length.denominator)


def moment(length):
    return "#(ly:make-moment %d/%d)" % (length.numerator, length.denominator)


def markup(words, style="\\italic", below=False):
    """Words as a markup on a note, above it or below."""
    text = words.replace("\\", "").replace('"', "")
    return '%s\\markup %s"%s"' % ("_" if below else "^", style + " " if style else "", text)


# ---------------------------------------------------------------------------
# The staff: what is in force, and the pitch of a position.


@dataclass
class Staff:
    clef: str = "Treble"
    octave: int = 0
    key: dict = field(default_factory=dict)
    bar_accidentals: dict = field(default_factory=dict)   # position -> alteration, this bar
    held: dict = field(default_factory=dict)              # position -> alteration, tied into the next object

    def pitch(self, text, held, warn):
        """A Pos item as (LilyPond pitch, tied onward, position, alteration), or
        None. An accidental holds at its position to the bar line, and a note
        tied into keeps the alteration of the note before it."""
        position = read_position(text)
        if position is None:
            warn("a position it cannot read: %r" % text)
            return None
        number = position.number
        step = CLEF_MIDDLE[self.clef] + 7 * self.octave + number
        if position.accidental:
            alter = ACCIDENTAL[position.accidental]
            self.bar_accidentals[number] = alter
        elif number in self.bar_accidentals:
            alter = self.bar_accidentals[number]
        elif number in held:
            alter = held[number]
        else:
            alter = self.key.get("CDEFGAB"[step % 7], 0)
        return pitch_name(step, alter) + ("!" if position.accidental else ""), position.tied, number, alter


# ---------------------------------------------------------------------------
# What the clip's objects become.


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
    top: str = ""        # its highest pitch, none for a rest


@dataclass
class Mark:
    """What the first voice carries between its items: a bar line, what comes
    into force, a flow mark. At one moment marks go in the order of `rank`,
    then as they came."""
    time: Fraction
    rank: int
    seq: int
    text: str
    bar_line: bool = False   # it ends a line of the text
    kind: str = ""           # of what comes into force: "clef", "key", "time" or "tempo"

    @property
    def key(self):
        return (self.time, self.rank, self.seq)


# The ranks of marks at one moment: what the clip has before its bar line
# there, the bar line, a boxed bar number, what comes into force, what the
# clip has after the bar line, and the length of the bar it begins.
BEFORE_BAR, BAR_LINE, BOX, HEAD, AFTER_BAR, MEASURE = range(6)

DYNAMICS = {"ppp", "pp", "p", "mp", "mf", "f", "ff", "fff", "sf", "sfz", "fp", "sp", "rfz", "fz"}
VARIANCE = {"Crescendo": '_\\markup \\italic "cresc."', "Decrescendo": '_\\markup \\italic "decresc."',
            "Diminuendo": '_\\markup \\italic "dim."', "Sforzando": "\\sfz", "Rinforzando": "\\rfz"}
BARS = {"Single": "", "SectionClose": '\\bar "|."', "Double": '\\bar "||"', "SectionOpen": '\\bar ".|"',
        "LocalRepeatOpen": '\\bar ".|:"', "LocalRepeatClose": '\\bar ":|."',
        "MasterRepeatOpen": '\\bar ".|:"', "MasterRepeatClose": '\\bar ":|."',
        "BrokenSingle": '\\bar "!"', "BrokenDouble": '\\bar "||"', "Transparent": '\\bar ""'}
# Bar lines an ending goes on over; any other closes it.
OPEN_TO_ENDINGS = ("Single", "BrokenSingle", "Transparent")
BOXED = "\\once \\override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print)"
# A fermata over a bar line.
BAR_FERMATA = "\\once \\set Staff.caesuraType = #'() \\caesura ^\\fermata"
FLOW = {"Segno": "\\segnoMark 1", "Coda": "\\codaMark 1",
        "Fine": '\\textEndMark \\markup \\italic "Fine"',
        "ToCoda": '\\textEndMark \\markup { \\italic "To Coda" \\musicglyph "scripts.coda" }',
        "DaCapo": '\\textEndMark \\markup \\italic "D.C."',
        "DCalFine": '\\textEndMark \\markup \\italic "D.C. al Fine"',
        "DCalCoda": '\\textEndMark \\markup \\italic "D.C. al Coda"',
        "DalSegno": '\\textEndMark \\markup \\italic "D.S."',
        "DSalFine": '\\textEndMark \\markup \\italic "D.S. al Fine"',
        "DSalCoda": '\\textEndMark \\markup \\italic "D.S. al Coda"'}
TEMPO_WORDS = {"Accelerando": "accel.", "Allargando": "allarg.", "Rallentando": "rall.", "Ritardando": "rit.",
               "Ritenuto": "riten.", "Rubato": "rubato", "Stringendo": "string."}
# Pauses that stand between two notes.
PAUSES = {"Breath Mark": "\\breathe", "Caesura": "\\caesura"}
PERFORMANCE = {"Ad Libitum": "ad lib.", "Animato": "animato", "Cantabile": "cantabile", "Con brio": "con brio",
               "Dolce": "dolce", "Espressivo": "espressivo", "Grazioso": "grazioso", "Legato": "legato",
               "Maestoso": "maestoso", "Marcato": "marcato", "Meno mosso": "meno mosso",
               "Poco a poco": "poco a poco", "Più mosso": "più mosso", "Semplice": "semplice",
               "Simile": "simile", "Solo": "solo", "Sostenuto": "sostenuto", "Sotto Voce": "sotto voce",
               "Staccato": "staccato", "Subito": "subito", "Tenuto": "tenuto", "Tutti": "tutti",
               "Volta Subito": "volta subito"}
TEXT_FONTS = {"StaffBold": "\\bold", "StaffItalic": "\\italic", "StaffLyric": "", "PageTitleText": "\\bold",
              "PageText": "", "PageSmallText": "\\small"}
TEMPO_BASE = {"Eighth": "8", "Eighth Dotted": "8.", "Quarter": "4", "Quarter Dotted": "4.", "Half": "2",
              "Half Dotted": "2."}
# What a reader never sees on the page.
UNSEEN = ("Spacer", "Boundary", "MidiInstruct", "MPC", "Instrument")
HIDDEN_HEADS = {"clef": "\\once \\omit Staff.Clef ", "key": "\\once \\omit Staff.KeySignature ",
                "time": "\\once \\omit Staff.TimeSignature "}
HAIRPINS = {"Crescendo": "\\<", "Diminuendo": "\\>"}
MULTI_REST = ("\\once \\set Staff.restNumberThreshold = #0 \\once \\override MultiMeasureRest.expand-limit = #0 "
              "\\once \\override MultiMeasureRestNumber.stencil = "
              "#(lambda (grob) (grob-interpret-markup grob (markup #:number \"%d\"))) ")
# After the clip, where a slur or a hairpin that goes on past its end ends.
TAIL = "\\once \\omit Score.BarNumber \\hideNotes %s16%s \\unHideNotes"


def default_warn(message):
    print("render: " + message, file=sys.stderr)


class Engraver:
    """Walks a clip's objects and lays out its voices and bars."""

    def __init__(self, clef="Treble", key="", time="4/4", warn=None, boxed=()):
        self.boxed = boxed       # the numbers of the bars whose numbers are drawn boxed
        self.warn = warn or default_warn
        self.staff = Staff()
        self.voices = ([], [])
        self.marks = []          # Mark: bar lines, what comes into force, flow marks
        self.times = []          # (time, length of a bar, at a bar's start): each time signature as it comes
        self.now = Fraction(0)
        self.bar_ends = []       # (time, bar style text) of each bar line
        self.pending = []        # marks waiting for the next timed object (a fermata also for a bar line)
        self.slur_item = None    # the item a slur in progress started on
        self.hairpin = ""        # the hairpin the last object is under
        self.hairpin_item = None
        self.last_item = None
        self.ending = False      # an ending's bracket is open
        self.repeats = {}        # time -> the repeat commands there: endings begun and closed
        self.tail = None         # an item after the clip, where what goes on past it ends
        self.line = ""
        self.seq = 0
        self.in_bar = 0          # object lines read since the last bar ended
        self.bar_break = False   # a line without a type ended the bar, if more objects come
        self.closed = False      # no timed object after the last bar line
        self.set_clef(clef)
        self.set_key(key)
        self.set_time(time)

    def mark(self, rank, text, bar_line=False, kind=""):
        self.seq += 1
        self.marks.append(Mark(self.now, rank, self.seq, text, bar_line, kind))

    def here(self):
        """The rank of a mark read now: after the bar line at this moment (or
        the clip's start), or before one still to come."""
        after = self.now == 0 or self.bar_ends and self.bar_ends[-1][0] == self.now
        return AFTER_BAR if after else BEFORE_BAR

    # What is in force.
    def set_clef(self, clef, shift="", hidden=False):
        if clef not in CLEF_MIDDLE:
            self.warn("a clef it cannot draw: %r" % self.line)
            return
        self.staff.clef = clef
        self.staff.octave = {"Octave Up": 1, "Octave Down": -1}.get(shift, 0)
        suffix = {1: "^8", -1: "_8"}.get(self.staff.octave, "")
        name = clef.lower() + suffix
        text = '\\clef "%s"' % name if suffix else "\\clef " + name
        # A clef the clip repeats is drawn again, as the host draws it.
        self.head("clef", text if self.now == 0 else "\\set Staff.forceClef = ##t " + text, hidden)

    def set_key(self, signature, hidden=False):
        alters, tonic = key_alterations(signature)
        if alters is None:
            self.warn("a key signature it cannot draw: %r" % (self.line or signature))
            return
        self.staff.key = alters
        self.head("key", "\\key %s \\major" % tonic, hidden)

    def set_time(self, signature, hidden=False):
        named = {"Common": ("4/4", "\\defaultTimeSignature"), "AllaBreve": ("2/2", "\\defaultTimeSignature")}
        text, style = named.get(signature, (signature, "\\numericTimeSignature"))
        m = re.match(r"^(\d+)/(\d+)$", text)
        if not m:
            self.warn("a time signature it cannot draw: %r" % (self.line or signature))
            return
        n, d = int(m.group(1)), int(m.group(2))
        # A time signature inside a bar is drawn there, and the bar goes on to
        # its bar line; the bars after it take its length.
        if self.here() == AFTER_BAR:
            self.head("time", "%s \\time %s" % (style, text), hidden)
        else:
            self.head("time", "%s \\set Timing.timeSignatureFraction = #'(%d . %d)" % (style, n, d), hidden)
        self.times.append((self.now, Fraction(n, d), self.here() == AFTER_BAR))

    def head(self, kind, text, hidden=False):
        """What comes into force now; it replaces the same kind set at the same moment."""
        self.marks = [m for m in self.marks if (m.time, m.kind) != (self.now, kind)]
        self.mark(HEAD, (HIDDEN_HEADS.get(kind, "") if hidden else "") + text, kind=kind)

    # The objects.
    def run(self, lines):
        for line in lines:
            self.line = line
            obj = parse_line(line)
            if obj is None:
                # A line without a type (the clip's first and last, a blank one)
                # ends a bar as a bar line does, and draws none.
                self.bar_break = self.bar_break or self.in_bar > 0
                continue
            if self.bar_break:
                self.end_bar(None)
            self.in_bar += 1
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
            self.set_clef(f.get("Type", ""), f.get("OctaveShift", ""), obj.hidden)
        elif obj.kind == "Key":
            self.set_key(f.get("Signature", ""), obj.hidden)
        elif obj.kind == "TimeSig":
            self.set_time(f.get("Signature", ""), obj.hidden)
        elif obj.kind == "RestMultiBar" and f.get("NumBars", "").isdigit():
            self.rest_bars(int(f["NumBars"]), obj.hidden)
        elif obj.hidden or obj.kind in UNSEEN:
            pass
        elif obj.kind == "Dynamic" and f.get("Style") in DYNAMICS:
            self.pending.append("\\" + f["Style"])
        elif obj.kind == "DynamicVariance" and f.get("Style") in VARIANCE:
            self.pending.append(VARIANCE[f["Style"]])
        elif obj.kind == "SustainPedal":
            self.pending.append("\\sustainOff" if f.get("Status") == "Released" else "\\sustainOn")
        elif obj.kind == "Text" and f.get("Text", "").startswith('"'):
            words = f["Text"][1:-1] if f["Text"].endswith('"') else f["Text"][1:]
            self.pending.append(markup(words, TEXT_FONTS.get(f.get("Font"), "\\italic"), self.below(f)))
        elif obj.kind == "PerformanceStyle" and f.get("Style"):
            self.pending.append(markup(PERFORMANCE.get(f["Style"], f["Style"].lower()), "\\italic", self.below(f)))
        elif obj.kind == "Tempo" and (f.get("Tempo", "").isdigit() or f.get("Text", "").strip('"')):
            self.tempo(f)
        elif obj.kind == "TempoVariance" and f.get("Style") == "Fermata":
            self.pending.append("\\fermata")
        elif obj.kind == "TempoVariance" and f.get("Style") in PAUSES:
            self.mark(self.here(), PAUSES[f["Style"]])
        elif obj.kind == "TempoVariance" and f.get("Style") in TEMPO_WORDS:
            self.pending.append(markup(TEMPO_WORDS[f["Style"]], "\\italic", self.below(f)))
        elif obj.kind == "Flow" and f.get("Style") in FLOW:
            self.mark(self.here(), FLOW[f["Style"]])
        elif obj.kind == "Ending" and f.get("Endings"):
            self.begin_ending(f["Endings"])
        else:
            self.warn("an object it cannot draw: %r" % self.line)

    @staticmethod
    def below(fields):
        return fields.get("Pos", "0").startswith("-")

    def tempo(self, f):
        words = f.get("Text", "").strip('"').replace("\\", "").replace('"', "")
        text = "\\tempo"
        if words:
            text += ' "%s"' % words
        if f.get("Tempo", "").isdigit():
            text += " %s = %s" % (TEMPO_BASE.get(f.get("Base", "Quarter"), "4"), f["Tempo"])
        self.head("tempo", text)

    def begin_ending(self, endings):
        """An ending's bracket from here, numbered as its endings are; it closes
        the one before."""
        numbers = [e + "." for e in endings.split(",") if e.isdigit()]
        commands = self.repeats.setdefault(self.now, [])
        if self.ending:
            commands.append("(volta #f)")
        commands.append('(volta "%s")' % ", ".join(numbers))
        self.ending = True

    def close_ending(self):
        if self.ending:
            self.repeats.setdefault(self.now, []).append("(volta #f)")
            self.ending = False

    def timed(self, obj):
        f = obj.fields
        parts = []   # (duration, Pos value or None)
        for dur, pos in voices_of(obj):
            duration = read_duration(dur)
            if duration is None:
                self.warn("a note value it cannot read: %r" % dur)
                return
            parts.append((duration, pos))
        first = parts[0][0]
        held, self.staff.held = self.staff.held, {}
        parts = [(d, self.pitches(pos, held) if pos is not None else None, True) for d, pos in parts]
        if len(parts) == 2:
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
            item = self.item(obj, duration, pitches, beam=not items and not obj.hidden)
            self.place(item, 0 if upper else 1)
            items.append(item)
        # The object's marks, slur, hairpin and pending marks go with its first
        # part; a hidden one leaves them to the next.
        main = items[0]
        if not obj.hidden:
            self.attach(main)
            self.slur(main, first.slur)
            if not first.grace:
                self.hairpin_under(main, obj)
            self.last_item = main
        self.closed = False
        self.now += min(p[0].length for p in parts)

    def rest_bars(self, count, hidden):
        """A rest of that many bars, which the tools count as one: drawn in one
        bar, with their number over it."""
        length = self.time_at(self.now)
        self.place(Item(self.now, length, ("s" if hidden else MULTI_REST % count + "R") + lily_length(length)), 0)
        self.closed = False
        self.now += length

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
        if pitches is None or obj.hidden:
            head = ("s" if obj.hidden else "r") + lily_duration(duration.base, duration.dots)
            top = ""
        else:
            text = lily_duration(duration.base, duration.dots)
            if len(pitches) == 1 and obj.kind == "Note":
                name, tie, _ = pitches[0]
                head = name + text + ("~" if tie else "")
            else:
                head = "<%s>%s" % (" ".join(n + ("~" if t else "") for n, t, _ in pitches), text)
            top = max(pitches, key=lambda p: p[2])[0].rstrip("!")
        item = Item(self.now, duration.length, head, grace=duration.grace, triplet=duration.triplet, top=top)
        if not obj.hidden:
            for token in duration.marks:
                if token in MARK:
                    item.post.append(MARK[token])
                else:
                    self.warn("a duration token it cannot draw: %r in %r" % (token, obj.fields.get("Dur", "")))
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

    def hairpin_under(self, item, obj):
        """The host's hairpin: under each note whose options name it; it ends
        right before the first note that has none."""
        opts = obj.fields.get("Opts", "").split(",")
        kind = next((HAIRPINS[o] for o in opts if o in HAIRPINS), "")
        if kind == self.hairpin:
            return
        item.post.append(kind or "\\!")
        self.hairpin, self.hairpin_item = kind, item if kind else None

    def bar(self, style):
        if style not in BARS:
            self.warn("a bar line style it cannot draw, drawn plain: %r" % self.line)
        self.end_bar(style)

    def end_bar(self, style):
        """A bar ends here: at a bar line of that style, or at a line without a
        type (style None), where no bar line is drawn."""
        if style is not None and "\\fermata" in self.pending:
            self.pending.remove("\\fermata")
            self.mark(BEFORE_BAR, BAR_FERMATA)
        self.closed = True
        self.in_bar, self.bar_break = 0, False
        text = BARS.get(style, "") if style is not None else '\\bar ""'
        self.bar_ends.append((self.now, text))
        self.mark(BAR_LINE, text + " |" if text else "|", bar_line=True)
        if style not in OPEN_TO_ENDINGS:
            self.close_ending()
        self.staff.bar_accidentals = {}

    def finish(self):
        if self.pending:
            if self.last_item is None:
                self.warn("marks after the last note: " + " ".join(self.pending))
            else:
                self.attach(self.last_item)
        self.close_ending()
        # A beam the clip does not end is none: its notes keep their flags.
        for items in self.voices:
            opened = next((i for i in reversed(items) if "[" in i.post or "]" in i.post), None)
            if opened is not None and "[" in opened.post:
                opened.post.remove("[")
        # A slur or a hairpin that goes on past the clip ends on a hidden note after it.
        ends = [self.slur_item, self.hairpin_item]
        going_on = [i for i in ends if i is not None]
        if going_on:
            voice = going_on[0].voice
            last = next((i for i in reversed(self.voices[voice]) if i.top), going_on[0])
            start = max(self.now, self.voice_end(voice))
            post = (")" if self.slur_item is not None else "") + ("\\!" if self.hairpin_item is not None else "")
            if self.slur_item is not None:
                self.slur_item.post.append("(")
            self.tail = Item(start, Fraction(1, 16), TAIL % (last.top or "b'", post), voice=voice, stem=last.stem)

    # The music text.
    def music(self):
        """The clip as a LilyPond music expression."""
        two = bool(self.voices[1])
        first = self.text_of(0, two)
        if not two:
            return "{\n%s\n}" % first
        return "<<\n{\n%s\n}\n\\new Voice {\n%s\n}\n>>" % (first, self.text_of(1, two))

    def voice_marks(self, voice):
        """The marks a voice carries: its bar lines, and in the first voice
        everything else."""
        if voice:
            return [Mark(m.time, m.rank, m.seq, "|", True) for m in self.marks if m.bar_line]
        marks = list(self.marks)
        for t, commands in self.repeats.items():
            marks.append(Mark(t, AFTER_BAR, -1, "\\set Score.repeatCommands = #'(%s)" % " ".join(commands)))
        for t, text in self.measure_lengths().items():
            marks.append(Mark(t, MEASURE, 0, text))
        for n in self.boxed:
            if 2 <= n <= len(self.bar_ends) + 1:
                marks.append(Mark(self.bar_ends[n - 2][0], BOX, 0, BOXED))
        return sorted(marks, key=lambda m: m.key)

    def text_of(self, voice, two):
        """One voice's text, a line per bar; the first voice carries the bar
        lines and what is in force."""
        words = (["\\voiceOne" if voice == 0 else "\\voiceTwo"] if two else []) + (
            ["\\autoBeamOff"] if voice == 0 else [])
        text = VoiceText(self.voice_marks(voice), words, two)
        for item in self.voices[voice]:
            text.add(item)
        text.up_to(self.now)
        if self.tail is not None and self.tail.voice == voice:
            text.add(self.tail)
        return text.finish(open_end=voice == 0 and (not self.closed or self.tail is not None))

    def measure_lengths(self):
        """What sets the length of each bar that LilyPond would give another:
        a pickup, a bar of another length than the time signature's and the
        bar after it, and the bars after a time signature inside a bar, which
        LilyPond only draws. The bar the clip ends in without a bar line is
        of the time signature's length. A pickup is bar 1, as the tools count
        bars."""
        out = {}
        ends = [t for t, _ in self.bar_ends]
        in_force = Fraction(1)   # LilyPond's length of a bar
        for i, start in enumerate([Fraction(0)] + ends):
            in_force = next((length for t, length, whole in reversed(self.times) if t == start and whole), in_force)
            if i < len(ends):
                length = ends[i] - start
            elif start < self.now:
                length = self.time_at(start)
            else:
                break
            if length == 0 or length == in_force:
                continue
            if i == 0 and length < in_force:
                out[start] = "\\partial " + lily_length(length)
                out[ends[0]] = "\\set Score.currentBarNumber = #2"
            else:
                out[start] = " ".join(filter(None, (out.get(start), "\\set Timing.measureLength = " + moment(length))))
                in_force = length
        return out

    def time_at(self, when):
        current = Fraction(1)
        for t, length, _ in self.times:
            if t <= when:
                current = length
        return current


class VoiceText:
    """The LilyPond text of one voice as its items come, a line per bar, with
    the marks between them."""

    def __init__(self, marks, words, two):
        self.marks = marks        # sorted, still to come
        self.words = words        # the line being made
        self.lines = []
        self.two = two            # the staff has two voices, whose stems go their own ways
        self.at = Fraction(0)     # where the text has got to
        self.triplet = False      # a triplet is open
        self.stem = ""
        self.beamed = False       # the last item is in a beamed group

    def fill(self, when):
        """Spacers up to that moment."""
        if when > self.at:
            self.words.append("s" + lily_length(when - self.at))
            self.at = when

    def close_triplet(self):
        if self.triplet:
            self.words[-1] += " }"
            self.triplet = False

    def up_to(self, when):
        """The marks up to that moment, each at its own; a bar line ends a line."""
        while self.marks and self.marks[0].time <= when:
            mark = self.marks.pop(0)
            self.fill(mark.time)
            if mark.bar_line:
                self.close_triplet()
                self.words.append(mark.text)
                self.lines.append(" ".join(self.words))
                self.words = []
            else:
                self.words.append(mark.text)
        self.fill(when)

    def add(self, item):
        self.up_to(item.start)
        # A beamed group's stems go the way of its first note's.
        if not self.two and not self.beamed and item.stem != self.stem:
            self.stem = item.stem
            self.words.append({"Up": "\\stemUp", "Down": "\\stemDown"}.get(self.stem, "\\stemNeutral"))
        if self.triplet and item.triplet in ("", "First"):
            self.close_triplet()
        text = ("\\grace " if item.grace else "") + item.text + "".join(item.post)
        if item.triplet and not self.triplet:
            text = "\\tuplet 3/2 { " + text
            self.triplet = True
        self.words.append(text)
        self.beamed = "[" in item.post or self.beamed and "]" not in item.post
        if item.triplet == "End":
            self.close_triplet()
        self.at = max(self.at, item.start + item.length)

    def finish(self, open_end):
        self.close_triplet()
        if open_end:
            self.words.append('\\bar ""')
        if self.words:
            self.lines.append(" ".join(self.words))
        return "\n".join(self.lines)


def music_of(lines, clef="Treble", key="", time="4/4", warn=None, boxed=()):
    """The LilyPond music of a clip's lines, the numbers of the bars in boxed drawn in a box."""
    return Engraver(clef, key, time, warn, boxed).run(lines).music()
