// The tables of images the style pack generator draws: textures, icons, message pictures and
// cursors, each with its resource id, size and painter.
#pragma once

#include "styles/pack/generator/pack_canvas.h"

#include <cstdint>
#include <span>

// One image of the pack, drawn onto a canvas of its size.
struct TwPackImage {
    const char* id;
    std::int32_t width;
    std::int32_t height;
    void (*paint)(TwPackCanvas& canvas);
};

// A cursor: its image gets a dark outline after drawing; the hot spot is the pixel that points.
struct TwPackCursor {
    TwPackImage image;
    std::int32_t hotX;
    std::int32_t hotY;
};

// The textures the definition's element blocks name.
std::span<const TwPackImage> TwPackTextures();
// "icon" + each of the 53 standard icon names, in their order.
std::span<const TwPackImage> TwPackIcons();
// "fileicon", "fileiconaudio", "fileiconpreset", "fileiconarchive": the file list's icons by
// kind, asked for by name.
std::span<const TwPackImage> TwPackFileIcons();
// "eqeqpoint": the images of plug-in graphs, asked for by name.
std::span<const TwPackImage> TwPackGraphImages();
// "bitmapyes", "bitmapno", "bitmapnotice", "bitmapquestion", "bitmapexclamation".
std::span<const TwPackImage> TwPackMessagePictures();
// "cursor" + each of the 14 standard cursor names, in their order.
std::span<const TwPackCursor> TwPackCursors();

// The pack's colours, shared by the painters.
namespace TwPackPalette {
constexpr TwColor Surface = TwPackColor(0xEEF0F3);
constexpr TwColor PanelFill = TwPackColor(0xF7F8FA);
constexpr TwColor PanelBorder = TwPackColor(0xC5CCD6);
constexpr TwColor Field = TwPackColor(0xFFFFFF);
constexpr TwColor FieldBorder = TwPackColor(0xA3ABB7);
constexpr TwColor WindowBorder = TwPackColor(0x8A94A2);
constexpr TwColor Ink = TwPackColor(0x2B323C);
constexpr TwColor Accent = TwPackColor(0x2F6FD0);
constexpr TwColor AccentDark = TwPackColor(0x245AAD);
constexpr TwColor AccentLight = TwPackColor(0xD6E3F7);
constexpr TwColor Groove = TwPackColor(0xC9CFD8);
constexpr TwColor White = TwPackColor(0xFFFFFF);
constexpr TwColor Red = TwPackColor(0xC8352E);
constexpr TwColor Green = TwPackColor(0x2E8B47);
constexpr TwColor Amber = TwPackColor(0xE0A526);
} // namespace TwPackPalette
