#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// Finds the files that the cue sheets of a folder name. Names are relative to the folder, with
// either separator; images made on other systems often differ from their sheet in letter case,
// so a name that matches only when letter case is ignored is taken when the exact one is
// missing (the first such in name order). A sheet may not reach outside its folder: absolute
// names and ".." are refused, and so is a name whose real path, links followed, lies outside.
// Only regular files are taken. A name is resolved in one step, the folder's path and the name
// joined and their real path taken once; a name longer or deeper than any rip's is refused, so
// that a sheet costs time in proportion to its size, whatever links the folder holds.
//
// Each folder is listed at most once and each name resolved once, however often it is looked up,
// so one of these serves every sheet of a folder for one Open. Asks the file system: for the
// device's reader thread.
class TrackFiles {
public:
    explicit TrackFiles(const QString& folder);

    // The names in the folder itself, in name order.
    QStringList names();

    // The real path of the regular file that name stands for; empty text, with the reason in
    // whyNot, when there is none or the name is refused.
    QString resolve(const QString& name, QString& whyNot);

private:
    struct Resolved {
        QString path;
        QString whyNot;
    };

    struct Listing {
        QStringList names;
        QSet<QString> exact;
        // Case-folded name -> the first name in name order that folds to it.
        QHash<QString, QString> folded;
    };

    const Listing& listingOf(const QString& folder);
    QString realPathOf(const QString& name, QString& whyNot);
    QString entryFor(const QString& folder, const QString& part);
    QString byLetterCase(const QStringList& parts);
    bool isInside(const QString& realPath);

    QString m_folder;
    QString m_realFolder;
    bool m_realFolderKnown = false;
    QHash<QString, Listing> m_listings;
    QHash<QString, Resolved> m_resolved;
};
