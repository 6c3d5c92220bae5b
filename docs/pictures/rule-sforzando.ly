% rule-sforzando: docs/pictures/clips/rule-sforzando.clip; redraw with python3 scripts/pictures/render.py --all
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
\autoBeamOff \clef treble \key c \major \numericTimeSignature \time 2/4 b'4-. c''4-> |
d''4\sfz e''4 |
f''4 g''4\rfz |
a''4_\markup \italic "cresc." b''4 \bar ""
}
\layout { }
}
\markup \column { \vspace #0.6 \line { \bold "Copy Marks from First Bar:" "bar 4 changed" } }
\score {
\new Staff
{
\autoBeamOff \clef treble \key c \major \numericTimeSignature \time 2/4 b'4-. c''4-> |
d''4\sfz e''4 |
f''4 g''4\rfz |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) a''4-._\markup \italic "cresc." b''4-> \bar ""
}
\layout { }
}
\markup \column { \vspace #0.6 \line { \bold "Copy Marks and Slurs from First Bar:" "bar 4 changed" } }
\score {
\new Staff
{
\autoBeamOff \clef treble \key c \major \numericTimeSignature \time 2/4 b'4-. c''4-> |
d''4\sfz e''4 |
f''4 g''4\rfz |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) a''4-._\markup \italic "cresc." b''4-> \bar ""
}
\layout { }
}
