#pragma once

#include <QRect>
#include <QSize>
#include <QtMath>

// Window and control geometry is kept in twips, 15 to a logical pixel; this is the one
// place where twips become pixels. Qt scales logical pixels on high-DPI screens.
constexpr double twipsPerPixel = 15.0;

constexpr int twips(int value) {
    return static_cast<int>(value / twipsPerPixel + (value >= 0 ? 0.5 : -0.5));
}

inline QRect twipsRect(int left, int top, int width, int height) {
    return {twips(left), twips(top), twips(width), twips(height)};
}

inline QSize twipsSize(int width, int height) {
    return {twips(width), twips(height)};
}
