// The wheel rule of a deliverable's list boxes and plain trees.
#pragma once

// Off (the plug-ins): a wheel turn over a list or a plain tree whose scroll bar is shown goes to
// the scroll bar, which scrolls the view. On (the installer): the wheel always moves the current
// item of a list and the selection of a plain tree; directory and preset trees keep scrolling.
// Set once while the program starts, before its first window.
void TwSetWheelMovesSelection(bool on) noexcept;
bool TwWheelMovesSelection() noexcept;
