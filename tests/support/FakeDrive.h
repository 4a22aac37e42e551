#pragma once

#include "cdaudio/sources/RawDrive.h"

#include <QByteArray>
#include <QHash>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

// Stands in for a CD drive, which these machines do not have: audio tracks of generated audio,
// whose reads fail as the test plans, take their time, or wait until the test lets them go.
class FakeDrive final : public RawDrive {
public:
    static constexpr int kSectorBytes = 2352;

    // What the test sets and sees; shared with the drive once the device owns it.
    struct Control {
        std::mutex mutex;
        std::condition_variable changed;
        // How many reads of the block that starts at a sector fail before one succeeds.
        QHash<int, int> failures;
        std::chrono::milliseconds readTime{0};
        bool held = false;
        int heldReads = 0;
        int reads = 0;
        // Set once the device has let go of the drive.
        bool closed = false;

        // Reads, and the drive's spinning up, wait from now on until release().
        void hold();
        void release();
        // Waits until a read or the spinning up is waiting; false after ms milliseconds.
        bool waitForAHeldRead(int ms = 5000);
        // The drive spinning up, to be called as it is opened.
        void spinUp();
        // Under the lock: waits while held.
        void waitWhileHeld(std::unique_lock<std::mutex>& lock);
    };

    FakeDrive(QList<CdTrack> tracks, std::shared_ptr<Control> control);
    ~FakeDrive() override;

    // The audio that the sectors hold: no frame of it silent, and no two alike.
    static QByteArray audio(int firstSector, int sectors);
    // Audio tracks one after another from sector 0, of the given lengths in sectors.
    static QList<CdTrack> tracks(const QList<int>& sectors);

    QString source() const override { return QStringLiteral("fake drive"); }
    QList<CdTrack> audioTracks() const override { return m_tracks; }
    bool readAudio(int sector, int count, char* into) override;

private:
    QList<CdTrack> m_tracks;
    std::shared_ptr<Control> m_control;
};
