/*
 * Turns the fixed unit table into console writes and a failure count, and words the closing line
 * from that count.
 */
#include "core/UnitReport.h"

#include "core/Console.h"

int writeUnitReport(Console& console) {
    int failures = 0;
    for (const UnitReportRow& row : unitReport) {
        // Both lines are begun before the result and "...done" are appended to them, so the
        // appends must come last.
        console.ConsoleWrite(QString::fromLatin1(row.activity), ActivityNewLine);
        console.ConsoleWrite(QString::fromLatin1(row.status), StatusNewLine);
        if (row.countsAsFailure)
            ++failures;
        console.ConsoleWrite(QString::fromLatin1(row.result), StatusAppend);
        console.ConsoleWrite(QStringLiteral("...done"), ActivityAppend);
    }
    return failures;
}

QString initSummaryText(int failures) {
    if (failures <= 0)
        return QStringLiteral("System -->GO");
    // One failure, as the present table gives, needs the singular wording.
    if (failures == 1)
        return QStringLiteral("WARNING:  There was 1 failure during initialization!");
    return QStringLiteral("WARNING:  There were ") + QString::number(failures) +
           QStringLiteral(" failures during initialization!");
}
