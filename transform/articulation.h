// "Copy Articulation from First Bar".
//
// The transformation is one forward walk over the lines: the lines of the
// first bar are held as the pattern, later lines are taken one at a time
// with one line of look-ahead and put out as they are done.
#pragma once

#include "cliplines.h"

namespace brevant {

// Copy Articulation from First Bar over a stream of lines: `out` takes every
// line read, kept or changed, and the inserted copies of pattern lines in
// between. Returns false, having put nothing, when the first bar has no
// closing bar line ("Not enough bars."). The walk holds the lines up to the
// closing bar line and two later lines: the target and its look-ahead, which
// tells whether the target is the last line of the clip.
bool CopyArticulation(LineSource& in, LineSink& out);

// Copy Articulation from First Bar on a line list, in place. Returns false,
// leaving the list unchanged, when the first bar has no closing bar line.
bool CopyArticulation(ClipLineList& list);

}  // namespace brevant
