#pragma once

#include "core/Settings.h"

#include <QString>

#include <optional>

class QIODevice;

// Reads the sections of Palvo.ini in their fixed order: the markers "[INI]", "[VIDEO]",
// "[SOUND]" and "[CD]", each followed by its items. Markers match exactly, case and all.
class SettingsReader {
public:
    explicit SettingsReader(QIODevice& file);

    // The values, or nothing when the file ends before a marker or an item the reader needs;
    // error() then says which.
    std::optional<Settings> read();
    QString error() const { return m_error; }

private:
    QIODevice& m_file;
    QString m_error;
};
