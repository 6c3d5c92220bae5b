% violin: tests/data/violin.clip; redraw with python3 scripts/pictures/render.py --all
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
\autoBeamOff \clef treble \key c \major \numericTimeSignature \time 2/4 \stemDown c''8[\mf( d''8]) e''8-.[ f''8-.] |
e''8[ f''8] g''8[ a''8] |
g''8[ f''8] e''8[ d''8] |
d''8[ d''8] c''8[ b'8] |
c''8[( e''8]) g''8--[ f''8--] |
e''8[ f''8] g''8[ a''8~] |
a''4 g''4 |
c''2 \bar "|." |
}
\layout { }
}
\markup \column { \vspace #0.6 \line { \bold "Copy Articulation from First Bar:" "bars 2, 3, 4, 5, 6, 7 and 8 changed" } }
\score {
\new Staff
{
\autoBeamOff \clef treble \key c \major \numericTimeSignature \time 2/4 \stemDown c''8[\mf( d''8]) e''8-.[ f''8-.] |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) e''8[\mf( f''8]) g''8-.[ a''8-.] |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) g''8[\mf( f''8]) e''8-.[ d''8-.] |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) d''8[\mf( d''8]) c''8-.[ b'8-.] |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) c''8[\mf( e''8]) g''8-.[ f''8-.] |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) e''8[\mf( f''8]) g''8-.[ a''8~-.] |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) \set Timing.measureLength = #(ly:make-moment 1/4) a''8[\mf( g''8]) |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) \set Timing.measureLength = #(ly:make-moment 1/8) c''8\mf( \bar "|." |
\once \omit Score.BarNumber \hideNotes c''16) \unHideNotes \bar ""
}
\layout { }
}
\markup \column { \vspace #0.6 \line { \bold "Copy Marks from First Bar:" "bars 2, 3 and 4 changed" } }
\score {
\new Staff
{
\autoBeamOff \clef treble \key c \major \numericTimeSignature \time 2/4 \stemDown c''8[\mf( d''8]) e''8-.[ f''8-.] |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) e''8[ f''8] g''8-.[ a''8-.] |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) g''8[ f''8] e''8-.[ d''8-.] |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) d''8[ d''8] c''8-.[ b'8-.] |
c''8[( e''8]) g''8--[ f''8--] |
e''8[ f''8] g''8[ a''8~] |
a''4 g''4 |
c''2 \bar "|." |
}
\layout { }
}
\markup \column { \vspace #0.6 \line { \bold "Copy Marks and Slurs from First Bar:" "bar 2 changed" } }
\score {
\new Staff
{
\autoBeamOff \clef treble \key c \major \numericTimeSignature \time 2/4 \stemDown c''8[\mf( d''8]) e''8-.[ f''8-.] |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) e''8[( f''8]) g''8-.[ a''8-.] |
g''8[ f''8] e''8[ d''8] |
d''8[ d''8] c''8[ b'8] |
c''8[( e''8]) g''8--[ f''8--] |
e''8[ f''8] g''8[ a''8~] |
a''4 g''4 |
c''2 \bar "|." |
}
\layout { }
}
