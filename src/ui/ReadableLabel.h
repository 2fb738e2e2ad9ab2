// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// A label a screen reader reads and follows: its accessible name says what it is ("Record
// shown", "Status"), its text is exposed through the text interface (and as its description),
// and each change of the text is announced as a text change, which screen readers speak of a
// label that does not have the focus.
class CReadableLabel : public QLabel {
    Q_OBJECT
public:
    explicit CReadableLabel(QWidget* parent);

    // Hides QLabel::setText (not virtual): the label is always set through this class.
    // spoken is what a screen reader reads where the shown text is rich (a table of lines);
    // empty, the shown text.
    void setText(const QString& text, const QString& spoken = QString());
    const QString& SpokenText() const { return Spoken; }

private:
    QString Spoken;
};
