#pragma once

class QString;
class QWidget;

// The program's modal message boxes. A box that names no caption carries the application
// title "Palvo"; a box that names no buttons has OK alone.
namespace MessageBox {
inline constexpr const char* applicationTitle = "Palvo";

void inform(QWidget* parent, const QString& text);
void error(QWidget* parent, const QString& text);
// Yes and No with a question mark, No the default; only Yes or No answers it, never Escape.
bool confirm(QWidget* parent, const QString& caption, const QString& text);
} // namespace MessageBox
