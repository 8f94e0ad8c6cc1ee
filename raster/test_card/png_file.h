// Writing a bitmap as an 8-bit RGBA PNG file, for looking at test output.
#pragma once

class TwBitmap;

// Throws TwException "Could not initialize libpng." when libpng cannot start, "Could not write
// PNG file." when the file cannot be written.
void TwWritePngFile(const TwBitmap& bitmap, const char* path);
