#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QIODevice;

// Reads a settings file as a stream of items. Items are separated by commas and line ends
// (CR LF, and a lone LF or CR as well); blanks in front of an item are skipped, blanks at its
// end dropped, and an item in double quotes may hold commas. Every item is text, read as UTF-8.
class ItemStream {
public:
    explicit ItemStream(QIODevice& source);

    // The next item, consuming the comma or line end behind it; nothing at the end of the file.
    std::optional<QString> takeItem();
    // Passes over the next item like takeItem() and tells whether it is exactly text; nothing at
    // the end of the file. Only as much of the item is kept as the comparison needs, so a note of
    // any length costs no memory.
    std::optional<bool> passItem(const QString& text = {});
    // Everything up to the next line end, which is consumed; nothing at the end of the file.
    std::optional<QString> takeRestOfLine();

private:
    // Reads the next item, keeping at most `keep` bytes of it (a negative `keep` keeps all);
    // false at the end of the file. `cut` tells whether more than blanks were left out.
    bool readItem(QByteArray& item, qsizetype keep, bool& cut);
    int peek();
    bool refill();
    void skipByteOrderMark();
    int next();
    bool atEnd();
    void consumeLineEnd(int first);
    void skipToSeparator();
    void readRun(QByteArray& item, qsizetype keep, bool& cut, const char (&stops)[4]);

    QIODevice& m_source;
    QByteArray m_buffer;
    qsizetype m_position = 0;
    qsizetype m_end = 0;
    bool m_started = false;
    // The kept part of the item last passed over.
    QByteArray m_passed;
};
