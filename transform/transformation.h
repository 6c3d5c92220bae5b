// The three transformations a program offers, the options that choose one,
// and the walk of the one chosen. The filter, the launcher and the editor all
// read their options here, so each option is named in this one place.
//
//   (no option)                    Copy Articulation from First Bar
//   --keep-rhythm                  Copy Marks from First Bar
//   --slurs (with or without
//   --keep-rhythm)                 Copy Marks and Slurs from First Bar
//   --copy=Articulation, --copy=Marks, --copy=MarksAndSlurs
//                                  the same by name, the name in any case
//
// An option repeated is the same option; two that ask for different
// transformations are refused, and so is, but by the editor, an argument
// that is none of these.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "articulation.h"
#include "marks.h"

namespace brevant {

enum class Transformation { kCopyArticulation, kCopyMarks, kCopyMarksAndSlurs };

// The name of the transformation as the user sees it: "Copy Articulation
// from First Bar", "Copy Marks from First Bar", "Copy Marks and Slurs from
// First Bar".
std::string_view TitleOf(Transformation transformation);

// The option that asks one program to hand the choice on to another: none
// for Copy Articulation, "--keep-rhythm" or "--slurs".
std::string_view OptionOf(Transformation transformation);

// What a program's options chose: a transformation, or a one-line refusal
// that names the argument at fault and the options there are.
struct OptionChoice {
  Transformation transformation = Transformation::kCopyArticulation;
  std::string error;  // empty when the options are good
  bool ok() const { return error.empty(); }
};
// An argument that is none of the options is refused by the programs the
// host runs; the editor, which the launcher starts with the choice it made,
// ignores it as it ignores any further argument.
enum class OtherArguments { kRefused, kIgnored };
OptionChoice ChooseTransformation(const std::vector<std::string>& arguments,
                                  OtherArguments others = OtherArguments::kRefused);

// The options there are, as a sentence for a usage or a refusal.
std::string_view KnownOptions();

// The walk of `transformation` over a stream of lines, with the contract of
// ArticulationWalk.
template <class Next, class Emit>
bool TransformationWalk(Transformation transformation, Next&& next, Emit&& emit) {
  switch (transformation) {
    case Transformation::kCopyMarks: return MarksWalk(MarksVariant::kMarks, next, emit);
    case Transformation::kCopyMarksAndSlurs: return MarksWalk(MarksVariant::kMarksAndSlurs, next, emit);
    case Transformation::kCopyArticulation: break;
  }
  return ArticulationWalk(next, emit);
}

}  // namespace brevant
