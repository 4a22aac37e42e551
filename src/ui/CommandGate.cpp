/*
 * Climbs the parent widgets, across window borders, to the nearest gate, else null.
 */
#include "ui/CommandGate.h"

#include <QWidget>

CommandGate* CommandGate::of(QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        if (auto* gate = dynamic_cast<CommandGate*>(widget))
            return gate;
    }
    return nullptr;
}
