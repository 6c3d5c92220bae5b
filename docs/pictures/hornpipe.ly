% hornpipe: docs/pictures/clips/hornpipe.clip; redraw with python3 scripts/pictures/render.py --all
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
\autoBeamOff \clef treble \key d \major \numericTimeSignature \time 4/4 \tempo "Allegro" 4 = 112 a'4_\markup \italic "con brio"\mf d''4 fis''8-.[ e''8-.] d''4-> |
b'4 e''4 g''8[ fis''8] e''4 |
\tuplet 3/2 { a'8[ b'8 cis''8] } d''4 a''8[ fis''8] d''4 |
e''4 cis''4 \grace d''8( e''8[) cis''8] a'4 \breathe |
\set Score.repeatCommands = #'((volta "1.")) b'4 cis''4 a'2 \bar ":|." |
\set Score.repeatCommands = #'((volta #f) (volta "2.")) d''2 d''2 \textEndMark \markup \italic "Fine" \bar "||" |
\set Score.repeatCommands = #'((volta #f)) fis''4 a''4 g''8[ e''8] cis''4 |
d''4 a'4 d''2 \textEndMark \markup \italic "D.C. al Fine" \once \set Staff.caesuraType = #'() \caesura ^\fermata \bar "|." |
}
\layout { }
}
\markup \column { \vspace #0.6 \line { \bold "Copy Marks from First Bar:" "bars 2, 3 and 7 changed" } }
\score {
\new Staff
{
\autoBeamOff \clef treble \key d \major \numericTimeSignature \time 4/4 \tempo "Allegro" 4 = 112 a'4_\markup \italic "con brio"\mf d''4 fis''8-.[ e''8-.] d''4-> |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) b'4 e''4 g''8-.[ fis''8-.] e''4-> |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) \tuplet 3/2 { a'8[ b'8 cis''8] } d''4 a''8-.[ fis''8-.] d''4-> |
e''4 cis''4 \grace d''8( e''8[) cis''8] a'4 \breathe |
\set Score.repeatCommands = #'((volta "1.")) b'4 cis''4 a'2 \bar ":|." |
\set Score.repeatCommands = #'((volta #f) (volta "2.")) d''2 d''2 \textEndMark \markup \italic "Fine" \bar "||" |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) \set Score.repeatCommands = #'((volta #f)) fis''4 a''4 g''8-.[ e''8-.] cis''4-> |
d''4 a'4 d''2 \textEndMark \markup \italic "D.C. al Fine" \once \set Staff.caesuraType = #'() \caesura ^\fermata \bar "|." |
}
\layout { }
}
\markup \column { \vspace #0.6 \line { \bold "Copy Marks and Slurs from First Bar:" "bars 2 and 7 changed" } }
\score {
\new Staff
{
\autoBeamOff \clef treble \key d \major \numericTimeSignature \time 4/4 \tempo "Allegro" 4 = 112 a'4_\markup \italic "con brio"\mf d''4 fis''8-.[ e''8-.] d''4-> |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) b'4 e''4 g''8-.[ fis''8-.] e''4-> |
\tuplet 3/2 { a'8[ b'8 cis''8] } d''4 a''8[ fis''8] d''4 |
e''4 cis''4 \grace d''8( e''8[) cis''8] a'4 \breathe |
\set Score.repeatCommands = #'((volta "1.")) b'4 cis''4 a'2 \bar ":|." |
\set Score.repeatCommands = #'((volta #f) (volta "2.")) d''2 d''2 \textEndMark \markup \italic "Fine" \bar "||" |
\once \override Score.BarNumber.stencil = #(make-stencil-boxer 0.1 0.3 ly:text-interface::print) \set Score.repeatCommands = #'((volta #f)) fis''4 a''4 g''8-.[ e''8-.] cis''4-> |
d''4 a'4 d''2 \textEndMark \markup \italic "D.C. al Fine" \once \set Staff.caesuraType = #'() \caesura ^\fermata \bar "|." |
}
\layout { }
}
