#pragma once

#include <QRect>

#include <initializer_list>
#include <utility>

class QLabel;
class QWidget;

// The small dialogs are laid out in pixels of the classic 8-point dialog font. When this
// system's dialog font is wider, every position and size grows by the same factor, so that
// each text fits the room its control leaves it.

// The factor: the largest ratio of a control's preferred width to the room it has, at least 1.
double layoutScale(std::initializer_list<std::pair<const QWidget *, int>> rooms);

// A rectangle of the classic layout, grown by scale.
QRect scaled(int x, int y, int width, int height, double scale);

// Sizes a label to its text and puts it at a position of the classic layout.
void placeLabel(QLabel *label, int x, int y, double scale);
