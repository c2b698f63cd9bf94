// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

// A small rectangular indicator lamp: lit in one colour, dark in another.
class LedWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LedWidget(QWidget *parent = nullptr);

    bool isActive() const { return m_active; }
    void setActive(bool active);

    QColor activeColour() const { return m_activeColour; }
    QColor inactiveColour() const { return m_inactiveColour; }
    void setColours(const QColor &active, const QColor &inactive);

    // The colour the lamp shows now.
    QColor currentColour() const { return m_active ? m_activeColour : m_inactiveColour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_active = false;
    QColor m_activeColour {0, 255, 0};
    QColor m_inactiveColour {0, 80, 0};
};
