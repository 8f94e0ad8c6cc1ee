// Reads the root-level parts of a style definition into the tables of a base style: colours,
// resize factors, control sizes, style sizes, icons, bitmaps, fonts, cursors, named colours,
// state alphas and content rendering.
#pragma once

class TwBaseStyle;

// Reads the definition of the style's pack (the body of TwBaseStyle::Initialize, defined in this
// folder's base_style_reader.cpp). The style must have a pack (else "Style resources
// have not been loaded."). Fonts read from the pack's memory, so the pack must outlive them.
//
// Failures throw TwException and leave the tables read so far with their new values: a missing
// required element or attribute, a missing cursor or font resource, a compressed font resource,
// an unreadable font or image, and "Style font {0} accepts no size." for a font that refuses
// every size it is offered. The definition gains empty "colors" and "contentrendering" elements
// (and per-type entries) where it lacks them. GUI thread; controls must not draw meanwhile.
//
// The vertical partners of the scaled horizontal spacings ("yspaceintwcontent",
// "yborderintwcontent", "windowbordersizey") are scaled by the vertical factor, so that both
// directions grow alike.
void TwReadBaseStyleDefinition(TwBaseStyle& style);
