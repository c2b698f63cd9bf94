// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>

// A command button of the main window's bottom row: a face shaded from light grey on the left
// to mid grey on the right inside a raised two-pixel bevel, sunken while pressed, flat grey when
// disabled. Painted here rather than through a style sheet: a style sheet costs every button a
// parse and a style of its own when the window starts.
class CommandButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CommandButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The glyphs of the group navigation buttons.
enum class NavigationGlyph { First, Previous, Next, Last };

// An icon that draws the glyph at whatever size it is asked for: black, grey when disabled.
QIcon NavigationIcon(NavigationGlyph glyph);
