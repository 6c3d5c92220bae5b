// "Copy Articulation from First Bar": one forward walk; the first bar is held
// as the pattern, and later lines are taken with one line of look-ahead.
#pragma once

#include "cliplines.h"

namespace brevant {

// Over a stream of lines: `out` takes every line read, kept or changed, and
// the inserted copies of pattern lines in between. Returns false, having put
// nothing, when the first bar has no closing bar line ("Not enough bars.").
bool CopyArticulation(LineSource& in, LineSink& out);

// Copy Articulation from First Bar on a line list, in place. Returns false,
// leaving the list unchanged, when the first bar has no closing bar line.
bool CopyArticulation(ClipLineList& list);

}  // namespace brevant
