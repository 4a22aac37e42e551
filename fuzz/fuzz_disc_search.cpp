// The disc image search over arbitrary CDPaths and folder listings. The input is text: its
// first line is CDPath, every further line the name of a file on the disc. The pure rule is
// checked against a regular expression built from the pattern, and the real search, over a
// folder made of those names, must find what the rule says.

#include "disc/DiscFiles.h"
#include "files/ImageSearch.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void require(bool holds, const char* what, const QString& detail = {}) {
    if (!holds) {
        std::fprintf(stderr, "Disc search: %s %s\n", what, qPrintable(detail));
        std::abort();
    }
}

// "*.bin" after the beginning taken literally, the extension in either letter case.
bool matchesByExpression(const QString& name, const QString& prefix) {
    const QRegularExpression expression(QStringLiteral("\\A") + QRegularExpression::escape(prefix) +
                                            QStringLiteral(".*\\.[bB][iI][nN]\\z"),
                                        QRegularExpression::DotMatchesEverythingOption);
    return expression.match(name).hasMatch();
}

// Text that a file name can carry and that comes back unchanged from the file system.
bool representable(const QString& text) {
    return !text.contains(QChar(0)) && QFile::decodeName(QFile::encodeName(text)) == text;
}

bool storable(const QString& name) {
    return representable(name) && !name.isEmpty() && name != QLatin1String(".") &&
           name != QLatin1String("..") && !name.contains(QLatin1Char('/')) &&
           QFile::encodeName(name).size() <= 255;
}

void checkPattern(const QString& cdPath, const ImageSearch::Pattern& pattern) {
    require(!pattern.prefix.contains(QLatin1Char('/')), "the beginning holds a separator", cdPath);
    if (!cdPath.contains(QLatin1Char('/'))) {
        require(pattern.folder == QLatin1String(".") && pattern.prefix == cdPath, "a bare name was split",
                cdPath);
        return;
    }
    // The root is the one folder whose name ends in its separator.
    const bool atRoot = pattern.folder == QLatin1String("/") && cdPath == QLatin1Char('/') + pattern.prefix;
    const QString joined = pattern.folder + QLatin1Char('/') + pattern.prefix;
    require(atRoot || joined == cdPath, "folder and beginning do not make up CDPath", cdPath);
}

// The real search over a folder that holds exactly the storable names.
void checkFolder(const QStringList& names, const QString& prefix, const QString& expected) {
    static QTemporaryDir root;
    const QString disc = root.filePath(QStringLiteral("disc"));
    QDir(disc).removeRecursively();
    require(QDir().mkpath(disc), "cannot make the disc folder");
    for (const QString& name : names) {
        QFile file(disc + QLatin1Char('/') + name);
        require(file.open(QIODevice::WriteOnly), "cannot write a name", name);
    }
    const auto found = DiscFiles::firstImageIn(disc + QLatin1Char('/') + prefix);
    require(found.has_value(), "the disc folder is not ready");
    require(*found == expected, "the search found", *found + QStringLiteral(" instead of ") + expected);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList lines = text.split(QLatin1Char('\n'));
    const QString cdPath = lines.takeFirst();
    const QStringList names = lines.mid(0, 64);

    const ImageSearch::Pattern pattern = ImageSearch::patternOf(cdPath);
    checkPattern(cdPath, pattern);

    QString first;
    for (const QString& name : names) {
        const bool matches = ImageSearch::matches(name, pattern.prefix);
        require(matches == matchesByExpression(name, pattern.prefix), "the rule and the expression differ on",
                name);
        if (matches && (first.isNull() || name < first))
            first = name;
    }
    require(ImageSearch::matchesInOrder(names, pattern.prefix).value(0) == first,
            "not the first match in name order");
    QStringList reversed = names;
    std::reverse(reversed.begin(), reversed.end());
    require(ImageSearch::matchesInOrder(reversed, pattern.prefix).value(0) == first,
            "the answer depends on the listing order");

    if (!representable(pattern.prefix))
        return 0;
    QStringList onDisc;
    for (const QString& name : names)
        if (storable(name))
            onDisc.append(name);
    onDisc = QSet<QString>(onDisc.cbegin(), onDisc.cend()).values();
    checkFolder(onDisc, pattern.prefix, ImageSearch::matchesInOrder(onDisc, pattern.prefix).value(0));
    return 0;
}
