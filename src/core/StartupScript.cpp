/*
 * Runs the start-up in a fixed order: the settings, the device's properties, the unit report, then
 * its summary. A settings failure ends the run after the first console write, so no report
 * appears. The failure count passes from writeUnitReport() through m_InitFailures to the summary
 * text.
 */
#include "core/StartupScript.h"

#include "core/CdAudioSetup.h"
#include "core/Console.h"
#include "core/SettingsReader.h"
#include "core/UnitReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

StartupScript::StartupScript(Console& console, CdAudioSetup& device) : m_console(console), m_device(device) {}

std::optional<Settings> StartupScript::run(QString* failure) {
    m_console.ConsoleWrite(QStringLiteral("Init..."), ActivityAppend);
    auto settings = readSettings(failure);
    if (!settings)
        return std::nullopt;
    m_console.ConsoleWrite(QStringLiteral("Init..."), StatusAppend);
    // Must be set before ReportInitSummary(), which reads the member and would otherwise report
    // the count from before this run.
    m_InitFailures = writeUnitReport(m_console);
    ReportInitSummary();
    return settings;
}

// Each failing path writes through failure unchecked, so the caller must pass a valid pointer; on
// success it is left untouched.
std::optional<Settings> StartupScript::readSettings(QString* failure) {
    QFile file(QStringLiteral("Palvo.ini"));
    const QString where = QDir::current().absoluteFilePath(file.fileName());
    // A named pipe would hold the start-up until something writes to it, and a device such as
    // /dev/zero never ends: only a plain file is read.
    const QFileInfo info(file.fileName());
    // A missing file passes this test on purpose: open() then fails and errorString() supplies the
    // reason.
    if (info.exists() && !info.isFile()) {
        *failure =
            QStringLiteral("The settings file %1 could not be opened: it is not a plain file.").arg(where);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *failure =
            QStringLiteral("The settings file %1 could not be opened: %2.").arg(where, file.errorString());
        return std::nullopt;
    }
    SettingsReader reader(file);
    auto values = reader.read();
    if (!values) {
        *failure = QStringLiteral("The settings file %1 could not be read. %2").arg(where, reader.error());
        return std::nullopt;
    }
    m_device.setWait(true);
    m_device.setNumberedProperty(45, 0);
    m_device.setDeviceType(QStringLiteral("CDAudio"));
    return values;
}

void StartupScript::ReportInitSummary() {
    m_console.ConsoleWrite(initSummaryText(m_InitFailures), StatusNewLine);
}
