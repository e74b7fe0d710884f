#pragma once

#include <QRect>
#include <QStringList>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace tessaro {

// The controls the communication settings editor is built from, each named and placed.

// A section's 11 x 11 collapse (minus) or expand (plus) button at 280, 10 of the section.
QToolButton *sectionButton(QWidget *section, const char *name, bool plus);
// Makes `edit` a secret field: password echo, with a toggle inside the field that shows the text while
// it is on. Answers the toggle.
QAction *addShowToggle(QLineEdit *edit, const char *name);
// Sizes a label to its text; one wider than `room` wraps onto a second line.
void fitLabel(QLabel *label, int room);

} // namespace tessaro
