#pragma once

#include <QByteArray>
#include <QString>

#include <mutex>
#include <thread>
#include <vector>

// Records the null sink's monitor with parec for as long as it exists, noting when each piece
// of the recording arrived, so that it can tell when a sound reached the sink on the steady
// clock of Spawn.h.
class MonitorTap {
public:
    static constexpr int kBytesPerSecond = 44100 * 4;

    explicit MonitorTap(const QString& sink);
    ~MonitorTap();
    MonitorTap(const MonitorTap&) = delete;
    MonitorTap& operator=(const MonitorTap&) = delete;

    // Starts parec and waits for its first bytes; false with the reason in error otherwise.
    bool start(QString& error);

    struct Sound {
        // When the first frame that is not silence reached the sink; -1 when none has.
        qint64 startNs = -1;
        // How long it lasted up to the first tenth of a second of silence; -1 while it lasts.
        double seconds = -1;
        // When its last frame reached the sink; -1 while it lasts.
        qint64 endNs = -1;
    };
    // The first sound recorded after the steady clock showed afterNs.
    Sound firstSoundAfter(qint64 afterNs) const;

private:
    struct Piece {
        qint64 arrivedNs;
        qsizetype end;
    };
    void read();
    qsizetype firstSoundFrom(qsizetype from) const;
    qsizetype firstSilenceFrom(qsizetype from) const;
    qint64 timeOf(qsizetype offset) const;

    QString m_sink;
    int m_fd = -1;
    int m_pid = 0;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    QByteArray m_pcm;
    std::vector<Piece> m_pieces;
};
