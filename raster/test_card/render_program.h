// What the programs that render a bitmap to a file share (the test card here, the style demo):
// the PNG file and the failure report.
#pragma once

#include <functional>

class TwBitmap;

// Writes the bitmap to a PNG file at path (created or replaced). Failures throw TwException.
void TwWritePNGFile(const TwBitmap& bitmap, const char* path);

// Runs a program's work and returns its exit code; a failure it throws prints its message (a
// TwException's, else "unexpected failure") to stderr and gives 1.
int TwRunRenderProgram(const std::function<int()>& work);
