% rule-all-slurs: docs/pictures/clips/rule-all-slurs.clip; redraw with python3 scripts/pictures/render.py --all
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
\autoBeamOff \clef treble \key c \major \numericTimeSignature \time 2/4 b'8( c''8) d''8( e''8-.) |
f''8 g''8 a''8 a''8 |
f''8 g''8 a''8 b''8 \bar ""
}
\layout { }
}
\markup \column { \vspace #0.6 \line { \bold "Copy Marks from First Bar:" "bars 2 and 3 changed" } }
\score {
\new Staff
{
\autoBeamOff \clef treble \key c \major \numericTimeSignature \time 2/4 b'8( c''8) d''8( e''8-.) |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) f''8 g''8 a''8 a''8-. |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) f''8 g''8 a''8 b''8-. \bar ""
}
\layout { }
}
\markup \column { \vspace #0.6 \line { \bold "Copy Marks and Slurs from First Bar:" "bar 3 changed" } }
\score {
\new Staff
{
\autoBeamOff \clef treble \key c \major \numericTimeSignature \time 2/4 b'8( c''8) d''8( e''8-.) |
f''8 g''8 a''8 a''8 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) f''8( g''8) a''8( b''8-.) \bar ""
}
\layout { }
}
