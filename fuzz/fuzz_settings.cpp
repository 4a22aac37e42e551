// Feeds arbitrary bytes to the settings reader as Palvo.ini. Besides not crashing, the reader
// must give the same answer however the file's bytes arrive (all at once, or a few at a time as
// from a slow device), store no value that holds a line end, and read nothing after the CD path;
// and passing over an item must tell a marker exactly as taking the whole item does.

#include "core/ItemStream.h"
#include "core/SettingsReader.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {
// A device that hands out at most `piece` bytes a read, as a pipe or a slow drive may.
class Trickle : public QIODevice {
public:
    Trickle(const QByteArray& bytes, qint64 piece) : m_bytes(bytes), m_piece(piece) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 most) override {
        const qint64 count = std::min({most, m_piece, qint64(m_bytes.size()) - m_at});
        if (count <= 0)
            return m_at >= m_bytes.size() ? -1 : 0;
        std::memcpy(data, m_bytes.constData() + m_at, size_t(count));
        m_at += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_piece;
    qint64 m_at = 0;
};

struct Outcome {
    std::optional<Settings> values;
    QString error;
};

Outcome readAll(QIODevice& device) {
    SettingsReader reader(device);
    Outcome outcome;
    outcome.values = reader.read();
    outcome.error = reader.error();
    return outcome;
}

Outcome readBuffer(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return readAll(buffer);
}

bool operator==(const Settings& a, const Settings& b) {
    return a.VideoMode == b.VideoMode && a.VideoValue1 == b.VideoValue1 && a.VideoValue2 == b.VideoValue2 &&
           a.SoundValue == b.SoundValue && a.SoundLine == b.SoundLine && a.CDPath == b.CDPath;
}

bool operator==(const Outcome& a, const Outcome& b) {
    return a.values.has_value() == b.values.has_value() && (!a.values || *a.values == *b.values) &&
           a.error == b.error;
}

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "Settings reader: %s\n", what);
        std::abort();
    }
}

bool holdsLineEnd(const QString& value) {
    return value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
}
// Walks the items twice side by side, once taking each whole and once passing over it.
void checkPassingOver(const QByteArray& file) {
    QByteArray first = file;
    QByteArray second = file;
    QBuffer taken(&first);
    QBuffer passed(&second);
    taken.open(QIODevice::ReadOnly);
    passed.open(QIODevice::ReadOnly);
    ItemStream takenItems(taken);
    ItemStream passedItems(passed);
    const QStringList texts{QStringLiteral("[INI]"), QStringLiteral("[CD]"), QString(),
                            QString::fromUtf8(file.left(12))};
    for (int at = 0;; ++at) {
        const QString& text = texts[at % texts.size()];
        const std::optional<QString> item = takenItems.takeItem();
        const std::optional<bool> isText = passedItems.passItem(text);
        require(item.has_value() == isText.has_value(), "passing over found another end of the file");
        if (!item)
            return;
        require((*item == text) == *isText, "passing over an item told another answer than taking it");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    const Outcome whole = readBuffer(file);
    checkPassingOver(file);

    Trickle trickle(file, 1 + (size > 0 ? data[size - 1] % 7 : 0));
    require(readAll(trickle) == whole, "the answer depends on how the bytes arrive");

    if (!whole.values) {
        require(!whole.error.isEmpty(), "a refused file comes without a reason");
        return 0;
    }
    const Settings& values = *whole.values;
    for (const QString* value : {&values.VideoMode, &values.VideoValue1, &values.VideoValue2,
                                 &values.SoundValue, &values.SoundLine, &values.CDPath})
        require(!holdsLineEnd(*value), "a value holds a line end");

    // Whatever follows the CD path is not read, so another line after it changes nothing.
    require(readBuffer(file + "\r\n" + file) == whole, "text after the CD path changed what was read");
    return 0;
}
