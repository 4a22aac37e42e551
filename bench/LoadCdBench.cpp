// The whole Load CD command, header listing included: with a 100 MB activity pane against an
// empty one, and of a 2 GB image against a 1 KB one.

#include "BenchWindow.h"
#include "Benchmarks.h"
#include "Fixtures.h"

#include "ui/windows/Form1.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <iostream>

namespace {
constexpr qint64 twoGigabytes = qint64(2) * 1024 * 1024 * 1024;

// A folder holding one disc image of the given size; all but its first kilobyte is a hole.
class DiscFolder {
public:
    explicit DiscFolder(qint64 size) {
        QFile image(m_folder.filePath(QStringLiteral("game.bin")));
        QByteArray header(1024, '\0');
        for (int i = 0; i < header.size(); ++i)
            header[i] = char(i * 7);
        if (!m_folder.isValid() || !image.open(QIODevice::WriteOnly) ||
            image.write(header) != header.size() || !image.resize(size)) {
            std::cerr << "Cannot make a disc image in " << m_folder.path().toStdString() << '\n';
            std::exit(1);
        }
    }
    // CDPath names the folder with its final separator.
    QString cdPath() const { return m_folder.path() + QLatin1Char('/'); }

private:
    QTemporaryDir m_folder;
};

struct LoadCase {
    LoadCase(qint64 imageSize, qsizetype paneCharacters)
        : disc(imageSize), window(benchWindow(paneCharacters)) {}
    DiscFolder disc;
    BenchWindow& window;
};

LoadCase& emptyPane() {
    static LoadCase& load = fixture<LoadCase>(1024, 0);
    return load;
}

LoadCase& largePane() {
    static LoadCase& load = fixture<LoadCase>(1024, hundredMegabytes);
    return load;
}

LoadCase& largeImage() {
    static LoadCase& load = fixture<LoadCase>(twoGigabytes, 0);
    return load;
}

// Load CD as the menu gives it; then, untimed, back to No disc and the panes as they were.
void loadCd(benchmark::State& state, LoadCase& load) {
    Form1& form = load.window.form();
    // Windows are shared: each case names its own disc folder.
    form.setCDPath(load.disc.cdPath());
    auto* loadItem = form.findChild<QAction*>(QStringLiteral("mnuFileLoad"));
    auto* unloadItem = form.findChild<QAction*>(QStringLiteral("mnuFileULoad"));
    auto* discState = form.findChild<QLabel*>(QStringLiteral("SBarPanel2"));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        loadItem->trigger();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count());
        if (discState->text() != QLatin1String("CD Loaded")) {
            state.SkipWithError("Load CD did not load the image");
            break;
        }
        unloadItem->trigger();
        load.window.rewind();
    }
}

void addLoadCd(const char* name, LoadCase& (*which)()) {
    benchmark::RegisterBenchmark(name, [which](benchmark::State& state) { loadCd(state, which()); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}
} // namespace

void addLoadCdBenchmarks(RatioTable& table) {
    addLoadCd("load_cd/empty_pane", emptyPane);
    addLoadCd("load_cd/100MB_pane", largePane);
    addLoadCd("load_cd/2GB_image", largeImage);
    table.addRow(
        {"Load CD, activity pane of 100 MB vs empty", "load_cd/100MB_pane", "load_cd/empty_pane", "us", 1.2});
    table.addRow({"Load CD, image of 2 GB vs 1 KB", "load_cd/2GB_image", "load_cd/empty_pane", "us", 1.2});
}
