#include "core/ItemStream.h"

#include <QIODevice>

namespace {
constexpr int endOfFile = -1;
constexpr qint64 chunkSize = 64 * 1024;

bool isBlank(int c) {
    return c == ' ' || c == '\t';
}

bool isLineEnd(int c) {
    return c == '\r' || c == '\n';
}
} // namespace

ItemStream::ItemStream(QIODevice& source) : m_source(source) {}

int ItemStream::peek() {
    if (m_position >= m_buffer.size()) {
        m_buffer = m_source.read(chunkSize);
        m_position = 0;
        if (!m_started) {
            m_started = true;
            if (m_buffer.startsWith("\xEF\xBB\xBF"))
                m_position = 3;
        }
        if (m_position >= m_buffer.size())
            return endOfFile;
    }
    return static_cast<unsigned char>(m_buffer[m_position]);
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
    for (int c = next(); c != endOfFile; c = next()) {
        if (c == ',')
            return;
        if (isLineEnd(c)) {
            consumeLineEnd(c);
            return;
        }
    }
}

std::optional<QString> ItemStream::takeItem() {
    while (isBlank(peek()))
        next();
    if (atEnd())
        return std::nullopt;

    QByteArray item;
    if (peek() == '"') {
        next();
        for (int c = next(); c != '"'; c = next()) {
            if (c == endOfFile)
                return QString::fromUtf8(item);
            if (isLineEnd(c)) {
                consumeLineEnd(c);
                return QString::fromUtf8(item);
            }
            item += static_cast<char>(c);
        }
        skipToSeparator();
        return QString::fromUtf8(item);
    }

    for (int c = next(); c != endOfFile && c != ','; c = next()) {
        if (isLineEnd(c)) {
            consumeLineEnd(c);
            break;
        }
        item += static_cast<char>(c);
    }
    while (!item.isEmpty() && isBlank(item.back()))
        item.chop(1);
    return QString::fromUtf8(item);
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
