// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

// The small dialogs are laid out in pixels of the classic 8-point dialog font. Each text has
// the room that layout leaves it; where this system's font needs more for one of them, every
// position and size of the dialog grows by one factor, the smallest that gives each text its
// room. Where every text fits, the dialog keeps its classic sizes. Every dialog follows this
// one rule: first the rooms (fit), then the controls placed (place, placeLabel, setSize).
class ClassicLayout
{
public:
    // control shows its own text (a label, a button, a check box) or its entries (a drop-down
    // list) in room classic pixels.
    void fit(const QWidget *control, int room);
    // control will show any of texts in room classic pixels (a label filled later).
    void fit(const QWidget *control, const QStringList &texts, int room);

    // The factor every position and size grows by: at least 1.
    double scale() const { return m_scale; }

    // A rectangle of the classic layout, grown by the factor.
    QRect rect(int x, int y, int width, int height) const;
    void place(QWidget *control, int x, int y, int width, int height) const;
    // Sizes a label to its text and puts it at a position of the classic layout.
    void placeLabel(QLabel *label, int x, int y) const;
    // Fixes the dialog's client size: the classic one, grown by the factor.
    void setSize(QDialog *dialog, int width, int height) const;

    // The width control needs to show text whole: a label's text and margins, a push button's
    // text with a little room on each side, a check box's or radio button's indicator and text,
    // a drop-down list's entry with its frame and arrow.
    static int neededWidth(const QWidget *control, const QString &text);

private:
    double m_scale = 1.0;
};

// A push button of a dialog, named for tests and the layout rule.
QPushButton *MakeButton(QWidget *parent, const char *objectName, const QString &text);
