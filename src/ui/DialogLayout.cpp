// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogLayout.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtMath>

namespace {

// Room a push button leaves on each side of its text: its frame and a little space.
constexpr int kButtonPadding = 8;

} // namespace

int ClassicLayout::neededWidth(const QWidget *control, const QString &text)
{
    const int advance = control->fontMetrics().horizontalAdvance(text);
    // The push button is tested before the general button case because a QPushButton is also a
    // QAbstractButton; the other order would take its padding from its size hint.
    if (qobject_cast<const QPushButton *>(control))
        return advance + 2 * kButtonPadding;
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return advance + 2 * label->margin() + qMax(0, label->indent()) + 2 * label->frameWidth();
    if (const auto *list = qobject_cast<const QComboBox *>(control)) {
        // The entry's text with the list's frame and arrow around it.
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = list->isEditable();
        const QSize text(advance, list->fontMetrics().height());
        return list->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, list).width();
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(control)) {
        // A check box or radio button: its indicator and spacing come with its size hint.
        const int chrome = button->sizeHint().width()
                           - button->fontMetrics().horizontalAdvance(button->text());
        return advance + chrome;
    }
    // Any other widget needs its size hint, whatever the text.
    return control->sizeHint().width();
}

void ClassicLayout::fit(const QWidget *control, int room)
{
    QStringList texts;
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        texts << label->text();
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(control)) {
        texts << button->text();
    } else if (const auto *list = qobject_cast<const QComboBox *>(control)) {
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
    }
    fit(control, texts, room);
}

void ClassicLayout::fit(const QWidget *control, const QStringList &texts, int room)
{
    // The factor only grows: it is the largest needed-to-room ratio over every text of every fit
    // call. A text needing 230 in a room of 200 gives 1.15; a later ratio of 0.9 leaves it at
    // 1.15, and since it starts at 1 it never falls below 1.
    for (const QString &text : texts)
        m_scale = qMax(m_scale, double(neededWidth(control, text)) / room);
}

QRect ClassicLayout::rect(int x, int y, int width, int height) const
{
    // Each value is scaled and rounded on its own: a width of 75 at 1.15 gives 86.
    return {qRound(x * m_scale), qRound(y * m_scale), qRound(width * m_scale),
            qRound(height * m_scale)};
}

void ClassicLayout::place(QWidget *control, int x, int y, int width, int height) const
{
    // Uses the factor as it stands now, so every fit must come before the first place.
    control->setGeometry(rect(x, y, width, height));
}

void ClassicLayout::placeLabel(QLabel *label, int x, int y) const
{
    // The label's size follows its text in this system's font; only its position is scaled.
    label->adjustSize();
    label->move(qRound(x * m_scale), qRound(y * m_scale));
}

void ClassicLayout::setSize(QDialog *dialog, int width, int height) const
{
    dialog->setFixedSize(qRound(width * m_scale), qRound(height * m_scale));
}

QPushButton *MakeButton(QWidget *parent, const char *objectName, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    return button;
}
