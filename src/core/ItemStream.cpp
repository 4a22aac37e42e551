#include "core/ItemStream.h"

#include <QIODevice>

#include <algorithm>
#include <utility>

namespace {
constexpr int endOfFile = -1;
constexpr qsizetype chunkSize = 64 * 1024;

bool isBlank(int c) {
    return c == ' ' || c == '\t';
}

bool isLineEnd(int c) {
    return c == '\r' || c == '\n';
}
} // namespace

ItemStream::ItemStream(QIODevice& source) : m_source(source) {}

int ItemStream::peek() {
    // The byte order mark may be all that the first read brought.
    while (m_position >= m_end) {
        if (!refill())
            return endOfFile;
    }
    return static_cast<unsigned char>(m_buffer.constData()[m_position]);
}

// Reads the next piece of the file; false at its end.
bool ItemStream::refill() {
    // One buffer for the whole file: a large file is read in pieces without a new allocation
    // for each.
    if (m_buffer.isEmpty())
        m_buffer.resize(chunkSize);
    m_end = std::max<qint64>(m_source.read(m_buffer.data(), chunkSize), 0);
    m_position = 0;
    if (!m_started) {
        m_started = true;
        skipByteOrderMark();
    }
    return m_end > 0;
}

// A file saved as UTF-8 may begin with a byte order mark, which is no part of the first item.
// A device may hand out fewer bytes a read than the mark's three, so read on until there are
// enough to tell.
void ItemStream::skipByteOrderMark() {
    const QByteArrayView mark("\xEF\xBB\xBF");
    while (m_end > 0 && m_end < mark.size()) {
        const qint64 more = m_source.read(m_buffer.data() + m_end, chunkSize - m_end);
        if (more <= 0)
            break;
        m_end += more;
    }
    if (QByteArrayView(m_buffer.constData(), m_end).startsWith(mark))
        m_position = mark.size();
}

int ItemStream::next() {
    const int c = peek();
    if (c != endOfFile)
        ++m_position;
    return c;
}

bool ItemStream::atEnd() {
    return peek() == endOfFile;
}

void ItemStream::consumeLineEnd(int first) {
    if (first == '\r' && peek() == '\n')
        next();
}

// After a quoted item, whatever stands before the next comma or line end is passed over.
void ItemStream::skipToSeparator() {
    QByteArray none;
    bool cut = false;
    readRun(none, 0, cut, ",\r\n");
    const int c = next();
    if (isLineEnd(c))
        consumeLineEnd(c);
}

// Adds the bytes up to the first of the three stops to item, keeping at most `keep` bytes of it
// as readItem() does, and leaves the stop to be read. A buffer is searched at a time, not a
// byte: a note of many megabytes, or a file of many short ones, is passed over quickly.
void ItemStream::readRun(QByteArray& item, qsizetype keep, bool& cut, const char (&stops)[4]) {
    while (peek() != endOfFile) {
        const char* const from = m_buffer.constData() + m_position;
        const char* const to = m_buffer.constData() + m_end;
        const char* stop = from;
        while (stop != to && *stop != stops[0] && *stop != stops[1] && *stop != stops[2])
            ++stop;
        const qsizetype room =
            keep < 0 ? stop - from : std::clamp<qsizetype>(keep - item.size(), 0, stop - from);
        item.append(from, room);
        for (const char* left = from + room; !cut && left != stop; ++left)
            cut = !isBlank(*left);
        m_position += stop - from;
        if (stop != to)
            return;
    }
}

bool ItemStream::readItem(QByteArray& item, qsizetype keep, bool& cut) {
    // Emptied, not freed: passing over item after item reuses one allocation.
    item.resize(0);
    cut = false;
    while (isBlank(peek()))
        next();
    if (atEnd())
        return false;

    if (peek() == '"') {
        next();
        readRun(item, keep, cut, "\"\r\n");
        const int c = next();
        if (c == '"')
            skipToSeparator();
        else if (isLineEnd(c))
            consumeLineEnd(c);
        return true;
    }

    readRun(item, keep, cut, ",\r\n");
    const int c = next();
    if (isLineEnd(c))
        consumeLineEnd(c);
    while (!item.isEmpty() && isBlank(item.back()))
        item.chop(1);
    return true;
}

std::optional<QString> ItemStream::takeItem() {
    QByteArray item;
    bool cut = false;
    if (!readItem(item, -1, cut))
        return std::nullopt;
    return QString::fromUtf8(item);
}

std::optional<bool> ItemStream::passItem(const QString& text) {
    // UTF-8 takes at most four bytes a character, and a byte order mark in front, which the
    // decoding drops, three more: an item longer than that cannot be equal to text.
    const qsizetype keep = 4 * text.size() + 4;
    bool cut = false;
    if (!readItem(m_passed, keep, cut))
        return std::nullopt;
    if (cut)
        return false;
    // Plain ASCII reads as the same characters in UTF-8 and Latin-1 and compares without being
    // decoded: a file of many short notes is passed over without a new string for each.
    for (const char c : std::as_const(m_passed)) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return QString::fromUtf8(m_passed) == text;
    }
    return text == QLatin1StringView(m_passed);
}

std::optional<QString> ItemStream::takeRestOfLine() {
    if (atEnd())
        return std::nullopt;
    QByteArray line;
    for (int c = next(); c != endOfFile; c = next()) {
        if (isLineEnd(c)) {
            consumeLineEnd(c);
            break;
        }
        line += static_cast<char>(c);
    }
    return QString::fromUtf8(line);
}
