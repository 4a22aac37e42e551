#pragma once

#include <QString>
#include <QStringList>

// The rule by which the disc commands find the disc image: CDPath followed directly by "*.bin".
// The wildcard stands in the last path component, so everything before CDPath's last separator
// is the folder, taken literally, and the rest is the beginning of the names searched for.
namespace ImageSearch {

struct Pattern {
    QString folder;
    QString prefix;
};

// The folder ("." when CDPath names none, "/" for the root) and the beginning of the names.
Pattern patternOf(const QString& cdPath);

// Whether a file name (without its folder) is the beginning followed by anything and ".bin",
// the extension in any letter case. The beginning and the extension may not overlap.
bool matches(const QString& name, const QString& prefix);

// Every matching name, in name order, so that the answer does not depend on the order in which
// the file system lists its entries.
QStringList matchesInOrder(const QStringList& names, const QString& prefix);

// The path of a name in a folder, both taken literally: a name may begin with ":", which Qt's
// own path functions take for one of the program's resources.
QString pathIn(const QString& folder, const QString& name);

} // namespace ImageSearch
