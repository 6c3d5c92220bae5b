"""The pictures' renderer: clip lines in, LilyPond music out."""

import contextlib
import io
import os
import struct
import tempfile
import unittest
import zlib

import clip
import engraving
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
    # A short first bar is a pickup, and bar 1 as the tools count bars; a bar
    # of another length than the time signature's keeps its own; a clip
    # without a closing bar line ends without one.
    ("a pickup, a short bar, a closing bar line and an open end",
     ["|Note|Dur:4th|Pos:0", "|Bar", "|Note|Dur:Half,Dotted|Pos:1", "|Bar", "|Note|Dur:Half|Pos:2",
      "|Bar|Style:SectionClose", "|Note|Dur:4th|Pos:3"], ("Treble", "", "3/4"),
     "{\n\\autoBeamOff \\clef treble \\key c \\major \\numericTimeSignature \\time 3/4 \\partial 4 b'4 |\n"
     "\\set Score.currentBarNumber = #2 c''2. |\n"
     "\\set Timing.measureLength = #(ly:make-moment 1/2) d''2 \\bar \"|.\" |\n"
     "\\set Timing.measureLength = #(ly:make-moment 3/4) e''4 \\bar \"\"\n}", []),
    # A rest of many bars is one bar to the tools: it is drawn in one, with
    # its number of bars over it.
    ("a rest of many bars",
     ["|Note|Dur:Half,Dotted|Pos:0", "|Bar", "|RestMultiBar|NumBars:8", "|Bar",
      "|RestMultiBar|NumBars:2|Visibility:Never", "|Bar", "|Note|Dur:Half,Dotted|Pos:1", "|Bar"], ("Treble", "", "3/4"),
     "{\n\\autoBeamOff \\clef treble \\key c \\major \\numericTimeSignature \\time 3/4 b'2. |\n%sR2. |\n"
     "s2. |\nc''2. |\n}" % (engraving.MULTI_REST % 8), []),
    # A time signature inside a bar is drawn there; the bar goes on to its
    # bar line, and the next bar takes the new length.
    ("a time signature inside a bar",
     ["|Note|Dur:4th|Pos:0", "|TimeSig|Signature:2/4", "|Note|Dur:Half|Pos:1", "|Bar", "|Note|Dur:Half|Pos:2",
      "|Bar"], ("Treble", "", "3/4"),
     "{\n\\autoBeamOff \\clef treble \\key c \\major \\numericTimeSignature \\time 3/4 b'4 "
     "\\numericTimeSignature \\set Timing.timeSignatureFraction = #'(2 . 4) c''2 |\n"
     "\\set Timing.measureLength = #(ly:make-moment 1/2) d''2 |\n}", []),
    # The clip reader reads a timed object as the tools do: the note value
    # anywhere among the Dur tokens, and a second voice only on a chord or a
    # rest chord.
    ("the note value among the Dur tokens in any order",
     ["|Note|Dur:Dotted,4th|Pos:0", "|Note|Dur:Slur,Staccato,8th|Pos:1", "|Note|Dur:Triplet=First,8th|Pos:2",
      "|Note|Dur:Triplet,8th|Pos:3", "|Note|Dur:8th,Triplet=End|Pos:4", "|Bar"], ("Treble", "", "3/4"),
     "{\n\\autoBeamOff \\clef treble \\key c \\major \\numericTimeSignature \\time 3/4 "
     "b'4. c''8-.( \\tuplet 3/2 { d''8) e''8 f''8 } |\n}", []),
    ("a Dur2 only on a chord or a rest chord",
     ["|Note|Dur:4th|Pos:0|Dur2:Half|Pos2:4", "|Rest|Dur:4th|Dur2:Half|Pos2:-4", "|Bar"], ("Treble", "", "2/4"),
     "{\n\\autoBeamOff \\clef treble \\key c \\major \\numericTimeSignature \\time 2/4 b'4 r4 |\n}", []),
    # A bar ends where the tools end one, at a line without a type too; the
    # clip's last line ends none.
    ("a line without a type ends a bar, drawn without a bar line",
     ["!NoteWorthyComposerClip(2.75,Single)", "|Note|Dur:Half|Pos:0", "", "|Note|Dur:Half|Pos:1", "|Bar",
      "|Note|Dur:4th|Pos:2", "!NoteWorthyComposerClip-End"], ("Treble", "", "2/4"),
     "{\n\\autoBeamOff \\clef treble \\key c \\major \\numericTimeSignature \\time 2/4 b'2 \\bar \"\" |\n"
     "c''2 |\nd''4 \\bar \"\"\n}", []),
    # An ending's bracket goes on over plain bar lines; a repeat's bar line,
    # a double one or the next ending closes it, and so does the clip's end.
    ("endings over their bars",
     ["|Bar|Style:MasterRepeatOpen", "|Ending|Endings:1", "|Note|Dur:Half|Pos:0", "|Bar", "|Note|Dur:Half|Pos:1",
      "|Bar|Style:MasterRepeatClose", "|Ending|Endings:2,3", "|Note|Dur:Half|Pos:2", "|Bar|Style:Double",
      "|Note|Dur:Half|Pos:3", "|Bar", "|Ending|Endings:4", "|Note|Dur:Half|Pos:4", "|Bar|Style:LocalRepeatClose",
      "|Ending|Endings:5", "|Note|Dur:Half|Pos:5"], ("Treble", "", "2/4"),
     "{\n\\autoBeamOff \\bar \".|:\" |\n\\clef treble \\key c \\major \\numericTimeSignature \\time 2/4 "
     "\\set Score.repeatCommands = #'((volta \"1.\")) b'2 |\nc''2 \\bar \":|.\" |\n"
     "\\set Score.repeatCommands = #'((volta #f) (volta \"2., 3.\")) d''2 \\bar \"||\" |\n"
     "\\set Score.repeatCommands = #'((volta #f)) e''2 |\n"
     "\\set Score.repeatCommands = #'((volta \"4.\")) f''2 \\bar \":|.\" |\n"
     "\\set Score.repeatCommands = #'((volta #f) (volta \"5.\")) g''2 "
     "\\set Score.repeatCommands = #'((volta #f)) \\bar \"\"\n}", []),
    # A fermata goes on the note after it, or on the bar line right after it;
    # a breath mark or a caesura stands where it is.
    ("fermatas, breath marks and a caesura",
     ["|TempoVariance|Style:Fermata|Pos:8", "|Note|Dur:4th|Pos:0", "|TempoVariance|Style:Breath Mark|Pos:8",
      "|Note|Dur:4th|Pos:1", "|TempoVariance|Style:Fermata|Pos:8", "|Bar", "|Note|Dur:4th|Pos:2",
      "|TempoVariance|Style:Caesura|Pos:8", "|Rest|Dur:4th", "|TempoVariance|Style:Breath Mark",
      "|Bar|Style:SectionClose", "|Note|Dur:Half|Pos:3", "|TempoVariance|Style:Fermata"], ("Treble", "", "2/4"),
     "{\n\\autoBeamOff \\clef treble \\key c \\major \\numericTimeSignature \\time 2/4 b'4\\fermata \\breathe c''4 "
     "%s |\nd''4 \\caesura r4 \\breathe \\bar \"|.\" |\ne''2\\fermata \\bar \"\"\n}" % engraving.BAR_FERMATA, []),
    # Signs go over the bar line they stand at; the words that send the
    # player elsewhere end at the bar line they stand before.
    ("flow marks where they stand",
     ["|Flow|Style:Segno|Pos:8", "|Note|Dur:Half|Pos:0", "|Flow|Style:ToCoda|Pos:8", "|Bar", "|Note|Dur:Half|Pos:1",
      "|Flow|Style:Fine", "|Bar|Style:Double", "|Note|Dur:Half|Pos:2", "|Flow|Style:DSalCoda",
      "|Bar|Style:SectionClose", "|Flow|Style:Coda", "|Note|Dur:4th|Pos:3", "|Flow|Style:DCalFine",
      "|Note|Dur:4th|Pos:4", "|Flow|Style:DaCapo", "|Flow|Style:DCalCoda", "|Flow|Style:DalSegno",
      "|Flow|Style:DSalFine", "|Bar"], ("Treble", "", "2/4"),
     "{\n\\autoBeamOff \\clef treble \\key c \\major \\numericTimeSignature \\time 2/4 \\segnoMark 1 b'2 "
     "\\textEndMark \\markup { \\italic \"To Coda\" \\musicglyph \"scripts.coda\" } |\n"
     "c''2 \\textEndMark \\markup \\italic \"Fine\" \\bar \"||\" |\n"
     "d''2 \\textEndMark \\markup \\italic \"D.S. al Coda\" \\bar \"|.\" |\n"
     "\\codaMark 1 e''4 \\textEndMark \\markup \\italic \"D.C. al Fine\" f''4 "
     "\\textEndMark \\markup \\italic \"D.C.\" \\textEndMark \\markup \\italic \"D.C. al Coda\" "
     "\\textEndMark \\markup \\italic \"D.S.\" \\textEndMark \\markup \\italic \"D.S. al Fine\" |\n}", []),
    # Words go on the next note, above the staff or, from a position below
    # its middle line, under it.
    ("tempo, performance words, tempo words and texts",
     ["|Tempo|Tempo:96|Base:Quarter Dotted|Text:\"Andante\"|Pos:10", "|PerformanceStyle|Style:Dolce|Pos:-8",
      "|Text|Text:\"solo\"|Font:StaffBold|Pos:9", "|Note|Dur:4th|Pos:0", "|TempoVariance|Style:Ritardando|Pos:8",
      "|PerformanceStyle|Style:Più mosso|Pos:8", "|Tempo|Text:\"Lento\"", "|Note|Dur:4th|Pos:1", "|Bar"],
     ("Treble", "", "2/4"),
     "{\n\\autoBeamOff \\clef treble \\key c \\major \\numericTimeSignature \\time 2/4 \\tempo \"Andante\" 4. = 96 "
     "b'4_\\markup \\italic \"dolce\"^\\markup \\bold \"solo\" \\tempo \"Lento\" "
     "c''4^\\markup \\italic \"rit.\"^\\markup \\italic \"più mosso\" |\n}", []),
    # A hairpin runs under the notes whose options name it and ends right
    # before the first one without; one that goes on past the clip, like a
    # slur, ends on a hidden note after it. A beam the clip does not end is
    # none.
    ("hairpins, and a slur and a beam past the clip's end",
     ["|Note|Dur:4th|Pos:0|Opts:Crescendo", "|Note|Dur:4th|Pos:1|Opts:Crescendo", "|Note|Dur:4th|Pos:2",
      "|Note|Dur:4th|Pos:3|Opts:Diminuendo", "|Bar", "|Note|Dur:4th|Pos:2|Opts:Diminuendo",
      "|Note|Dur:4th,Slur|Pos:1|Opts:Crescendo", "|Note|Dur:8th|Pos:0|Opts:Crescendo",
      "|Note|Dur:8th|Pos:0|Opts:Crescendo,Beam=First", "|Note|Dur:4th|Pos:-1|Opts:Crescendo", "|Bar"],
     ("Treble", "", "4/4"),
     "{\n%s b'4\\< c''4 d''4\\! e''4\\> |\nd''4 c''4\\<( b'8) b'8 a'4 |\n"
     "\\once \\omit Score.BarNumber \\hideNotes a'16\\! \\unHideNotes \\bar \"\"\n}" % START, []),
    ("a slur past the clip's end, drawn open",
     ["|Note|Dur:4th|Pos:0", "|Note|Dur:4th,Slur|Pos:1", "|Note|Dur:4th,Slur|Pos:2|Opts:Stem=Down",
      "|Bar|Style:SectionClose"], ("Treble", "", "3/4"),
     "{\n\\autoBeamOff \\clef treble \\key c \\major \\numericTimeSignature \\time 3/4 b'4 c''4( \\stemDown d''4 "
     "\\bar \"|.\" |\n\\once \\omit Score.BarNumber \\hideNotes d''16) \\unHideNotes \\bar \"\"\n}", []),
    # Hidden objects, spacers, layout boundaries, MIDI objects and instrument
    # changes: a hidden clef, key or time signature is in force all the same,
    # a hidden rest keeps its time, and a hidden note leaves its marks to the
    # next.
    ("what no reader sees is left out and not named",
     ["|Spacer|Width:120", "|Boundary|Style:Gap|Width:8", "|Instrument|Name:\"Flute\"|Patch:73",
      "|MidiInstruct|Cmd:Controller", "|MPC|Controller:vol", "|Text|Text:\"hidden\"|Visibility:Never",
      "|Dynamic|Style:ff|Visibility:Never", "|Clef|Type:Bass|Visibility:Never", "|Note|Dur:4th|Pos:0",
      "|Rest|Dur:4th|Visibility:Never", "|Bar|Style:Transparent", "|TimeSig|Signature:3/4|Visibility:Never",
      "|Key|Signature:F#|Visibility:Never", "|Dynamic|Style:p", "|Note|Dur:4th,Accent,Slur|Pos:2|Visibility:Never",
      "|Note|Dur:Half|Pos:2", "|Tempo|Tempo:60|Visibility:Never", "|Flow|Style:Fine|Visibility:Never",
      "|Ending|Endings:1|Visibility:Never", "|Bar|Style:BrokenSingle"], ("Treble", "", "2/4"),
     "{\n\\autoBeamOff \\key c \\major \\numericTimeSignature \\time 2/4 \\once \\omit Staff.Clef \\clef bass d4 s4 "
     "\\bar \"\" |\n\\once \\omit Staff.TimeSignature \\numericTimeSignature \\time 3/4 "
     "\\once \\omit Staff.KeySignature \\key g \\major s4 fis2\\p \\bar \"!\" |\n}", []),
]

# Each row: a name, the clip's object lines and what is named on standard
# error: what a reader would see and the picture leaves out.
WARNINGS = [
    ("a clef", ["|Clef|Type:Percussion", "|Note|Dur:4th|Pos:0"], ["a clef it cannot draw: '|Clef|Type:Percussion'"]),
    ("a key signature", ["|Key|Signature:F#,Bb", "|Note|Dur:4th|Pos:0"],
     ["a key signature it cannot draw: '|Key|Signature:F#,Bb'"]),
    ("a time signature", ["|TimeSig|Signature:3+2/8", "|Note|Dur:4th|Pos:0"],
     ["a time signature it cannot draw: '|TimeSig|Signature:3+2/8'"]),
    ("an object, or an object of another style",
     ["|User|Glissando.tpl|Pos:0", "|Dynamic|Style:mfp", "|Flow|Style:Al Niente", "|TempoVariance|Style:Pause",
      "|Text|Text:plain", "|Note|Dur:4th|Pos:0"],
     ["an object it cannot draw: '|User|Glissando.tpl|Pos:0'", "an object it cannot draw: '|Dynamic|Style:mfp'",
      "an object it cannot draw: '|Flow|Style:Al Niente'", "an object it cannot draw: '|TempoVariance|Style:Pause'",
      "an object it cannot draw: '|Text|Text:plain'"]),
    # The tools cannot read these lengths either.
    ("a note value", ["|Note|Dur:Breve|Pos:0", "|Note|Dur:4th,8th|Pos:0", "|Note|Dur:4th,Dotted,DblDotted|Pos:0",
                      "|Chord|Dur:4th|Pos:0|Dur2:Long|Pos2:2"],
     ["a note value it cannot read: 'Breve'", "a note value it cannot read: '4th,8th'",
      "a note value it cannot read: '4th,Dotted,DblDotted'", "a note value it cannot read: 'Long'"]),
    ("a mark", ["|Note|Dur:4th,Trill|Pos:0"], ["a duration token it cannot draw: 'Trill' in '4th,Trill'"]),
    ("a position", ["|Note|Dur:4th|Pos:q", "|Chord|Dur:4th|Pos:1,1234567"],
     ["a position it cannot read: 'q'", "a position it cannot read: '1234567'"]),
    ("a third voice", ["|Chord|Dur:Half|Pos:4|Dur2:4th|Pos2:-4", "|Chord|Dur:4th|Pos:2|Dur2:4th|Pos2:-3"],
     ["an object that starts while both voices still sound: '|Chord|Dur:4th|Pos:2|Dur2:4th|Pos2:-3'"]),
    ("a slur between two voices", ["|Chord|Dur:Half,Slur|Pos:2|Dur2:4th|Pos2:-4", "|Note|Dur:4th|Pos:-3"],
     ["a slur between two voices: '|Note|Dur:4th|Pos:-3'"]),
    ("a bar line", ["|Note|Dur:4th|Pos:0", "|Bar|Style:Dotted"],
     ["a bar line style it cannot draw, drawn plain: '|Bar|Style:Dotted'"]),
    ("marks with no note", ["|Dynamic|Style:mp", "|TempoVariance|Style:Fermata"],
     ["marks after the last note: \\mp \\fermata"]),
]


class MusicTest(unittest.TestCase):
    def test_cases(self):
        for name, lines, (clef, key, time), music, named in CASES:
            with self.subTest(name):
                said = []
                self.assertEqual(engraving.music_of(lines, clef, key, time, warn=said.append), music)
                self.assertEqual(said, named)

    def test_what_it_cannot_draw_is_named(self):
        for name, lines, named in WARNINGS:
            with self.subTest(name):
                said = []
                engraving.music_of(lines, warn=said.append)
                self.assertEqual(said, named)

    def test_the_numbers_of_changed_bars_are_boxed(self):
        # The bars as the tools count them: a line without a type ends one.
        for end in ("|Bar", ""):
            with self.subTest(repr(end)):
                music = engraving.music_of(["|Note|Dur:4th|Pos:0", end, "|Note|Dur:4th|Pos:1", "|Bar",
                                            "|Note|Dur:4th|Pos:2"], time="1/4", boxed=[3])
                self.assertEqual(music, "{\n\\autoBeamOff \\clef treble \\key c \\major \\numericTimeSignature "
                                 "\\time 1/4 b'4 %s|\nc''4 |\n%s d''4 \\bar \"\"\n}"
                                 % ("" if end else "\\bar \"\" ", engraving.BOXED))


class ChangedBarsTest(unittest.TestCase):
    def test_captions(self):
        before = ["!head", "|Note|Dur:4th|Pos:0", "|Bar", "|Note|Dur:4th|Pos:1", "|Bar", "|Note|Dur:4th|Pos:2", "!end"]
        # A line without a type ends a bar, as the tools read a clip.
        blank = ["!head", "|Note|Dur:4th|Pos:0", "", "|Note|Dur:4th|Pos:1", "|Bar", "|Note|Dur:4th|Pos:2", "!end"]
        rows = [
            (before, before, "no bar changed"),
            (before, before[:3] + ["|Note|Dur:4th,Accent|Pos:1"] + before[4:], "bar 2 changed"),
            # An object put in front of a note changes its bar.
            (before, before[:3] + ["|Dynamic|Style:p"] + before[3:5] + ["|Note|Dur:4th,Accent|Pos:2", "!end"],
             "bars 2 and 3 changed"),
            (before, ["|Note|Dur:8th|Pos:0", "|Bar", "|Bar", "|Note|Dur:4th|Pos:9"], "bars 1, 2 and 3 changed"),
            (blank, blank[:3] + ["|Note|Dur:4th,Accent|Pos:1"] + blank[4:], "bar 2 changed"),
        ]
        for was, after, caption in rows:
            with self.subTest(caption):
                self.assertEqual(render.changed_caption(clip.changed_bars(was, after)), caption)


class CommandLineTest(unittest.TestCase):
    def test_one_clip_music_on_standard_output_what_it_cannot_draw_on_standard_error(self):
        text = "!NoteWorthyComposerClip(2.75,Single)\r\n|User|Glissando.tpl\r\n|Text|Text:\"più\"|Pos:8\r\n" \
               "|Note|Dur:Half,Dotted|Pos:0\r\n|Bar\r\n!NoteWorthyComposerClip-End\r\n"
        # A clip in UTF-8, as the host writes it now, or in an older 8-bit one.
        for encoding in ("utf-8", "latin-1"):
            with self.subTest(encoding), tempfile.TemporaryDirectory() as work:
                path = os.path.join(work, "one.clip")
                with open(path, "wb") as f:
                    f.write(text.encode(encoding))
                out, err = io.StringIO(), io.StringIO()
                with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
                    code = render.main([path, "--clef", "Bass", "--key", "Bb,Eb", "--time", "3/4"])
                self.assertEqual(code, 0)
                self.assertEqual(out.getvalue(), "{\n\\autoBeamOff \\clef bass \\key bes \\major "
                                 "\\numericTimeSignature \\time 3/4 d2.^\\markup \\italic \"più\" |\n}\n")
                self.assertEqual(err.getvalue(), "render: an object it cannot draw: '|User|Glissando.tpl'\n")


class PngSourceTest(unittest.TestCase):
    def test_a_picture_names_the_input_it_was_drawn_from(self):
        ihdr = struct.pack(">IIBBBBB", 1, 1, 8, 0, 0, 0, 0)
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
