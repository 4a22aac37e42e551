/*
 * Walks Palvo.ini once from front to back: a section is found by passing over items until its
 * marker matches, then its values are taken in file order. The lambdas in read() share one
 * ItemStream and one way of failing, setting m_error and returning false, and the || chains stop
 * at the first failure. Nothing is rewound, so a section that stands before its turn is passed
 * over and not found later.
 */
#include "core/SettingsReader.h"

#include "core/ItemStream.h"

#include <QIODevice>

namespace {
const QString iniMarker = QStringLiteral("[INI]");
const QString videoMarker = QStringLiteral("[VIDEO]");
const QString soundMarker = QStringLiteral("[SOUND]");
const QString cdMarker = QStringLiteral("[CD]");
} // namespace

SettingsReader::SettingsReader(QIODevice& file) : m_file(file) {}

std::optional<Settings> SettingsReader::read() {
    ItemStream items(m_file);
    Settings values;

    // Notes before and between the sections are passed over, not kept, whatever their length.
    auto findMarker = [&](const QString& marker) {
        while (const auto isMarker = items.passItem(marker)) {
            if (*isMarker)
                return true;
        }
        m_error = QStringLiteral("The end of the file was reached while looking for the section marker %1.")
                      .arg(marker);
        return false;
    };
    auto take = [&](QString& value, const QString& what) {
        if (const auto item = items.takeItem()) {
            value = *item;
            return true;
        }
        m_error = QStringLiteral("The end of the file was reached while reading %1.").arg(what);
        return false;
    };
    auto drop = [&](const QString& what) {
        // The test is on the optional, not on the bool inside it: an item that differs from the
        // default empty text still counts as passed.
        if (items.passItem())
            return true;
        m_error = QStringLiteral("The end of the file was reached while reading %1.").arg(what);
        return false;
    };
    // Commas and quotes stay in the text here. With "1" on one line and "a, b" on the next,
    // SoundValue is "1" and SoundLine is "a, b".
    auto takeLine = [&](QString& value, const QString& what) {
        if (const auto line = items.takeRestOfLine()) {
            value = *line;
            return true;
        }
        m_error = QStringLiteral("The end of the file was reached while reading %1.").arg(what);
        return false;
    };

    if (!findMarker(iniMarker) || !drop(QStringLiteral("the first entry after [INI]")) ||
        !drop(QStringLiteral("the second entry after [INI]")))
        return std::nullopt;
    if (!findMarker(videoMarker) || !take(values.VideoMode, QStringLiteral("the video mode after [VIDEO]")))
        return std::nullopt;
    // "Auto" has no values behind it, so both stay empty. The match is case-sensitive: after
    // "auto" the next two items are taken as values, even if one is "[SOUND]".
    if (values.VideoMode != QLatin1String("Auto") &&
        (!take(values.VideoValue1, QStringLiteral("the first video value after [VIDEO]")) ||
         !take(values.VideoValue2, QStringLiteral("the second video value after [VIDEO]"))))
        return std::nullopt;
    if (!findMarker(soundMarker) ||
        !take(values.SoundValue, QStringLiteral("the sound value after [SOUND]")) ||
        !takeLine(values.SoundLine, QStringLiteral("the sound line after [SOUND]")))
        return std::nullopt;
    if (!findMarker(cdMarker) || !take(values.CDPath, QStringLiteral("the CD path after [CD]")))
        return std::nullopt;
    return values;
}
