% accent-text: tests/data/accent-text.clip; redraw with python3 scripts/pictures/render.py --all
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
\autoBeamOff \clef bass \key c \major \numericTimeSignature \time 3/4 a,4->\f <d f>4-. <d f>4-. |
g,4 <c e>4 <c e>4 |
f,4_\markup \italic "sf" <b, d>4 <b, d>4 |
a,4 <d f>4 <d f>4 |
c4 <e g>4_\markup \italic "sfz" <e g>4 |
a,4_\markup \italic "cresc." <d f>4 <d f>4 \bar "|." |
}
\layout { }
}
\markup \column { \vspace #0.6 \line { \bold "Copy Articulation from First Bar:" "bars 2, 3, 4, 5 and 6 changed" } }
\score {
\new Staff
{
\autoBeamOff \clef bass \key c \major \numericTimeSignature \time 3/4 a,4->\f <d f>4-. <d f>4-. |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) g,4->\f <c e>4-. <c e>4-. |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) f,4->_\markup \italic "sf" <b, d>4-. <b, d>4-. |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) a,4->\f <d f>4-. <d f>4-. |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) c4->\f <e g>4-._\markup \italic "sfz" <e g>4\f |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) a,4->_\markup \italic "cresc." <d f>4-. <d f>4-. \bar "|." |
}
\layout { }
}
\markup \column { \vspace #0.6 \line { \bold "Copy Marks from First Bar:" "bars 2, 4 and 6 changed" } }
\score {
\new Staff
{
\autoBeamOff \clef bass \key c \major \numericTimeSignature \time 3/4 a,4->\f <d f>4-. <d f>4-. |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) g,4-> <c e>4-. <c e>4-. |
f,4_\markup \italic "sf" <b, d>4 <b, d>4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) a,4-> <d f>4-. <d f>4-. |
c4 <e g>4_\markup \italic "sfz" <e g>4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) a,4->_\markup \italic "cresc." <d f>4-. <d f>4-. \bar "|." |
}
\layout { }
}
\markup \column { \vspace #0.6 \line { \bold "Copy Marks and Slurs from First Bar:" "bars 2, 4 and 6 changed" } }
\score {
\new Staff
{
\autoBeamOff \clef bass \key c \major \numericTimeSignature \time 3/4 a,4->\f <d f>4-. <d f>4-. |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) g,4-> <c e>4-. <c e>4-. |
f,4_\markup \italic "sf" <b, d>4 <b, d>4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) a,4-> <d f>4-. <d f>4-. |
c4 <e g>4_\markup \italic "sfz" <e g>4 |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) a,4->_\markup \italic "cresc." <d f>4-. <d f>4-. \bar "|." |
}
\layout { }
}
