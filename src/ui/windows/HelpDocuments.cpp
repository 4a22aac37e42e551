#include "ui/windows/HelpDocuments.h"

QString helpDocumentPath(const QString& programFolder, const QString& name) {
    QString path = programFolder;
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path + QLatin1Char('/') + name;
}
