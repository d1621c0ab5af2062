// What the command line and the render's lines call the sources: FIRST, SECOND and the ones
// after them, by their place in the order given, counted from 0 inside and from 1 outside.
// Plain C++.
#pragma once

#include <string>

namespace duvo::render {

// "first", "second", ... "tenth", then "source 11" and on.
std::string sourceOrdinal(int index);
// The same as the help and the closing line write it: "FIRST", "SECOND", ... "SOURCE 11".
std::string sourceCapitals(int index);
// A source named by its ordinal word ("third") or its place from 1 ("3") into `index`, counted
// from 0; false for anything else. Whether that many sources were given is the caller's to say.
bool parseSourceName(const std::string& text, int& index);

}  // namespace duvo::render
