#pragma once

#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

// A folder mirrored through a FUSE file system of the tests' own (mirror_fs), whose answers
// the test controls, as a disc on a drive that spins up or a network share whose server has
// gone: it can hold every question about one name until it is told to go on, or stop
// answering altogether. Needs /dev/fuse and the right to mount (the superuser).
class MirrorFolder {
public:
    // Mirrors folder; questions about heldName (a name in its top level), when given, wait
    // until go(). The mirror tells label as its volume label when asked.
    explicit MirrorFolder(const QString& folder, const QString& heldName = {}, const QString& label = {});
    // Ends the mirror, whatever it is doing, and unmounts it.
    ~MirrorFolder();
    MirrorFolder(const MirrorFolder&) = delete;
    MirrorFolder& operator=(const MirrorFolder&) = delete;

    // Empty when the mirror answers; else why there is none.
    const QString& error() const { return m_error; }
    // Where the mirror is mounted.
    QString path() const { return m_mountPoint.path(); }

    // Waits until a question about the held name waits; false after ms milliseconds.
    bool waitForHeld(int ms);
    // Answers what is held, and from then on holds nothing.
    void go();
    // Stops the mirror's process: from now on every question waits, as with a stopped sshfs.
    void stopAnswering();
    // Lets a stopped mirror go on: what waited is answered, as by a drive that has spun up.
    void answerAgain();
    // Ends the mirror's process at once: every question still waiting fails, as questions do
    // once a share's connection is lost.
    void cutOff();

private:
    bool readLine(const QByteArray& expected, int ms);
    void end();

    QTemporaryDir m_mountPoint;
    QString m_error;
    pid_t m_pid = -1;
    int m_toMirror = -1;
    int m_fromMirror = -1;
    QByteArray m_partialLine;
    bool m_stopped = false;
};
