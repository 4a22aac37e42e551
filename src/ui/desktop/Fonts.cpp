#include "ui/desktop/Fonts.h"

#include <QFontMetrics>
#include <QGuiApplication>

namespace {
// Where the classic faces are missing the panes fall back to a monospace face, never a
// proportional one, and the controls to a sans-serif of the same widths, so that the
// fixed-width labels hold their texts.
void installSubstitutions() {
    static const bool installed = [] {
        QFont::insertSubstitutions(QStringLiteral("Terminal"),
                                   {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")});
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), Fonts::controlStandIns());
        return true;
    }();
    Q_UNUSED(installed);
}
} // namespace

namespace Fonts {

// The TrueType cut of the classic face, then Liberation Sans, which Palvo's package brings. Wider
// faces cut the longest texts short: Nimbus Sans the closing parenthesis of the custom directory
// hint, DejaVu Sans that and more; they are left to the desktop's own choice.
QStringList controlStandIns() {
    return {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans")};
}

QFont control() {
    installSubstitutions();
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont pane() {
    installSubstitutions();
    QFont font(QStringLiteral("Terminal"));
    font.setPointSizeF(6);
    font.setWeight(QFont::Bold);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

void prepare() {
    // The desktop's own font as well: a new text box lays its empty text out in it.
    for (const QFont& font : {QGuiApplication::font(), control(), pane()})
        QFontMetrics(font).horizontalAdvance(QStringLiteral("Init..."));
}

} // namespace Fonts
