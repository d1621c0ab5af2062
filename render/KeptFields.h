// --no-deinterlace: the fields that the output says its frames hold, and the warning for a
// source whose fields it does not show as they were shown.
//
// A source's fields stay fields in the frame when its pictures are drawn at their own height:
// from an even row they keep their order, from an odd one (--fit centring it) the top field
// lands on the frame's bottom rows. Scaled, its rows run into each other and no field is left.
// The output takes FIRST's order, as it takes FIRST's shape, and the next source's in the order
// given where FIRST has none:
// a progressive frame said to hold fields is shown as it is, but fields said to be a whole
// frame are shown combed. Plain C++.
#pragma once

#include <string>

#include "media/movie/movie.h"

namespace duvo::render {

// The fields of a source of `height` rows with `order`, drawn `drawnHeight` rows high from row
// `drawnTop` of the frame, as the frame holds them.
media::FieldOrder fieldsInFrame(media::FieldOrder order, int height, int drawnTop, int drawnHeight);

// Of two sources in the order given, the output's: the earlier one's, else the later one's (each
// as the frame holds it); for more sources, taken two at a time in their order.
media::FieldOrder outputFields(media::FieldOrder first, media::FieldOrder second);

// One line without the program's name and without its end, naming the source as given: its
// fields scaled into each other, or shown in the other order than its own; empty otherwise.
std::string keptFieldsWarning(const std::string& source, media::FieldOrder own, media::FieldOrder inFrame,
                              media::FieldOrder output);

// "top field first", "bottom field first", "progressive".
std::string fieldOrderName(media::FieldOrder order);

}  // namespace duvo::render
