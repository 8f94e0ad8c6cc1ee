// The preset record of a step sequence: "Count" and the 32 step values "Item0" to "Item31".
#pragma once

class TwXMLItem;

inline constexpr int TwStepSequenceValueCount = 32;
// The step counts a sequence can have.
inline constexpr int TwStepSequenceMinimalCount = 2;
inline constexpr int TwStepSequenceMaximalCount = 32;

// Writes "Count" and all 32 values (six decimals) into the preset element, whatever the count.
void TwStoreStepSequencePreset(TwXMLItem& preset, int count, const float* values);

// Reads a record back: the count from "Count" when present, clamped to 2..32; each value from a
// sub-element of its name carrying "value", else from the attribute of its name; a value that
// is missing or not a finite number becomes 0. Returns true.
bool TwLoadStepSequencePreset(const TwXMLItem& preset, int& count, float* values);
