// Random sequences of what a user does with the disc: the File menu's disc commands, their
// shortcuts, a new path in the CD options dialog, and the image removed, renamed, truncated or
// written again between commands. A small model of the three disc states, kept from the
// transition table, says after every step what the window must show and what the CD audio
// device must have been told.
//
// PALVO_MODEL_SEED=n replays a run, and with the name of a sequence ("sequences:sequence 3")
// that sequence alone; PALVO_MODEL_STEPS=n makes each sequence n steps long.

#include "disc/DiscFiles.h"
#include "disc/DiscState.h"
#include "support/Controls.h"
#include "support/StartedForm.h"
#include "support/TestSupport.h"
#include "ui/pane/ConsolePane.h"
#include "ui/windows/CDOps.h"
#include "ui/windows/Form1.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <deque>
#include <numeric>
#include <optional>

namespace {
const int sequenceCount = 8;
const int stepsPerSequence = 400;

const QString noVolume = QStringLiteral("CD Volume:  N/A");
const QString insertCdBox = QStringLiteral("Palvo|Please insert the CD and try again.");
const QString placeholderBox = QStringLiteral("Palvo|This function does not yet work.");
const QString customBox = QStringLiteral("Palvo|You must enter a directory if CUSTOM is chosen.");
const char* const discItems[] = {"mnuFileLoad", "mnuFileULoad", "mnuFilePlay", "mnuFilePause",
                                 "mnuFileReset"};
const QStringList drives{"C:\\", "D:\\", "E:\\", "F:\\", "G:\\", "H:\\"};
// Names an image may be written or renamed to; "game.iso" no longer matches "*.bin", and
// "discA.bin" in the root is what CDPath "discA" without its separator finds.
const QStringList imageNames{"a.bin", "discA.bin", "game.bin", "zz.bin"};
const QStringList renamedNames = imageNames + QStringList{"game.iso"};

QtMessageHandler testLog = nullptr;

// The offscreen platform says at every dialog that it cannot raise a window or grab the
// keyboard; thousands of those say nothing about Palvo and would bury a failure's steps.
void dropPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.startsWith(QLatin1String("This plugin does not support")))
        testLog(type, context, text);
}

QString nameOf(DiscState state) {
    const char* names[] = {"No disc", "Disc loaded", "Playing"};
    return QLatin1String(names[int(state)]);
}

bool enabledIn(DiscState state, const QString& item) {
    switch (state) {
    case DiscState::NoDisc:
        return item == QLatin1String("mnuFileLoad");
    case DiscState::DiscLoaded:
        return item == QLatin1String("mnuFileULoad") || item == QLatin1String("mnuFilePlay");
    case DiscState::Playing:
        return item == QLatin1String("mnuFileULoad") || item == QLatin1String("mnuFilePause") ||
               item == QLatin1String("mnuFileReset");
    }
    return false;
}

// What the window must show: the disc state with its menus and panels, and what the commands
// set beside it, which a mismatch in Play leaves behind.
struct Model {
    DiscState state = DiscState::NoDisc;
    QString CDPath;
    QString LoadedImage;
    QString volumeLine = noVolume;
    bool discIn = false;
};

// What one step does besides changing the model.
struct Effects {
    QStringList statusLines;
    QStringList activityLines;
    QStringList device;
    QStringList boxes;
};

// The disc folders as the test has made them: each folder's files and their sizes.
class Folders {
public:
    // The program folder, where a drive letter without a separator is looked for, holds no
    // image the test knows of.
    explicit Folders(const QString& root) : m_root(root) { add(QStringLiteral(".")); }

    QString root() const { return m_root; }
    bool has(const QString& folder) const { return m_files.contains(folder); }
    void add(const QString& folder) { m_files.insert(folder, {}); }
    void remove(const QString& folder) { m_files.remove(folder); }
    QMap<QString, qint64>& filesIn(const QString& folder) { return m_files[folder]; }
    // The folders the test may write into: those under its root.
    QStringList folders() const {
        QStringList under;
        for (const QString& folder : m_files.keys()) {
            if (folder.startsWith(m_root))
                under.append(folder);
        }
        return under;
    }

    // CDPath followed by "*.bin": the wildcard stands in the last component, so everything up
    // to the last separator is the folder searched. Nothing when that folder is not there.
    std::optional<QString> firstImage(const QString& cdPath) const {
        const auto [folder, prefix] = split(cdPath);
        const auto files = m_files.find(folder);
        if (files == m_files.end())
            return std::nullopt;
        // Palvo takes the first match in name order.
        for (const QString& name : files->keys()) {
            if (name.size() >= prefix.size() + 4 && name.startsWith(prefix) &&
                name.endsWith(QLatin1String(".bin")))
                return name;
        }
        return QString();
    }

    // The listing needs the first 100 bytes of the image.
    bool listable(const QString& image) const {
        const auto [folder, name] = split(image);
        return m_files.value(folder).value(name, -1) >= 100;
    }

    static std::pair<QString, QString> split(const QString& path) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return {QStringLiteral("."), path};
        return {path.left(slash), path.mid(slash + 1)};
    }

private:
    QString m_root;
    QMap<QString, QMap<QString, qint64>> m_files;
};

QString shownLabel(const QString& cdPath) {
    const QString label = DiscFiles::volumeLabelOf(cdPath).value_or(QStringLiteral("?"));
    return label.isEmpty() ? QStringLiteral("[No Name]") : label;
}

QWidget* openDialog() {
    return openWindow<CDOps>();
}

bool writeImage(const QString& path, qint64 size) {
    QFile file(path);
    const QByteArray header = QByteArray("SEGA SEGASATURN ").repeated(int(size / 16 + 1)).left(size);
    return file.open(QIODevice::WriteOnly) && file.write(header) == size;
}

// Every box that opens during the steps is answered through its own button; each step asks
// which boxes it brought.
class Boxes {
public:
    void arm() {
        if (m_seen.empty() || m_seen.back().seen) {
            m_seen.emplace_back();
            TestSupport::answerNextBox(&m_seen.back());
        }
    }
    // The boxes answered since the last call, in order.
    QStringList taken() {
        QStringList boxes;
        for (; m_taken < m_seen.size() && m_seen[m_taken].seen; ++m_taken)
            boxes.append(m_seen[m_taken].title + QLatin1Char('|') + m_seen[m_taken].text);
        return boxes;
    }

private:
    // A deque keeps each box's place while its helper still waits for it.
    std::deque<TestSupport::SeenBox> m_seen;
    std::size_t m_taken = 0;
};
} // namespace

class DiscModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sequences_data();
    void sequences();
    void everyOutcomeReached();

private:
    void runSequence(int sequence);
    void step();
    void command(const QString& item);
    void loadCd(Effects& effects);
    void play(Effects& effects);
    void cdOptions(Effects& effects);
    void changeImage();
    QStringList differences(const Effects& effects, const QString& status, const QString& activity);
    void log(const QString& what);
    int draw(std::initializer_list<int> weights);
    QString path(const QString& relative) const { return m_folders->root() + relative; }

    QRandomGenerator m_random;
    quint64 m_seed = 0;
    int m_steps = stepsPerSequence;
    int m_completed = 0;
    QMap<QString, int> m_outcomes;

    std::unique_ptr<Form1> m_form;
    std::shared_ptr<QStringList> m_commands;
    std::unique_ptr<Folders> m_folders;
    Model m_model;
    QString m_label;
    QString m_programLabel;
    Boxes m_boxes;
    QStringList m_log;
    QString m_outcome;
};

void DiscModelTest::initTestCase() {
    testLog = qInstallMessageHandler(dropPlatformNotes);
    bool given = false;
    m_seed = qEnvironmentVariable("PALVO_MODEL_SEED").toULongLong(&given);
    if (!given)
        m_seed = QRandomGenerator::system()->generate64();
    if (const int steps = qEnvironmentVariableIntValue("PALVO_MODEL_STEPS"); steps > 0)
        m_steps = steps;
    qInfo("seed %llu (PALVO_MODEL_SEED=%llu replays this run)", m_seed, m_seed);
}

// Each sequence starts a fresh main window on fresh disc folders, with a generator of its own,
// so that one sequence can be replayed alone.
void DiscModelTest::sequences_data() {
    QTest::addColumn<int>("sequence");
    for (int sequence = 1; sequence <= sequenceCount; ++sequence)
        QTest::addRow("sequence %d", sequence) << sequence;
}

void DiscModelTest::sequences() {
    QFETCH(int, sequence);
    const quint32 seeds[] = {quint32(m_seed), quint32(m_seed >> 32), quint32(sequence)};
    m_random = QRandomGenerator(seeds);
    runSequence(sequence);
    if (!QTest::currentTestFailed())
        ++m_completed;
}

// A model that never reaches a row of the transition table tests nothing there.
void DiscModelTest::everyOutcomeReached() {
    if (m_completed < sequenceCount || m_steps < stepsPerSequence)
        QSKIP("not every sequence ran its full length");
    QStringList seen;
    for (auto each = m_outcomes.cbegin(); each != m_outcomes.cend(); ++each)
        seen.append(QStringLiteral("%1 %2").arg(each.value()).arg(each.key()));
    qInfo("%s", qPrintable(seen.join(QStringLiteral(", "))));
    for (const char* outcome :
         {"Load CD, image found", "Load CD, no image", "Load CD, no folder", "Load CD, image unreadable",
          "Play, disc matches", "Play, disc differs", "Reset", "Unload", "Pause",
          "shortcut of a disabled item", "CD options, CUSTOM refused"}) {
        QVERIFY2(m_outcomes.value(QLatin1String(outcome)) > 0, outcome);
    }
}

void DiscModelTest::runSequence(int sequence) {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    m_folders = std::make_unique<Folders>(root.path());
    m_folders->add(root.path());
    for (const char* folder : {"/discA", "/discB"}) {
        QVERIFY(QDir().mkdir(path(QLatin1String(folder))));
        m_folders->add(path(QLatin1String(folder)));
        QVERIFY(writeImage(path(QLatin1String(folder)) + QStringLiteral("/game.bin"), 2352));
        m_folders->filesIn(path(QLatin1String(folder))).insert(QStringLiteral("game.bin"), 2352);
    }
    QVERIFY(writeImage(path(QStringLiteral("/discA/readme.txt")), 200));
    m_commands = std::make_shared<QStringList>();
    m_form = TestSupport::startedForm(m_commands);
    // The volume label is the file system's: the same for every folder under the root, and
    // the program folder's for a drive letter.
    m_label = shownLabel(root.path() + QLatin1Char('/'));
    m_programLabel = shownLabel(drives.first());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QVERIFY(control<QLabel>(m_form, "Image2")->pixmap().toImage() !=
            control<QLabel>(m_form, "Image3")->pixmap().toImage());
    m_model = Model{};
    m_model.CDPath = m_form->CDPath();
    m_log = QStringList{
        QStringLiteral("sequence %1 of %2, {root} is %3").arg(sequence).arg(sequenceCount).arg(root.path())};

    for (int i = 0; i < m_steps; ++i) {
        step();
        if (QTest::currentTestFailed()) {
            qInfo("replay: PALVO_MODEL_SEED=%llu tst_disc_model \"sequences:sequence %d\"\n%s", m_seed,
                  sequence, qPrintable(m_log.join(QLatin1Char('\n'))));
            return;
        }
    }
    m_form.reset();
}

// An index into the weights, drawn in proportion to them.
int DiscModelTest::draw(std::initializer_list<int> weights) {
    int left = int(m_random.bounded(std::accumulate(weights.begin(), weights.end(), 0)));
    int index = 0;
    for (const int weight : weights) {
        if (left < weight)
            return index;
        left -= weight;
        ++index;
    }
    return index;
}

void DiscModelTest::log(const QString& what) {
    QString line = what;
    m_log.append(QStringLiteral("%1. ").arg(m_log.size()) +
                 line.replace(m_folders->root(), QStringLiteral("{root}")));
}

void DiscModelTest::step() {
    const QString status = control<ConsolePane>(m_form, "Text2")->text();
    const QString activity = control<ConsolePane>(m_form, "Text1")->text();
    m_commands->clear();
    m_boxes.arm();
    m_outcome.clear();
    Effects effects;

    // CD options, a change to the disc, or a command. The sequence starts on a disc folder the
    // test has made, not on the shipped sample disc. With no disc the user turns to the first
    // two more often, since Load CD is all the menu offers; with a disc loaded a change before
    // Play is what makes Play find another disc.
    int kind = 0;
    if (m_log.size() > 1) {
        switch (m_model.state) {
        case DiscState::NoDisc:
            kind = draw({20, 30, 50});
            break;
        case DiscState::DiscLoaded:
            kind = draw({15, 30, 55});
            break;
        case DiscState::Playing:
            kind = draw({10, 15, 75});
            break;
        }
    }
    if (kind == 0) {
        cdOptions(effects);
    } else if (kind == 1) {
        changeImage();
    } else {
        // A user chooses among the items that are not greyed out; now and then a shortcut of
        // a greyed-out one is pressed, which must do nothing.
        QStringList enabled;
        QStringList disabledWithShortcut;
        for (const char* item : discItems) {
            const QString name = QLatin1String(item);
            if (enabledIn(m_model.state, name))
                enabled.append(name);
            else if (!control<QAction>(m_form, item)->shortcut().isEmpty())
                disabledWithShortcut.append(name);
        }
        const QStringList& choices =
            disabledWithShortcut.isEmpty() || m_random.bounded(8) != 0 ? enabled : disabledWithShortcut;
        const QString item = choices.at(int(m_random.bounded(qsizetype(choices.size()))));
        command(item);
        if (!enabledIn(m_model.state, item)) {
            m_outcome = QStringLiteral("shortcut of a disabled item");
        } else if (item == QLatin1String("mnuFileLoad")) {
            loadCd(effects);
        } else if (item == QLatin1String("mnuFilePlay")) {
            play(effects);
        } else if (item == QLatin1String("mnuFileReset")) {
            effects.statusLines = QStringList{"SCU -->RESET", "SCU -->GO", "SCU -->CDPLAY"};
            effects.activityLines = QStringList{"SCU reset...done"};
            effects.device = QStringList{"Stop", "Close", "Open", "Play"};
            m_outcome = QStringLiteral("Reset");
        } else if (item == QLatin1String("mnuFileULoad")) {
            effects.statusLines = QStringList{"System -->GO"};
            effects.activityLines = QStringList{"Unloading...done"};
            effects.device = QStringList{"Stop", "Close"};
            m_model = Model{DiscState::NoDisc, m_model.CDPath, m_model.LoadedImage, noVolume, false};
            m_outcome = QStringLiteral("Unload");
        } else {
            effects.boxes = QStringList{placeholderBox};
            m_outcome = QStringLiteral("Pause");
        }
    }
    if (QTest::currentTestFailed())
        return;
    if (!m_outcome.isEmpty()) {
        ++m_outcomes[m_outcome];
        m_log.last() += QStringLiteral(": ") + m_outcome;
    }

    const QStringList wrong = differences(effects, status, activity);
    if (!wrong.isEmpty())
        QFAIL(qPrintable(QStringLiteral("the window disagrees with the model:\n  ") +
                         wrong.join(QStringLiteral("\n  "))));
}

// Chooses the item from the menu when it is enabled, or half of the time by its shortcut;
// a disabled item is tried only by its shortcut, the one way a user can reach it.
void DiscModelTest::command(const QString& item) {
    auto* action = control<QAction>(m_form, qPrintable(item));
    const QKeySequence shortcut = action->shortcut();
    const bool byKey = !shortcut.isEmpty() && (!enabledIn(m_model.state, item) || m_random.bounded(2) == 0);
    log(QStringLiteral("%1 by %2 in %3, CDPath %4")
            .arg(item, byKey ? shortcut.toString() : QStringLiteral("the menu"), nameOf(m_model.state),
                 m_model.CDPath));
    if (byKey) {
        // After CD options the main window is shown active but may not hold the keyboard:
        // the user clicks it first.
        if (!m_form->windowHandle()->isActive())
            m_form->windowHandle()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        QTest::keyClick(m_form.get(), shortcut[0].key(), shortcut[0].keyboardModifiers());
    } else {
        QVERIFY2(action->isEnabled(), qPrintable(item + QStringLiteral(" should be enabled")));
        action->trigger();
    }
}

void DiscModelTest::loadCd(Effects& effects) {
    effects.statusLines = QStringList{QString(), "SCU -->CDLOAD"};
    effects.activityLines = QStringList{QString(), "Searching CD..."};
    const QString cdPath = m_model.CDPath;
    const auto image = m_folders->firstImage(cdPath);
    if (!image) {
        effects.statusLines.append(QStringLiteral("SCU -->FAIL"));
        effects.activityLines.append(QStringLiteral("Error"));
        effects.boxes = QStringList{insertCdBox};
        m_outcome = QStringLiteral("Load CD, no folder");
        return;
    }
    m_model.volumeLine =
        QStringLiteral("CD Volume:  ") + (cdPath.startsWith(QLatin1Char('/')) ? m_label : m_programLabel);
    effects.activityLines.append(m_model.volumeLine);
    m_model.LoadedImage = *image;
    if (image->isEmpty()) {
        effects.statusLines.append(QStringLiteral("SCU -->FAIL"));
        effects.activityLines.append(QStringLiteral("Not a valid CD."));
        m_outcome = QStringLiteral("Load CD, no image");
        return;
    }
    effects.statusLines.append(QStringLiteral("SCU -->GO"));
    m_model.LoadedImage = cdPath + *image;
    const QString loading = QStringLiteral("Loading ") + m_model.LoadedImage + QStringLiteral("...");
    if (!m_folders->listable(m_model.LoadedImage)) {
        effects.statusLines.append(QStringLiteral("SCU -->FAIL"));
        effects.activityLines << loading << QStringLiteral("Error");
        effects.boxes = QStringList{insertCdBox};
        m_outcome = QStringLiteral("Load CD, image unreadable");
        return;
    }
    effects.activityLines.append(loading + QStringLiteral("done"));
    m_model.discIn = true;
    m_model.state = DiscState::DiscLoaded;
    m_outcome = QStringLiteral("Load CD, image found");
}

void DiscModelTest::play(Effects& effects) {
    effects.statusLines = QStringList{"SCU -->CDPLAY"};
    // A folder that is not there is a drive without a disc, which cannot hold the loaded one.
    const auto image = m_folders->firstImage(m_model.CDPath);
    if (image && m_model.CDPath + *image == m_model.LoadedImage) {
        effects.activityLines = QStringList{"Loading music...done"};
        effects.device = QStringList{"Open", "Play"};
        m_model.state = DiscState::Playing;
        m_outcome = QStringLiteral("Play, disc matches");
        return;
    }
    effects.statusLines.append(QStringLiteral("SCU -->FAIL"));
    effects.activityLines = QStringList{"CD does not match loaded info!", "Unloading...done"};
    m_model.state = DiscState::NoDisc;
    m_outcome = QStringLiteral("Play, disc differs");
}

// Opens CD options from the Options menu and enters a path through the dialog's own widgets:
// typed into the combo, picked from its list, or typed as a CUSTOM directory.
void DiscModelTest::cdOptions(Effects& effects) {
    // The disc folders most of the time; also the root, a folder named without its final
    // separator, a folder that is not there and one in other letter case.
    const QStringList paths{"/discA/", "/discA/", "/discA/", "/discA/",   "/discB/", "/discB/",
                            "/discB/", "/",       "/discA",  "/missing/", "/DISCA/"};
    const bool first = m_log.size() == 1;
    const int way = first ? 0 : draw({6, 5, 2, 3, 4});
    QString chosen = first ? path(QStringLiteral("/discA/"))
                           : path(paths.at(int(m_random.bounded(qsizetype(paths.size())))));
    if (way == 3)
        chosen = drives.at(int(m_random.bounded(qsizetype(drives.size()))));
    else if (way == 4)
        chosen = m_model.CDPath;
    const char* ways[] = {"typed into the combo", "as CUSTOM", "as CUSTOM after Done without it",
                          "picked from the list", "unchanged"};
    log(QStringLiteral("CD options in %1, CDPath %2 %3")
            .arg(nameOf(m_model.state), chosen, QLatin1String(ways[way])));

    control<QAction>(m_form, "mnuOpsCD")->trigger();
    QPointer<QWidget> dialog = openDialog();
    QVERIFY2(dialog, "CD options did not open");
    auto* combo = control<QComboBox>(dialog, "Combo1");
    QCOMPARE(combo->currentText(), m_model.CDPath);
    auto* done = control<QPushButton>(dialog, "SSCommand1");
    if (way == 0) {
        retype(combo, chosen);
    } else if (way == 1 || way == 2) {
        pick(combo, QStringLiteral("CUSTOM"));
        if (way == 2) {
            QTest::mouseClick(done, Qt::LeftButton);
            QVERIFY2(dialog && dialog->isVisible(), "CD options closed on CUSTOM without a directory");
            effects.boxes = QStringList{customBox};
            m_outcome = QStringLiteral("CD options, CUSTOM refused");
        }
        retype(control<QLineEdit>(dialog, "Text1"), chosen);
    } else if (way == 3) {
        pick(combo, chosen);
    }
    if (QTest::currentTestFailed())
        return;
    QTest::mouseClick(done, Qt::LeftButton);
    QVERIFY2(QTest::qWaitFor([&] { return !dialog; }), "CD options stayed open after Done");
    m_model.CDPath = chosen;
}

// Removes, renames, truncates or writes an image, or takes a disc folder away or back,
// between two commands, as a user changes the disc behind Palvo's back.
void DiscModelTest::changeImage() {
    QStringList images;
    for (const QString& folder : m_folders->folders()) {
        for (const QString& name : m_folders->filesIn(folder).keys())
            images.append(folder + QLatin1Char('/') + name);
    }
    const int dice = int(m_random.bounded(100));
    const QString discB = path(QStringLiteral("/discB"));
    if (m_folders->has(discB) && dice < 4) {
        log(QStringLiteral("folder %1 removed").arg(discB));
        QVERIFY(QDir(discB).removeRecursively());
        m_folders->remove(discB);
    } else if (!m_folders->has(discB) && dice < 25) {
        log(QStringLiteral("folder %1 made again, empty").arg(discB));
        QVERIFY(QDir().mkdir(discB));
        m_folders->add(discB);
    } else if (dice < 50 || images.isEmpty()) {
        const QStringList folders = m_folders->folders();
        const QString folder = folders.at(int(m_random.bounded(qsizetype(folders.size()))));
        const QString name = imageNames.at(int(m_random.bounded(qsizetype(imageNames.size()))));
        const qint64 size = 100 + m_random.bounded(400);
        log(QStringLiteral("image %1/%2 written, %3 bytes").arg(folder, name).arg(size));
        QVERIFY(writeImage(folder + QLatin1Char('/') + name, size));
        m_folders->filesIn(folder).insert(name, size);
    } else {
        const QString image = images.at(int(m_random.bounded(qsizetype(images.size()))));
        const auto [folder, name] = Folders::split(image);
        QMap<QString, qint64>& files = m_folders->filesIn(folder);
        if (dice < 68) {
            log(QStringLiteral("image %1 removed").arg(image));
            QVERIFY(QFile::remove(image));
            files.remove(name);
        } else if (dice < 85) {
            const QString to = renamedNames.at(int(m_random.bounded(qsizetype(renamedNames.size()))));
            log(QStringLiteral("image %1 renamed to %2").arg(image, to));
            if (to != name) {
                QFile::remove(folder + QLatin1Char('/') + to);
                QVERIFY(QFile::rename(image, folder + QLatin1Char('/') + to));
                files.insert(to, files.take(name));
            }
        } else {
            const qint64 size = m_random.bounded(100);
            log(QStringLiteral("image %1 truncated to %2 bytes").arg(image).arg(size));
            QVERIFY(QFile::resize(image, size));
            files.insert(name, size);
        }
    }
}

QStringList DiscModelTest::differences(const Effects& effects, const QString& status,
                                       const QString& activity) {
    QStringList wrong;
    const auto compare = [&wrong](const QString& what, const QString& shown, const QString& expected) {
        const auto quoted = [](QString text) {
            return QLatin1Char('"') + text.replace(QLatin1String("\r\n"), QLatin1String("\\r\\n")) +
                   QLatin1Char('"');
        };
        if (shown != expected)
            wrong.append(QStringLiteral("%1 is %2, expected %3").arg(what, quoted(shown), quoted(expected)));
    };
    for (const char* item : discItems) {
        const bool enabled = enabledIn(m_model.state, QLatin1String(item));
        compare(QLatin1String(item), control<QAction>(m_form, item)->isEnabled() ? "enabled" : "disabled",
                enabled ? "enabled" : "disabled");
    }
    compare(QStringLiteral("panel 1"), panelText(m_form, 1),
            m_model.state == DiscState::Playing ? "Playing..." : "Idle...");
    compare(QStringLiteral("panel 2"), panelText(m_form, 2),
            m_model.state == DiscState::NoDisc ? "No CD Loaded" : "CD Loaded");
    compare(QStringLiteral("Label1"), control<QLabel>(m_form, "Label1")->text(), m_model.volumeLine);
    const QImage picture = control<QLabel>(m_form, "Image1")->pixmap().toImage();
    const bool discIn = picture == control<QLabel>(m_form, "Image2")->pixmap().toImage();
    const bool noDisc = picture == control<QLabel>(m_form, "Image3")->pixmap().toImage();
    compare(QStringLiteral("Image1"),
            discIn   ? "disc-in"
            : noDisc ? "no-disc"
                     : "neither",
            m_model.discIn ? "disc-in" : "no-disc");
    compare(QStringLiteral("LoadedImage"), m_form->LoadedImage(), m_model.LoadedImage);
    compare(QStringLiteral("CDPath"), m_form->CDPath(), m_model.CDPath);
    compare(QStringLiteral("device commands"), m_commands->join(QLatin1Char(' ')),
            effects.device.join(QLatin1Char(' ')));
    compare(QStringLiteral("message boxes"), m_boxes.taken().join(QLatin1Char(' ')),
            effects.boxes.join(QLatin1Char(' ')));

    // The panes show which path of its script a command took; other steps write nothing.
    const QString lineEnd = QStringLiteral("\r\n");
    const auto added = [](const QString& before, const QString& after) {
        return after.startsWith(before) ? after.mid(before.size()) : QStringLiteral("(earlier text changed)");
    };
    const auto lines = [&lineEnd](const QStringList& list) {
        return list.isEmpty() ? QString() : lineEnd + list.join(lineEnd);
    };
    compare(QStringLiteral("status pane's new text"),
            added(status, control<ConsolePane>(m_form, "Text2")->text()), lines(effects.statusLines));
    compare(QStringLiteral("activity pane's new text"),
            added(activity, control<ConsolePane>(m_form, "Text1")->text()), lines(effects.activityLines));
    return wrong;
}

QTEST_MAIN(DiscModelTest)
#include "tst_disc_model.moc"
