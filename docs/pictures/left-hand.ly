% left-hand: tests/data/left-hand.clip; redraw with python3 scripts/pictures/render.py --all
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
\autoBeamOff \clef bass \key g \major \numericTimeSignature \time 3/4 \stemUp e,4->\mp <b, d>4-. <b, d>4-. |
fis,4 <c e>4 <c e>4 |
g,4 <c e>4 <c e>4 |
e,4\f\sustainOn <b, d>4 <b, d>4 |
a,4 <c fis>4 <c fis>4 |
g,4\sustainOff\sustainOn <c e>4 <c e>4 |
e,4 <b, d>4 <b, d>4 |
fis,4\sustainOff\p <c e>4 <c e>4 |
e,2. \bar "|." |
}
\layout { }
}
\markup \column { \vspace #0.6 \line { \bold "Copy Articulation from First Bar:" "bars 2, 3, 4, 5, 6, 7, 8 and 9 changed" } }
\score {
\new Staff
{
\autoBeamOff \clef bass \key g \major \numericTimeSignature \time 3/4 \stemUp e,4->\mp <b, d>4-. <b, d>4-. |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) \set Staff.forceClef = ##t \clef bass \key g \major \numericTimeSignature \time 3/4 fis,4->\mp <c e>4-. <c e>4-. |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) \set Staff.forceClef = ##t \clef bass \key g \major \numericTimeSignature \time 3/4 g,4->\mp <c e>4-. <c e>4-. |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) \numericTimeSignature \time 3/4 e,4->\f\sustainOn_\markup \dynamic "mp" <b, d>4-. <b, d>4-. |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) \set Staff.forceClef = ##t \clef bass \key g \major \numericTimeSignature \time 3/4 a,4->\mp <c fis>4-. <c fis>4-. |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) \key g \major \numericTimeSignature \time 3/4 g,4->\sustainOff\sustainOn\mp <c e>4-. <c e>4-. |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) \set Staff.forceClef = ##t \clef bass \key g \major \numericTimeSignature \time 3/4 e,4->\mp <b, d>4-. <b, d>4-. |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) \key g \major \numericTimeSignature \time 3/4 fis,4->\sustainOff\p_\markup \dynamic "mp" <c e>4-. <c e>4-. |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) \set Staff.forceClef = ##t \clef bass \key g \major \numericTimeSignature \time 3/4 \set Timing.measureLength = #(ly:make-moment 1/4) e,4->\mp \bar "|." |
}
\layout { }
}
\markup \column { \vspace #0.6 \line { \bold "Copy Marks from First Bar:" "bars 2, 3, 4, 5, 6, 7 and 8 changed" } }
\score {
\new Staff
{
\autoBeamOff \clef bass \key g \major \numericTimeSignature \time 3/4 \stemUp e,4->\mp <b, d>4-. <b, d>4-. |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) fis,4-> <c e>4-. <c e>4-. |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) g,4-> <c e>4-. <c e>4-. |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) e,4->\f\sustainOn <b, d>4 <b, d>4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) a,4-> <c fis>4 <c fis>4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) g,4->\sustainOff\sustainOn <c e>4 <c e>4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) e,4-> <b, d>4 <b, d>4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) fis,4->\sustainOff\p <c e>4-. <c e>4-. |
e,2. \bar "|." |
}
\layout { }
}
\markup \column { \vspace #0.6 \line { \bold "Copy Marks and Slurs from First Bar:" "bars 2, 3, 4, 5, 6, 7 and 8 changed" } }
\score {
\new Staff
{
\autoBeamOff \clef bass \key g \major \numericTimeSignature \time 3/4 \stemUp e,4->\mp <b, d>4-. <b, d>4-. |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) fis,4-> <c e>4-. <c e>4-. |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) g,4-> <c e>4-. <c e>4-. |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) e,4->\f\sustainOn <b, d>4 <b, d>4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) a,4-> <c fis>4 <c fis>4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) g,4->\sustainOff\sustainOn <c e>4 <c e>4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) e,4-> <b, d>4 <b, d>4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) fis,4->\sustainOff\p <c e>4-. <c e>4-. |
e,2. \bar "|." |
}
\layout { }
}
