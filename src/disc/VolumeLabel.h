#pragma once

#include <QString>

// The label of the volume that holds an existing file or folder; empty text when it has none.
// Each platform answers this in a file of its own.
QString volumeLabelOfFolder(const QString& path);
