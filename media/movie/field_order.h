// Whether a movie's frames hold two fields of different moments, and which of them is shown
// first, for a movie read or written. Plain C++.
#pragma once

namespace media {

enum class FieldOrder {
  Progressive,  // whole frames, or fields that were made into them
  TopFirst,     // the field of the even rows (counted from 0 at the top) shows first
  BottomFirst,
};

}  // namespace media
