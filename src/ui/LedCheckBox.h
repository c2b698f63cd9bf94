// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>

// A check box drawn as a small rectangular LED beside its caption: dark green when off, lime
// when on. Clicking anywhere on it, or Space while it has focus, toggles it.
class LedCheckBox : public QAbstractButton
{
    Q_OBJECT

public:
    explicit LedCheckBox(const QString &text, QWidget *parent = nullptr);

    // The colour the LED shows for the current state.
    QColor ledColor() const;

    static QColor offColor() { return QColor(0x00, 0x80, 0x00); }
    static QColor onColor() { return QColor(0x00, 0xFF, 0x00); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};
