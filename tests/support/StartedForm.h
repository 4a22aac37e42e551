#pragma once

#include <QStringList>

#include <memory>

class Form1;

namespace TestSupport {

// A main window as the program starts it: loaded from the program folder, with its shipped
// settings and sample disc, and a recording device in place of the CD drive. The current
// folder stays the program folder.
std::unique_ptr<Form1> startedForm(std::shared_ptr<QStringList> commands);

// Chooses a File menu item as the user does; false when it is not there or disabled.
bool choose(Form1* form, const char* item);

// Load CD and then Play, from the File menu; false when the disc did not end up playing.
bool loadAndPlay(Form1* form);

} // namespace TestSupport
