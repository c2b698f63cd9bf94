// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

// A group counter drawn as an odometer: four white bold digits with leading zeros, each on its
// own drum face in the counter's colour, inside a lowered border.
class OdometerCounter : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kDigits = 4;

    explicit OdometerCounter(const QColor &face, QWidget *parent = nullptr);

    // Shows value with leading zeros; only its last four digits fit.
    void setValue(int value);
    int value() const { return m_value; }
    // What the counter shows: "0041".
    QString text() const;

    void setFaceColour(const QColor &face);
    QColor faceColour() const { return m_face; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_value = 0;
    QColor m_face;
};
