#pragma once

#include <QString>
#include <QStringList>

// Collects what the CD audio device logs, its warnings and its progress, from whichever thread it
// comes, for as long as it exists, whatever the logging rules of the run say. One at a time.
class CdAudioMessages {
public:
    CdAudioMessages();
    ~CdAudioMessages();
    CdAudioMessages(const CdAudioMessages&) = delete;
    CdAudioMessages& operator=(const CdAudioMessages&) = delete;

    QStringList warnings() const;
    // True when a warning so far contains text.
    bool contains(const QString& text) const;
    // True when a warning or a progress message so far contains text.
    bool told(const QString& text) const;
    void clear();
};
