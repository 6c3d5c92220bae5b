"""The pictures' renderer: clip lines in, LilyPond music out."""

import os
import unittest

import render

START = "\\autoBeamOff \\clef treble \\key c \\major \\numericTimeSignature \\time 4/4"

# Each row: a name, the clip's object lines, the staff given for it
# (clef, key, time), the music expected and what is named on standard error.
CASES = [
    ("clef key and time of the clip replace those given",
     ["|Clef|Type:Bass", "|Key|Signature:Bb,Eb|Tonic:C", "|TimeSig|Signature:3/4", "|Note|Dur:Half,Dotted|Pos:0",
      "|Bar"], ("Treble", "F#", "2/4"),
     "{\n\\autoBeamOff \\clef bass \\key bes \\major \\numericTimeSignature \\time 3/4 d2. |\n}", []),
    ("positions under the clefs, the octave clef included",
     ["|Clef|Type:Alto", "|Note|Dur:4th|Pos:0", "|Clef|Type:Tenor", "|Note|Dur:4th|Pos:0",
      "|Clef|Type:Treble|OctaveShift:Octave Down", "|Note|Dur:Half|Pos:-6", "|Bar"], ("Bass", "", "4/4"),
     "{\n\\autoBeamOff \\key c \\major \\numericTimeSignature \\time 4/4 \\clef alto c'4 "
     "\\set Staff.forceClef = ##t \\clef tenor a4 \\set Staff.forceClef = ##t \\clef \"treble_8\" c2 |\n}", []),
    # The key applies to unmarked notes; an accidental holds at its position
    # to the bar line, and over it on a note tied into.
    ("accidentals under the key, through the bar and over a tie",
     ["|Note|Dur:4th|Pos:-3", "|Note|Dur:4th|Pos:n-3", "|Note|Dur:4th|Pos:-3", "|Note|Dur:4th|Pos:x-4", "|Bar",
      "|Note|Dur:4th|Pos:-3", "|Note|Dur:4th|Pos:b0", "|Note|Dur:4th|Pos:v2", "|Note|Dur:4th|Pos:b-1^", "|Bar",
      "|Note|Dur:Half|Pos:-1", "|Note|Dur:Half|Pos:-1", "|Bar"], ("Treble", "F#,C#", "4/4"),
     "{\n\\autoBeamOff \\clef treble \\key d \\major \\numericTimeSignature \\time 4/4 "
     "fis'4 f'!4 f'4 eisis'!4 |\nfis'4 bes'!4 deses''!4 aes'!4~ |\naes'2 a'2 |\n}", []),
    ("every note value, dotted and double dotted",
     ["|Note|Dur:Whole|Pos:0", "|Bar", "|Note|Dur:Half|Pos:0", "|Note|Dur:4th,Dotted|Pos:0", "|Note|Dur:8th|Pos:0",
      "|Note|Dur:16th|Pos:0", "|Note|Dur:32nd|Pos:0", "|Note|Dur:64th,DblDotted|Pos:0"], ("Treble", "", "4/4"),
     "{\n%s b'1 |\nb'2 b'4. b'8 b'16 b'32 b'64.. \\bar \"\"\n}" % START, []),
    ("triplets and a grace note slurred to its note",
     ["|Note|Dur:8th,Triplet=First|Pos:0", "|Note|Dur:8th,Triplet|Pos:1", "|Note|Dur:8th,Triplet=End|Pos:2",
      "|Note|Dur:8th,Grace,Slur|Pos:4", "|Note|Dur:4th,Dotted|Pos:3", "|Note|Dur:8th|Pos:2", "|Bar"],
     ("Treble", "", "3/4"),
     "{\n\\autoBeamOff \\clef treble \\key c \\major \\numericTimeSignature \\time 3/4 "
     "\\tuplet 3/2 { b'8 c''8 d''8 } \\grace f''8( e''4.) d''8 |\n}", []),
    ("chords, rests, a hidden rest and ties in a chord",
     ["|Chord|Dur:4th|Pos:-1,1^,3", "|Chord|Dur:4th|Pos:1,4", "|Rest|Dur:4th", "|Rest|Dur:4th|Visibility:Never",
      "|Bar"], ("Treble", "", "4/4"),
     "{\n%s <a' c''~ e''>4 <c'' f''>4 r4 s4 |\n}" % START, []),
    # A slur runs from a note holding Slur to the next note holding none.
    ("slurs in the host's rule, and the marks",
     ["|Note|Dur:8th,Slur,Staccato|Pos:0", "|Note|Dur:8th,Slur|Pos:1", "|Note|Dur:8th,Accent|Pos:2",
      "|Note|Dur:8th,Staccatissimo|Pos:3", "|Note|Dur:8th,Tenuto,Slur|Pos:4", "|Note|Dur:8th,Marcato|Pos:3",
      "|Note|Dur:4th|Pos:2", "|Bar"], ("Treble", "", "4/4"),
     "{\n%s b'8-.( c''8 d''8->) e''8-! f''8--( e''8-^) d''4 |\n}" % START, []),
    ("beams and stems as the clip has them",
     ["|Note|Dur:8th|Pos:0|Opts:Stem=Down,Beam=First", "|Note|Dur:8th|Pos:-5|Opts:Stem=Up,Beam=End",
      "|Note|Dur:4th|Pos:-5|Opts:Stem=Up", "|Note|Dur:Half|Pos:0", "|Bar"], ("Treble", "", "4/4"),
     "{\n%s \\stemDown b'8[ d'8] \\stemUp d'4 \\stemNeutral b'2 |\n}" % START, []),
    # Dynamics, pedal marks and texts go on the next note; a second dynamic
    # at one note is written out.
    ("dynamics, pedal and text",
     ["|Dynamic|Style:mp|Pos:-8", "|SustainPedal|Pos:-10", "|Note|Dur:4th|Pos:0",
      "|DynamicVariance|Style:Sforzando|Pos:-6", "|Dynamic|Style:f|Pos:-8", "|Dynamic|Style:p|Pos:-8",
      "|Note|Dur:4th|Pos:0", "|SustainPedal|Status:Released|Pos:-10", "|Text|Text:\"dolce\"|Pos:8",
      "|Note|Dur:Half|Pos:0", "|DynamicVariance|Style:Crescendo|Pos:-6", "|Bar"], ("Treble", "", "4/4"),
     "{\n%s b'4\\mp\\sustainOn b'4\\sfz_\\markup \\dynamic \"f\"_\\markup \\dynamic \"p\" "
     "b'2\\sustainOff^\\markup \\italic \"dolce\"_\\markup \\italic \"cresc.\" |\n}" % START, []),
    # The higher part of a chord is the upper voice; a note that starts while
    # the upper voice still sounds goes into the lower one.
    ("a second voice with its own stems",
     ["|Chord|Dur:4th,Accent|Pos:1|Dur2:Half|Pos2:5", "|Chord|Dur:4th|Pos:2", "|Bar",
      "|Chord|Dur:4th|Pos:1,3|Opts:Stem=Up|Dur2:4th|Pos2:-3", "|RestChord|Dur:4th|Opts:Stem=Up|Dur2:4th|Pos2:-1",
      "|Bar"], ("Treble", "", "2/4"),
     "<<\n{\n\\voiceOne \\autoBeamOff \\clef treble \\key c \\major \\numericTimeSignature \\time 2/4 <g''>2 |\n"
     "<c'' e''>4 <a'>4 |\n}\n\\new Voice {\n\\voiceTwo <c''>4-> <d''>4 |\n<f'>4 r4 |\n}\n>>", []),
    # A short first bar is a pickup; a bar of another length than the time
    # signature's keeps its own; a clip without a closing bar line ends without one.
    ("a pickup, a short bar, a closing bar line and an open end",
     ["|Note|Dur:4th|Pos:0", "|Bar", "|Note|Dur:Half,Dotted|Pos:1", "|Bar", "|Note|Dur:Half|Pos:2",
      "|Bar|Style:SectionClose", "|Note|Dur:4th|Pos:3"], ("Treble", "", "3/4"),
     "{\n\\autoBeamOff \\clef treble \\key c \\major \\numericTimeSignature \\time 3/4 \\partial 4 b'4 |\n"
     "c''2. |\n\\set Timing.measureLength = #(ly:make-moment 1/2) d''2 \\bar \"|.\" |\n"
     "\\set Timing.measureLength = #(ly:make-moment 3/4) e''4 \\bar \"\"\n}", []),
    ("what it cannot draw is named",
     ["|Flow|Style:Segno", "|Note|Dur:Breve|Pos:0", "|Note|Dur:4th,Slur|Pos:0"], ("Treble", "", "4/4"),
     "{\n%s b'4\\laissezVibrer \\bar \"\"\n}" % START,
     ["an object it cannot draw: '|Flow|Style:Segno'", "a note value it cannot read: 'Breve'",
      "a slur that ends after the clip: drawn as a short curve after its first note"]),
]


class MusicTest(unittest.TestCase):
    def test_cases(self):
        for name, lines, (clef, key, time), music, named in CASES:
            with self.subTest(name):
                said = []
                self.assertEqual(render.music_of(lines, clef, key, time, warn=said.append), music)
                self.assertEqual(said, named)

    def test_the_numbers_of_changed_bars_are_boxed(self):
        music = render.music_of(["|Note|Dur:4th|Pos:0", "|Bar", "|Note|Dur:4th|Pos:1", "|Bar", "|Note|Dur:4th|Pos:2"],
                                time="1/4", boxed=[3])
        self.assertEqual(music, "{\n\\autoBeamOff \\clef treble \\key c \\major \\numericTimeSignature "
                         "\\time 1/4 b'4 |\nc''4 |\n%s d''4 \\bar \"\"\n}" % render.BOXED)


class ChangedBarsTest(unittest.TestCase):
    def test_captions(self):
        before = ["!head", "|Note|Dur:4th|Pos:0", "|Bar", "|Note|Dur:4th|Pos:1", "|Bar", "|Note|Dur:4th|Pos:2", "!end"]
        rows = [
            (before, "no bar changed"),
            (before[:3] + ["|Note|Dur:4th,Accent|Pos:1"] + before[4:], "bar 2 changed"),
            # An object put in front of a note changes its bar.
            (before[:3] + ["|Dynamic|Style:p"] + before[3:5] + ["|Note|Dur:4th,Accent|Pos:2", "!end"],
             "bars 2 and 3 changed"),
            (["|Note|Dur:8th|Pos:0", "|Bar", "|Bar", "|Note|Dur:4th|Pos:9"], "bars 1, 2 and 3 changed"),
        ]
        for after, caption in rows:
            with self.subTest(caption):
                self.assertEqual(render.changed_caption(render.changed_bars(before, after)), caption)


class PngSourceTest(unittest.TestCase):
    def test_a_picture_names_the_input_it_was_drawn_from(self):
        import tempfile
        import zlib
        ihdr = render.struct.pack(">IIBBBBB", 1, 1, 8, 0, 0, 0, 0)
        chunk = render.png_chunk
        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(b"\0\0"))
               + chunk(b"IEND", b""))
        digest = render.ly_digest("{ c'4 }")
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "p.png")
            with open(path, "wb") as f:
                f.write(png)
            self.assertIsNone(render.png_source(path))
            with open(path, "wb") as f:
                f.write(render.png_with_source(png, digest))
            self.assertEqual(render.png_source(path), digest)


if __name__ == "__main__":
    unittest.main()
