// What Copy Marks and Copy Marks and Slurs tell the user when a run changes
// nothing: one line that names the tool and why, the later bars counted in
// the order of their outcomes ("Copy Marks from First Bar: nothing to copy.
// Of 6 later bars, 3 have marks of their own, 2 another rhythm, 1 another
// tie.").
#pragma once

#include <string>

#include "marks.h"

namespace brevant {

// The report of a run that changed nothing, from what it did with the later
// bars.
std::string NothingCopiedReport(const MarksTally& tally);

}  // namespace brevant
