#pragma once

#include <QByteArray>
#include <QString>

// A file of a disc folder, or one that a cue sheet names, open for reading only when it is a
// regular file. Such a folder may hold links to pipes, devices, sockets or folders under any
// name: opening a pipe waits for a writer that may never come, and a device may read without
// end. Links are followed and their target checked before the file is opened; it is opened
// without waiting and checked again once open, since it may have been swapped meanwhile. Each
// platform does this in a file of its own.
class RegularFile {
public:
    // Whether path names a regular file, links followed. Asks the file system, which may take
    // long to answer: never on the user-interface thread.
    static bool isRegular(const QString& path);

    // Opens path; not open, with the reason in whyNot(), when it is no regular file or cannot
    // be opened.
    explicit RegularFile(const QString& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return m_descriptor >= 0; }
    const QString& whyNot() const { return m_whyNot; }
    // The size it had when it was opened.
    qint64 size() const { return m_size; }

    // Up to most bytes from offset; fewer at the end of the file or when a read fails.
    QByteArray read(qint64 offset, qint64 most) const;

    // Hands the open file over to whoever closes it from now on (QFile, libsndfile); -1 when
    // it is not open.
    int release();

private:
    QString m_path;
    int m_descriptor = -1;
    qint64 m_size = 0;
    QString m_whyNot;
};
