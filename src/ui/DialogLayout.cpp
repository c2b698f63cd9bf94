#include "DialogLayout.h"

#include <QLabel>
#include <QWidget>
#include <QtMath>

double layoutScale(std::initializer_list<std::pair<const QWidget *, int>> rooms)
{
    double scale = 1.0;
    for (const auto &[widget, room] : rooms)
        scale = qMax(scale, double(widget->sizeHint().width()) / room);
    return scale;
}

QRect scaled(int x, int y, int width, int height, double scale)
{
    return {qRound(x * scale), qRound(y * scale), qRound(width * scale), qRound(height * scale)};
}

void placeLabel(QLabel *label, int x, int y, double scale)
{
    label->adjustSize();
    label->move(qRound(x * scale), qRound(y * scale));
}
