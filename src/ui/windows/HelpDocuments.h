#pragma once

#include <QString>

// The help documents lie beside the program. Folders come in Qt's form, with "/" between
// their parts on every platform; only a root folder ("/", "C:/") ends in one.
QString helpDocumentPath(const QString& programFolder, const QString& name);
