// The resident memory a console pane takes for each character it holds, against the two bytes
// of the character itself and against a QPlainTextEdit, the text box the pane once was.

#include "BenchWindow.h"
#include "Benchmarks.h"

#include "ui/desktop/Fonts.h"
#include "ui/desktop/Twips.h"
#include "ui/pane/ConsolePane.h"

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <unistd.h>

namespace {
// Written a megabyte at a time, as a long run writes it, not in one piece.
constexpr qsizetype piece = 1024 * 1024;

qint64 residentBytes() {
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    return status.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Resident bytes that a widget made by make() and given the text by write() adds, per character.
template <class Make, class Write> double bytesPerCharacter(qsizetype characters, Make make, Write write) {
    const QString lines = consoleLines(piece);
    QCoreApplication::processEvents();
    const qint64 before = residentBytes();
    auto widget = make();
    widget->resize(twipsSize(3135, 2280));
    widget->show();
    qsizetype written = 0;
    for (; written < characters; written += lines.size())
        write(*widget, lines);
    QCoreApplication::processEvents();
    const qint64 after = residentBytes();
    return double(after - before) / double(written);
}
} // namespace

void addPaneMemoryFigures(RatioTable& table) {
    const double pane = bytesPerCharacter(
        hundredMegabytes, [] { return std::make_unique<ConsolePane>(); },
        [](ConsolePane& shown, const QString& lines) {
            shown.appendText(lines);
            shown.moveCaretToEnd();
        });
    const double textBox = bytesPerCharacter(
        tenMegabytes,
        [] {
            // Set up as the pane was: read-only, wrapped at its width, in the console font.
            auto box = std::make_unique<QPlainTextEdit>();
            box->setReadOnly(true);
            box->setUndoRedoEnabled(false);
            box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            box->setFont(Fonts::pane());
            return box;
        },
        [](QPlainTextEdit& box, const QString& lines) {
            // A line at a time, each one edit, as the pane wrote its lines into its document.
            QTextCursor end(box.document());
            end.movePosition(QTextCursor::End);
            const QStringList each = lines.split(QStringLiteral("\r\n"));
            for (qsizetype line = 1; line < each.size(); ++line) {
                end.beginEditBlock();
                end.insertBlock();
                end.insertText(each[line]);
                end.endEditBlock();
            }
            box.setTextCursor(end);
        });
    table.addFigures({"Resident memory per character, pane of 100 MB vs the character's own 2 bytes", pane,
                      2.0, "B/char", 1.25});
    table.addFigures({"Resident memory per character, pane of 100 MB vs a QPlainTextEdit of 10 MB", pane,
                      textBox, "B/char", 0.1});
}
