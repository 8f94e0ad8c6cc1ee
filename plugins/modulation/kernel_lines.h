// The modulated delay line of the flanger and the vibrato as their block loops read it: where a
// read lands is found in one pass (Locate), the read itself happens in another (Read).
#pragma once

#include "dsp/delay_cursor.h"
#include "dsp/vibrato.h"

// The line as the long (windowed-sinc) read sees it: through the line itself.
class TwLongKernelLine {
public:
    // Where a read lands: its offset.
    using Place = double;

    explicit TwLongKernelLine(TwAudioFilters::Vibrato<float>& line) noexcept : line(line) {}
    Place Locate(double offset) const noexcept { return offset; }
    float Read(Place offset) const noexcept { return line.ReadLong(offset); }
    void Write(float value) noexcept { line.Write(value); }

private:
    TwAudioFilters::Vibrato<float>& line;
};

// The line as the cubic read sees it: inline, its position in a register.
class TwCubicKernelLine {
public:
    // Where a read lands: the index and fraction of the cubic read.
    struct Place {
        int index;
        double fraction;
    };

    explicit TwCubicKernelLine(TwAudioFilters::Vibrato<float>& line) noexcept : cursor(line) {}
    Place Locate(double offset) const noexcept {
        Place place;
        cursor.Locate(offset, place.index, place.fraction);
        return place;
    }
    float Read(const Place& place) const noexcept {
        return cursor.ReadCubicAt(place.index, place.fraction);
    }
    void Write(float value) noexcept { cursor.Write(value); }

private:
    TwAudioFilters::VibratoCursor<float> cursor;
};
