#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The benchmark's one table: each row the median of its runs (with their range) for the device
// and for paplay side by side, their ratio and the target it is held to.
class Table {
public:
    static double median(QList<double> values);

    // A row of the runs' figures: the device's, paplay's (or none) and the per-run ratios of the
    // two (or none), shown with the given decimals.
    void add(const QString& measure, const QList<double>& device, const QList<double>& paplay,
             const QList<double>& ratios, int decimals);
    // Holds the last row to a target, saying whether its median meets it.
    void setTarget(const QString& target, bool met);
    QString text() const;

private:
    struct Row {
        QString measure;
        QList<double> device;
        QList<double> paplay;
        QList<double> ratios;
        int decimals = 2;
        QString target;
        bool met = true;
    };

    QList<Row> m_rows;
};
