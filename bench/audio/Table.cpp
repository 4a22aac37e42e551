/*
 * Keeps benchmark rows as raw figures and lays them out as a Markdown-style table when text() is
 * called. add() appends a row and setTarget() amends the last one, so add() must come first.
 * text() formats the cells through figure() and ratio(), which both rest on median(), then pads
 * the columns.
 */
#include "Table.h"

#include <algorithm>

namespace {
QString figure(const QList<double>& values, int decimals) {
    if (values.isEmpty())
        return QStringLiteral("-");
    // Dereferencing these iterators needs the empty list ruled out above. Runs 3, 1, 2 with one
    // decimal give "2.0 (1.0-3.0)".
    const auto [least, most] = std::minmax_element(values.begin(), values.end());
    return QStringLiteral("%1 (%2-%3)")
        .arg(Table::median(values), 0, 'f', decimals)
        .arg(*least, 0, 'f', decimals)
        .arg(*most, 0, 'f', decimals);
}

QString ratio(const QList<double>& ratios) {
    return ratios.isEmpty() ? QStringLiteral("-")
                            : QStringLiteral("%1x").arg(Table::median(ratios), 0, 'f', 2);
}
} // namespace

double Table::median(QList<double> values) {
    if (values.isEmpty())
        return 0;
    // Sorts the by-value copy, so the caller's runs keep their order.
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    // For 1, 2, 3, 10 middle is 2, giving (2 + 3) / 2 = 2.5.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void Table::add(const QString& measure, const QList<double>& device, const QList<double>& paplay,
                const QList<double>& ratios, int decimals) {
    // An empty target marks a row held to none; text() then ignores met.
    m_rows.append({measure, device, paplay, ratios, decimals, QString(), true});
}

void Table::setTarget(const QString& target, bool met) {
    m_rows.last().target = target;
    m_rows.last().met = met;
}

QString Table::text() const {
    QList<QStringList> cells{{QStringLiteral("Measure"), QStringLiteral("Device"), QStringLiteral("paplay"),
                              QStringLiteral("Device/paplay"), QStringLiteral("Target"), QString()}};
    for (const Row& row : m_rows) {
        const QString verdict =
            row.target.isEmpty() ? QString() : (row.met ? QStringLiteral("met") : QStringLiteral("MISSED"));
        cells.append({row.measure, figure(row.device, row.decimals), figure(row.paplay, row.decimals),
                      ratio(row.ratios), row.target.isEmpty() ? QStringLiteral("-") : row.target, verdict});
    }
    QList<qsizetype> widths(cells.first().size(), 0);
    for (const QStringList& line : cells)
        for (qsizetype column = 0; column < line.size(); ++column)
            widths[column] = std::max(widths[column], line[column].size());
    QString text;
    for (const QStringList& line : cells) {
        QString printed;
        // A negative width makes arg() pad on the right, so the measure is left-aligned and the
        // figures right-aligned.
        for (qsizetype column = 0; column < line.size(); ++column)
            printed += QStringLiteral("| %1 ").arg(line[column],
                                                   column == 0 ? -int(widths[column]) : int(widths[column]));
        text += printed + QStringLiteral("|\n");
        if (&line == &cells.first()) {
            // Two extra dashes cover the spaces around each cell.
            for (qsizetype width : widths)
                text += QStringLiteral("|%1").arg(QString(width + 2, QLatin1Char('-')));
            text += QStringLiteral("|\n");
        }
    }
    return text;
}
