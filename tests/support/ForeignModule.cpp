// A Qt module that is not Palvo's audio output: one of an older make of its interface, as an
// old install may leave in the program's folder. Its code must never run; if it does, it says so.

#include <QObject>

#include <cstdio>

namespace {
struct SaysItRan {
    SaysItRan() { std::fputs("the foreign module's code ran\n", stderr); }
} saysItRan;
} // namespace

class ForeignModule : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.palvo.AudioOutputFactory/1")
};

#include "ForeignModule.moc"
