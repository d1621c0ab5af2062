// A picture's work shared out in bands of rows, each band on a thread of its own (the first on
// the caller's), so that a large picture takes the conversion threads of the job's budget
// (thread_budget.h). Internal.
#pragma once

#include <functional>

namespace media {

// Runs work(0) .. work(bands - 1) side by side and returns when all are done. A band whose
// thread cannot start runs on the caller's thread; the bands write rows of their own, so the
// result is the same however they ran.
void inBands(int bands, const std::function<void(int band)>& work);

}  // namespace media
