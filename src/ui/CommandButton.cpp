// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandButton.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFocusRect>

namespace {

// Paints the main window's command buttons by hand and draws the navigation glyphs as scalable
// icons. CommandButton::paintEvent fills the face, draws a two-pixel bevel whose light and dark
// sides swap while the button is down or checked, then the mnemonic text and, with focus, the
// style's focus frame. NavigationIcon wraps a NavigationIconEngine that draws its glyph as a
// filled path on a square of whatever size is asked, so one QIcon serves every size and the
// disabled mode. kBevel is the bevel's width in pixels and the inset of the text area.
constexpr int kBevel = 2;
const QColor kFaceLeft(240, 240, 240);
const QColor kFaceRight(170, 170, 170);
const QColor kFaceDisabled(160, 160, 160);
const QColor kBevelColour(210, 210, 210);

} // namespace

CommandButton::CommandButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{ }

void CommandButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    if (isEnabled()) {
        // The gradient runs across the width, so the face shades from left to right whatever the
        // button's height.
        QLinearGradient face(r.topLeft(), r.topRight());
        face.setColorAt(0.0, kFaceLeft);
        face.setColorAt(1.0, kFaceRight);
        painter.fillRect(r, face);
    } else {
        painter.fillRect(r, kFaceDisabled);
    }

    // Raised: light on the top and left edges, dark on the bottom and right; the other way
    // round while pressed.
    const bool sunken = isDown() || isChecked();
    // QColor's lighter() and darker() with their default factors give both bevel shades from the
    // one base colour.
    const QColor light = kBevelColour.lighter();
    const QColor dark = kBevelColour.darker();
    // Each pass draws one rectangle, one pixel further in: with kBevel 2, the edge rectangle at i
    // 0 and the one inset by a pixel at i 1.
    for (int i = 0; i < kBevel; ++i) {
        const QRect edge = r.adjusted(i, i, -i, -i);
        painter.setPen(sunken ? dark : light);
        painter.drawLine(edge.topLeft(), edge.topRight());
        painter.drawLine(edge.topLeft(), edge.bottomLeft());
        painter.setPen(sunken ? light : dark);
        painter.drawLine(edge.bottomLeft(), edge.bottomRight());
        painter.drawLine(edge.topRight(), edge.bottomRight());
    }

    const QRect inside = r.adjusted(kBevel, kBevel, -kBevel, -kBevel);
    painter.setPen(isEnabled() ? QColor(Qt::black) : palette().color(QPalette::Dark));
    // While sunken the text moves one pixel right and down, so the label seems to sink with the
    // face.
    painter.drawText(sunken ? inside.translated(1, 1) : inside,
                     Qt::AlignCenter | Qt::TextShowMnemonic, text());

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame sits one pixel inside the bevel, clear of its lines.
        focus.rect = inside.adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

namespace {

// An icon engine that holds only its glyph and paints it on demand, so no pixmap is stored for any
// size.
class NavigationIconEngine : public QIconEngine
{
public:
    explicit NavigationIconEngine(NavigationGlyph glyph)
        : m_glyph(glyph)
    { }

    // QIcon clones the engine when it copies or detaches, and the copy needs just the glyph.
    QIconEngine *clone() const override { return new NavigationIconEngine(m_glyph); }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // The pixmap starts transparent, so only the glyph's filled path shows.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette palette = QGuiApplication::palette();
        // The colour comes from the application palette's button text, the disabled group's for
        // the disabled mode.
        const QColor colour = mode == QIcon::Disabled
                                      ? palette.color(QPalette::Disabled, QPalette::ButtonText)
                                      : palette.color(QPalette::Active, QPalette::ButtonText);
        // The glyph on a square centred in the rectangle, in units of a tenth of its side.
        const qreal side = qMin(rect.width(), rect.height());
        // For a 20 by 16 rectangle the side is 16 and the centre (10, 8), so the origin is (2, 0)
        // and at(5, 5) lands on (10, 8).
        const QPointF origin = QRectF(rect).center() - QPointF(side / 2, side / 2);
        auto at = [&](qreal x, qreal y) {
            return origin + QPointF(x * side / 10, y * side / 10);
        };
        auto left = [&](qreal x) { // a triangle pointing left, its tip at x
            // The tip is at (x, 5) and the base runs from y 1.5 to 8.5 at x + 4, so left(3) spans
            // 3 to 7.
            return QPolygonF({at(x, 5), at(x + 4, 1.5), at(x + 4, 8.5)});
        };
        auto right = [&](qreal x) { // a triangle pointing right, its tip at x
            return QPolygonF({at(x, 5), at(x - 4, 1.5), at(x - 4, 8.5)});
        };

        QPainterPath path;
        // With odd-even filling the strip where the triangles overlap, such as 6 to 7 for left(3)
        // and left(6), would be left empty.
        path.setFillRule(Qt::WindingFill); // the two triangles overlap
        switch (m_glyph) {
        case NavigationGlyph::First:
            // The bar runs from 1.5 to 2.7, ahead of the first triangle's tip at 3.
            path.addRect(QRectF(at(1.5, 1.5), at(2.7, 8.5)));
            path.addPolygon(left(3));
            path.addPolygon(left(6));
            break;
        case NavigationGlyph::Previous:
            path.addPolygon(left(1.5));
            path.addPolygon(left(4.5));
            break;
        case NavigationGlyph::Next:
            path.addPolygon(right(5.5));
            path.addPolygon(right(8.5));
            break;
        case NavigationGlyph::Last:
            path.addPolygon(right(4));
            path.addPolygon(right(7));
            path.addRect(QRectF(at(7.3, 1.5), at(8.5, 8.5)));
            break;
        }
        // The painter's state is saved and restored, so the caller's pen, brush and hints are
        // unchanged afterwards.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawPath(path);
        painter->restore();
    }

private:
    NavigationGlyph m_glyph;
};

} // namespace

QIcon NavigationIcon(NavigationGlyph glyph)
{
    // QIcon takes ownership of the engine it is given.
    return QIcon(new NavigationIconEngine(glyph));
}
