// TwVector2DT: a two-dimensional point or offset of any arithmetic type.
#pragma once

// A plain value record {x, y}; TwVector2DT<int> is the pixel point of the window system.
template <typename T>
struct TwVector2DT {
    T x{};
    T y{};

    friend constexpr bool operator==(const TwVector2DT& a, const TwVector2DT& b) = default;
    friend constexpr TwVector2DT operator+(const TwVector2DT& a, const TwVector2DT& b) {
        return {static_cast<T>(a.x + b.x), static_cast<T>(a.y + b.y)};
    }
    friend constexpr TwVector2DT operator-(const TwVector2DT& a, const TwVector2DT& b) {
        return {static_cast<T>(a.x - b.x), static_cast<T>(a.y - b.y)};
    }
};
