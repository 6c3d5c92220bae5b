% cello: tests/data/over-bar-line.clip; redraw with python3 scripts/pictures/render.py --all
\version "2.24.0"
\header { tagline = ##f }
\paper {
  paper-width = 19\cm paper-height = 80\cm indent = 0 ragged-right = ##t
  print-page-number = ##f top-margin = 2\mm left-margin = 2\mm right-margin = 2\mm
  markup-system-spacing = #'((basic-distance . 5) (padding . 1.5))
  score-markup-spacing = #'((basic-distance . 10) (padding . 3))
}
#(set-global-staff-size 17)
\layout {
  \context { \Score
    barNumberVisibility = #all-bar-numbers-visible
    \override BarNumber.break-visibility = #end-of-line-invisible
    \override BarNumber.font-size = #-3
  }
}
\markup \bold "As written"
\score {
\new Staff
{
\autoBeamOff \key c \major \clef bass \numericTimeSignature \time 4/4 \stemDown d4-.\mf f4-. a4( b4 |
c'4) a4 f4 g4 |
a4 f4 d4 e4 |
e4 c4 a,4 b,4 |
d4 b,4 g,4 a,4 |
a,1 \bar "|." |
}
\layout { }
}
\markup \column { \vspace #0.6 \line { \bold "Copy Articulation from First Bar:" "bars 2, 3, 4, 5 and 6 changed" } }
\score {
\new Staff
{
\autoBeamOff \key c \major \clef bass \numericTimeSignature \time 4/4 \stemDown d4-.\mf f4-. a4( b4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) \set Staff.forceClef = ##t \clef bass \numericTimeSignature \time 4/4 c'4-.\mf) a4-. f4( g4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) \set Staff.forceClef = ##t \clef bass \numericTimeSignature \time 4/4 a4-.\mf) f4-. d4( e4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) \set Staff.forceClef = ##t \clef bass \numericTimeSignature \time 4/4 e4-.\mf) c4-. a,4( b,4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) \set Staff.forceClef = ##t \clef bass \numericTimeSignature \time 4/4 d4-.\mf) b,4-. g,4( a,4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) \set Staff.forceClef = ##t \clef bass \numericTimeSignature \time 4/4 \set Timing.measureLength = #(ly:make-moment 1/4) a,4-.\mf) \bar "|." |
}
\layout { }
}
\markup \column { \vspace #0.6 \line { \bold "Copy Marks from First Bar:" "bars 2, 3, 4 and 5 changed" } }
\score {
\new Staff
{
\autoBeamOff \key c \major \clef bass \numericTimeSignature \time 4/4 \stemDown d4-.\mf f4-. a4( b4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) c'4-.) a4-. f4 g4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) a4-. f4-. d4 e4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) e4-. c4-. a,4 b,4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) d4-. b,4-. g,4 a,4 |
a,1 \bar "|." |
}
\layout { }
}
\markup \column { \vspace #0.6 \line { \bold "Copy Marks and Slurs from First Bar:" "bars 2 and 4 changed" } }
\score {
\new Staff
{
\autoBeamOff \key c \major \clef bass \numericTimeSignature \time 4/4 \stemDown d4-.\mf f4-. a4( b4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) c'4-.) a4-. f4( g4 |
a4) f4 d4 e4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) e4-. c4-. a,4( b,4 |
d4) b,4 g,4 a,4 |
a,1 \bar "|." |
}
\layout { }
}
