#pragma once

class QWidget;

// Puts a window in the middle of its screen by its outer size, frame included:
// first top, then left, each the screen's half less the window's half, in fractions.
void centreOnScreen(QWidget* window);

// Centres the window again as it is shown, by the frame the window manager will give it, so that
// it is mapped where it stays. Before that the outer size is only the client size.
void keepCentredOnShow(QWidget* window);
