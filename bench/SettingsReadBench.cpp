// Reading a Palvo.ini with 10 MB of notes in front of "[INI]" against reading the shipped
// file, per byte: the reader's cost has to grow with the file and no faster.

#include "BenchWindow.h"
#include "Benchmarks.h"
#include "Fixtures.h"

#include "core/SettingsReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <iostream>

namespace {
constexpr qsizetype tenMegabytes = 10 * 1024 * 1024;

QByteArray shippedSettings() {
    QFile shipped(QStringLiteral(PALVO_PROGRAM_DIR "/Palvo.ini"));
    if (!shipped.open(QIODevice::ReadOnly)) {
        std::cerr << "Cannot read " << shipped.fileName().toStdString() << '\n';
        std::exit(1);
    }
    return shipped.readAll();
}

// The shipped file, and the same with its notes repeated to 10 MB in front of it.
class SettingsFiles {
public:
    SettingsFiles() {
        const QByteArray shipped = shippedSettings();
        const QByteArray notes = shipped.left(shipped.indexOf("[INI]"));
        QByteArray large;
        large.reserve(tenMegabytes + shipped.size() + notes.size());
        while (large.size() < tenMegabytes)
            large += notes;
        large += shipped;
        write(shippedPath(), shipped);
        write(largePath(), large);
    }
    QString shippedPath() const { return m_folder.filePath(QStringLiteral("shipped/Palvo.ini")); }
    QString largePath() const { return m_folder.filePath(QStringLiteral("large/Palvo.ini")); }

private:
    void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::cerr << "Cannot write " << path.toStdString() << '\n';
            std::exit(1);
        }
    }
    QTemporaryDir m_folder;
};

const SettingsFiles& files() {
    static const SettingsFiles& made = fixture<SettingsFiles>();
    return made;
}

// What the main window's load does with the file: open it, read every section, close it.
void readSettings(benchmark::State& state, const QString& path) {
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("Cannot open the settings file");
            break;
        }
        SettingsReader reader(file);
        const auto values = reader.read();
        if (!values || values->CDPath.isEmpty()) {
            state.SkipWithError("The settings file did not read");
            break;
        }
        benchmark::DoNotOptimize(values->CDPath);
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
} // namespace

void addSettingsReadBenchmarks(RatioTable& table) {
    benchmark::RegisterBenchmark("settings_read/shipped", [](benchmark::State& state) {
        readSettings(state, files().shippedPath());
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("settings_read/10MB_notes", [](benchmark::State& state) {
        readSettings(state, files().largePath());
    })->Unit(benchmark::kMillisecond);
    table.addRow({"Reading Palvo.ini with 10 MB of notes vs the shipped file, per byte",
                  "settings_read/10MB_notes", "settings_read/shipped", "ns/byte", 2.0});
}
