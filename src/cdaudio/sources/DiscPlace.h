#pragma once

#include <QString>

// Where the program's disc is, as the window holds it when the device is told to open: CDPath,
// and the image that the last Load CD found there (CDPath followed by its name).
struct DiscPlace {
    QString cdPath;
    QString loadedImage;
};
