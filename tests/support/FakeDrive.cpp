/*
 * Produces audio computed from sector numbers and lets a test steer each read through the shared
 * Control. A read is counted first, then waits while held, then takes readTime, and only then
 * fails or fills the buffer. One mutex guards the state, and one condition variable carries its
 * changes both ways, so each waiter checks its own predicate.
 */
#include "support/FakeDrive.h"

#include <QtEndian>

#include <cstring>

void FakeDrive::Control::hold() {
    std::lock_guard lock(mutex);
    held = true;
}

void FakeDrive::Control::release() {
    {
        std::lock_guard lock(mutex);
        held = false;
    }
    changed.notify_all();
}

bool FakeDrive::Control::waitForAHeldRead(int ms) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return heldReads > 0; });
}

void FakeDrive::Control::spinUp() {
    std::unique_lock lock(mutex);
    waitWhileHeld(lock);
}

void FakeDrive::Control::waitWhileHeld(std::unique_lock<std::mutex>& lock) {
    if (!held)
        return;
    // Counted before the notification, so that waitForAHeldRead() finds the count raised when it
    // wakes; the wait then gives up the mutex, which release() needs.
    ++heldReads;
    changed.notify_all();
    changed.wait(lock, [this] { return !held; });
    --heldReads;
}

FakeDrive::FakeDrive(QList<CdTrack> tracks, std::shared_ptr<Control> control)
    : m_tracks(std::move(tracks)), m_control(std::move(control)) {}

FakeDrive::~FakeDrive() {
    {
        std::lock_guard lock(m_control->mutex);
        m_control->closed = true;
    }
    m_control->changed.notify_all();
}

QByteArray FakeDrive::audio(int firstSector, int sectors) {
    constexpr int kSectorFrames = kSectorBytes / 4;
    QByteArray pcm(qsizetype(sectors) * kSectorBytes, '\0');
    for (qsizetype i = 0; i < qsizetype(sectors) * kSectorFrames; ++i) {
        // Counted from sector 0, so a block's bytes don't depend on where a read starts: sector 1
        // begins at frame 588, with 1177 on the left and -1177 on the right.
        const qint64 frame = qint64(firstSector) * kSectorFrames + i;
        // Odd on the left, never zero; the right counts the other way.
        qToLittleEndian<qint16>(qint16(frame * 2 + 1), pcm.data() + i * 4);
        qToLittleEndian<qint16>(qint16(-frame * 2 - 1), pcm.data() + i * 4 + 2);
    }
    return pcm;
}

QList<CdTrack> FakeDrive::tracks(const QList<int>& sectors) {
    QList<CdTrack> made;
    int first = 0;
    for (const int length : sectors) {
        // The end is exclusive: lengths 300 and 200 give track 1 from 0 to 300 and track 2 from
        // 300 to 500.
        made.append({int(made.size()) + 1, first, first + length, true});
        first += length;
    }
    return made;
}

bool FakeDrive::readAudio(int sector, int count, char* into) {
    std::unique_lock lock(m_control->mutex);
    ++m_control->reads;
    m_control->waitWhileHeld(lock);
    // The predicate stays false, so notifications can't cut the time short.
    if (m_control->readTime.count() > 0)
        m_control->changed.wait_for(lock, m_control->readTime, [] { return false; });
    // Only the read's first sector is looked up. With 2 planned, two reads starting there return
    // false and leave the buffer alone; the third succeeds.
    if (int& failures = m_control->failures[sector]; failures > 0) {
        --failures;
        return false;
    }
    const QByteArray pcm = audio(sector, count);
    std::memcpy(into, pcm.constData(), std::size_t(pcm.size()));
    return true;
}
