#include "cdaudio/AudioOutputModule.h"

#include "cdaudio/AudioOutputFactory.h"
#include "cdaudio/CdAudioLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>

namespace {
AudioOutputFactory* load() {
    // By its full path: a module of the same name in QT_PLUGIN_PATH or in Qt's own folders is
    // never taken instead.
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(PALVO_AUDIO_OUTPUT_FILE));
    QPluginLoader loader(path);
    const QString iid = loader.metaData().value(QLatin1String("IID")).toString();
    if (iid != QLatin1String(PALVO_AUDIO_OUTPUT_FACTORY_IID)) {
        const QString what = QFileInfo::exists(path) ? QStringLiteral("%1 is not Palvo's audio output module")
                                                     : QStringLiteral("No audio output module at %1");
        qCWarning(lcCdAudio).noquote()
            << what.arg(QDir::toNativeSeparators(path)) + QStringLiteral("; the CD plays silently");
        return nullptr;
    }
    // Outputs may still run the module's code while the program ends.
    loader.setLoadHints(QLibrary::PreventUnloadHint);
    auto* factory = qobject_cast<AudioOutputFactory*>(loader.instance());
    if (!factory)
        qCWarning(lcCdAudio).noquote()
            << QStringLiteral("Cannot load the audio output module: %1; the CD plays silently")
                   .arg(loader.errorString());
    return factory;
}
} // namespace

AudioOutputFactory* audioOutputModule() {
    static AudioOutputFactory* const factory = load();
    return factory;
}
