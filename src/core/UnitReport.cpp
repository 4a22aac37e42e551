#include "core/UnitReport.h"

QString initSummaryText(int failures) {
    if (failures <= 0)
        return QStringLiteral("System -->GO");
    if (failures == 1)
        return QStringLiteral("WARNING:  There was 1 failure during initialization!");
    return QStringLiteral("WARNING:  There were ") + QString::number(failures) +
           QStringLiteral(" failures during initialization!");
}
