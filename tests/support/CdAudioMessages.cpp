#include "support/CdAudioMessages.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

namespace {
const char kCategory[] = "palvo.cdaudio";

QMutex collectedMutex;
QStringList collected;
QtMessageHandler previousHandler = nullptr;
QLoggingCategory::CategoryFilter previousFilter = nullptr;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (context.category && qstrcmp(context.category, kCategory) == 0) {
        if (type == QtWarningMsg) {
            QMutexLocker lock(&collectedMutex);
            collected.append(message);
        }
        return;
    }
    previousHandler(type, context, message);
}

void enableWarnings(QLoggingCategory* category) {
    if (previousFilter)
        previousFilter(category);
    if (qstrcmp(category->categoryName(), kCategory) == 0)
        category->setEnabled(QtWarningMsg, true);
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
    const QStringList all = warnings();
    return std::any_of(all.cbegin(), all.cend(),
                       [&](const QString& warning) { return warning.contains(text); });
}

void CdAudioMessages::clear() {
    QMutexLocker lock(&collectedMutex);
    collected.clear();
}
