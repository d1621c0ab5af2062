// How much of FFmpeg's own reporting reaches standard error.
#pragma once

namespace media {

enum class LibraryMessages {
  ErrorsOnly,  // the window: progress and statistics lines are no business of its terminal
  None,        // a program that says what went wrong in its own words (the encoders' own messages
               // too)
};

// Lowers FFmpeg's reporting to `messages`. Every reader and writer asks for ErrorsOnly before it
// makes its first FFmpeg object, which never raises a level set lower; None is asked for once,
// before any thread starts.
void quietLibraryMessages(LibraryMessages messages = LibraryMessages::ErrorsOnly);

}  // namespace media
