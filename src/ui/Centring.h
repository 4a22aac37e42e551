#pragma once

class QWidget;

// Puts a window in the middle of its screen by its outer size, frame included:
// first top, then left, each the screen's half less the window's half, in fractions.
void centreOnScreen(QWidget* window);

// Centres now and once more when the window manager has given the window its frame,
// since before that the outer size is only the client size.
void keepCentredOnShow(QWidget* window);
