/*
 * Takes the messages of one logging category away from the installed message handler and keeps
 * warnings and progress in two lists. The constructor installs a handler and a category filter,
 * and the destructor puts the previous ones back. Handler and filter are plain functions, so the
 * lists are shared at file level, guarded by one mutex because messages may come from several
 * threads.
 */
#include "support/CdAudioMessages.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

namespace {
const char kCategory[] = "palvo.cdaudio";

QMutex collectedMutex;
QStringList collected;
QStringList progress;
QtMessageHandler previousHandler = nullptr;
QLoggingCategory::CategoryFilter previousFilter = nullptr;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (context.category && qstrcmp(context.category, kCategory) == 0) {
        QMutexLocker lock(&collectedMutex);
        if (type == QtWarningMsg)
            collected.append(message);
        else if (type == QtInfoMsg)
            progress.append(message);
        // Messages of the category end here whatever their type; only those of other categories
        // reach the previous handler.
        return;
    }
    previousHandler(type, context, message);
}

void enableWarnings(QLoggingCategory* category) {
    // installFilter runs the filter on the registered categories before it returns, when
    // previousFilter may still be null.
    if (previousFilter)
        previousFilter(category);
    if (qstrcmp(category->categoryName(), kCategory) == 0) {
        category->setEnabled(QtWarningMsg, true);
        category->setEnabled(QtInfoMsg, true);
    }
}
} // namespace

CdAudioMessages::CdAudioMessages() {
    clear();
    previousHandler = qInstallMessageHandler(collect);
    previousFilter = QLoggingCategory::installFilter(enableWarnings);
}

CdAudioMessages::~CdAudioMessages() {
    QLoggingCategory::installFilter(previousFilter);
    qInstallMessageHandler(previousHandler);
}

QStringList CdAudioMessages::warnings() const {
    QMutexLocker lock(&collectedMutex);
    return collected;
}

bool CdAudioMessages::contains(const QString& text) const {
    // warnings() takes the lock itself and returns a copy. Holding the mutex here as well would
    // deadlock, since QMutex is not recursive.
    const QStringList all = warnings();
    return std::any_of(all.cbegin(), all.cend(),
                       [&](const QString& warning) { return warning.contains(text); });
}

bool CdAudioMessages::told(const QString& text) const {
    QMutexLocker lock(&collectedMutex);
    const auto has = [&](const QString& message) { return message.contains(text); };
    return std::any_of(collected.cbegin(), collected.cend(), has) ||
           std::any_of(progress.cbegin(), progress.cend(), has);
}

void CdAudioMessages::clear() {
    QMutexLocker lock(&collectedMutex);
    collected.clear();
    progress.clear();
}
