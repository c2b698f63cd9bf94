// SPDX-License-Identifier: GPL-3.0-or-later
#include "GroupDisplay.h"

#include <Conversion.h>
#include <CurrentGroup.h>
#include <DateTime.h>
#include <NameTables.h>
#include <Texts.h>

#include <QAbstractButton>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QFont>
#include <QFrame>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QStackedBarSeries>
#include <QStringList>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// The X axis shows ten bars at a time (0.5 to 10.5), and a freshly shown group starts with its
// last shown reading at most this number.
constexpr int kVisibleBars = 10;
// The LCD column has this many readouts, numbered 1 to 10 from the bottom up.
constexpr int kReadouts = 10;
constexpr int kCalloutLength = 15; // px from the bar's top to its value mark
// What a readout, a value mark and a statistic show for a reading or a statistic without a
// result in the group's scale.
const QString kNoResult = QStringLiteral("----");

QString fromUtf8(std::string_view text)
{
    // The size is passed along, so the view need not end in a null character.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A value as every view prints it (ShownNumber).
QString oneDecimal(double value)
{
    return fromUtf8(ShownNumber(value));
}

// An arrow control of the value panel: dark green, lit lime while pressed.
class ArrowButton : public QAbstractButton
{
public:
    ArrowButton(Qt::ArrowType direction, QWidget *parent)
        : QAbstractButton(parent)
        , m_direction(direction)
    {
        // Clicks still work, but Tab never stops on an arrow.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 3-pixel inset keeps the 1-pixel outline inside the widget: a 30 by 30 button draws a
        // 24 by 24 triangle.
        const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
        QPolygonF arrow;
        if (m_direction == Qt::UpArrow)
            arrow << QPointF(r.center().x(), r.top()) << r.bottomRight() << r.bottomLeft();
        else
            arrow << r.topLeft() << r.topRight() << QPointF(r.center().x(), r.bottom());
        painter.setPen(QPen(Qt::black, 1));
        // isDown() holds while the mouse is pressed on the arrow, lighting it lime.
        painter.setBrush(isDown() ? GroupDisplay::kLime : QColor(0, 128, 0));
        painter.drawPolygon(arrow);
    }

private:
    Qt::ArrowType m_direction;
};

} // namespace

// The value marks above the bars: each visible bar's value with one decimal in a rounded box
// at the end of a short black callout. Painted on demand from the values the chart shows.
class BarMarks : public QGraphicsItem
{
public:
    // The lists are held by reference, not copied: each paint reads what the display's lists hold
    // at that moment, so they must outlive this item.
    BarMarks(QChart *chart, QAbstractSeries *series, const QList<qreal> &values,
             const QList<bool> &results)
        : QGraphicsItem(chart)
        , m_chart(chart)
        , m_series(series)
        , m_values(values)
        , m_results(results)
    {
        setZValue(20);
    }

    // The plot area plus 40 pixels to the left, above and to the right, and none below, so marks
    // over the edge bars and above the top still lie where the scene repaints this item.
    QRectF boundingRect() const override { return m_chart->plotArea().adjusted(-40, -40, 40, 0); }

    // Must run before the plot area, and with it boundingRect, changes; it is connected to the
    // chart's plotAreaChanged.
    void plotAreaChanged() { prepareGeometryChange(); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const QRectF plot = m_chart->plotArea();
        // The clip stays within the 40-pixel margin of boundingRect.
        painter->setClipRect(plot.adjusted(-30, -30, 30, 0));
        painter->setRenderHint(QPainter::Antialiasing);
        QFont font = painter->font();
        font.setPixelSize(10);
        painter->setFont(font);
        const QFontMetrics metrics(font);
        // Index 0 is the placeholder entry, so marks start at bar 1, whose x position is 1.
        for (qsizetype i = 1; i < m_values.size(); ++i) {
            const QPointF top = m_chart->mapToPosition(QPointF(qreal(i), m_values[i]), m_series);
            // Bars scrolled out of the X range map outside the plot and get no mark: with the
            // range at 2.5 to 12.5, bars 1 and 2 are skipped.
            if (top.x() < plot.left() || top.x() > plot.right())
                continue;
            // value() answers false for an index beyond the list, which shows as no result.
            const QString text = m_results.value(i) ? oneDecimal(m_values[i]) : kNoResult;
            const QPointF end(top.x(), top.y() - kCalloutLength);
            painter->setPen(QPen(Qt::black, 1));
            painter->drawLine(top, end);
            const qreal w = metrics.horizontalAdvance(text) + 6;
            const qreal h = metrics.height() + 2;
            // The box is the text's width plus 6 by its height plus 2, centred on the callout's
            // end, with its bottom edge on that end.
            const QRectF box(end.x() - w / 2, end.y() - h, w, h);
            painter->setBrush(QColor(255, 255, 225));
            painter->drawRoundedRect(box, 3, 3);
            painter->drawText(box, Qt::AlignCenter, text);
        }
    }

private:
    QChart *m_chart;
    QAbstractSeries *m_series;
    const QList<qreal> &m_values;
    const QList<bool> &m_results;
};

GroupDisplay::GroupDisplay(MainState &state, QWidget *area)
    : QObject(area)
    , m_state(state)
{
    // One placeholder in each list keeps bar i at index i, matching the 0.0 each bar set starts
    // with.
    m_barValues.append(0.0);
    m_barRed.append(false);
    m_barResult.append(false);
    // The chart panel comes first because it creates the marks item over the lists just set up;
    // the readouts exist only after buildValuePanel, which setReadout below needs.
    buildChartPanel(area);
    buildValuePanel(area);
    buildConditionLabels(area);
    buildStatistics(area);
    // Every readout starts at 0.0 in lime, which also fills the text and colour caches
    // setReadoutText compares against.
    for (unsigned i = 1; i <= kReadouts; ++i)
        setReadout(i, 0.0f, kLime);
}

GroupDisplay::~GroupDisplay() = default;

namespace {

// The black, raised panels that hold the chart and the readout column.
QFrame *makeBlackPanel(QWidget *area, const char *name, const QRect &geometry)
{
    auto *panel = new QFrame(area);
    panel->setObjectName(QLatin1String(name));
    panel->setGeometry(geometry);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::black);
    panel->setPalette(pal);
    return panel;
}

} // namespace

void GroupDisplay::buildChartPanel(QWidget *area)
{
    QFrame *panel = makeBlackPanel(area, "panChart", QRect(20, 10, 481, 256));

    m_chart = new QChart;
    m_chart->setObjectName(QStringLiteral("Chart1"));
    m_chart->setTitle(tr("Quorval"));
    QFont titleFont = m_chart->titleFont();
    titleFont.setBold(true);
    titleFont.setPixelSize(13);
    m_chart->setTitleFont(titleFont);
    m_chart->legend()->hide();
    m_chart->setBackgroundBrush(kSilver);
    m_chart->setBackgroundRoundness(0);
    m_chart->setMargins(QMargins(4, 2, 8, 2));
    // Without animation the bars and axes jump at once when a group is shown or scrolled.
    m_chart->setAnimationOptions(QChart::NoAnimation);

    // The chart reuses its bar items as the window scrolls, and a reused item keeps the
    // colour of the bar it drew before; one set per colour keeps every bar in its own.
    m_greenBars = new QBarSet(QString());
    m_greenBars->setObjectName(QStringLiteral("DataBarGreen"));
    m_greenBars->setColor(kBarGreen);
    m_greenBars->setBorderColor(Qt::black);
    // Category 0 holds the placeholder bar, which the X range starting at 0.5 keeps out of view.
    m_greenBars->append(0.0);
    m_redBars = new QBarSet(QString());
    m_redBars->setObjectName(QStringLiteral("DataBarRed"));
    m_redBars->setColor(kRed);
    m_redBars->setBorderColor(Qt::black);
    m_redBars->append(0.0);
    m_series = new QStackedBarSeries;
    m_series->setObjectName(QStringLiteral("DataBar"));
    m_series->setBarWidth(0.6);
    m_series->append(m_greenBars);
    m_series->append(m_redBars);
    m_chart->addSeries(m_series);

    m_axisX = new QValueAxis;
    m_axisX->setObjectName(QStringLiteral("BottomAxis"));
    // Categories 1 to 10 sit centred in this range; scrolling shifts both ends by one.
    m_axisX->setRange(0.5, 10.5);
    m_axisX->setTickType(QValueAxis::TicksDynamic);
    // Ticks anchored at 0 with a step of 1 put one integer label under each bar.
    m_axisX->setTickAnchor(0.0);
    m_axisX->setTickInterval(1.0);
    m_axisX->setLabelFormat(QStringLiteral("%d"));
    m_axisX->setGridLineVisible(false);
    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    m_series->attachAxis(m_axisX);

    m_axisY = new QValueAxis;
    m_axisY->setObjectName(QStringLiteral("LeftAxis"));
    // The same top and step that valueAxisTop and tickIntervalFor give for an empty chart.
    m_axisY->setRange(0.0, 1.0);
    m_axisY->setTickType(QValueAxis::TicksDynamic);
    m_axisY->setTickAnchor(0.0);
    m_axisY->setTickInterval(0.2);
    m_axisY->setLabelFormat(QStringLiteral("%g"));
    m_chart->addAxis(m_axisY, Qt::AlignLeft);
    m_series->attachAxis(m_axisY);

    // The marks are handed the display's own value and result lists, which keep the placeholder at
    // index 0.
    m_marks = new BarMarks(m_chart, m_series, m_barValues, m_barResult);
    // Lets the marks call prepareGeometryChange, so their bounding rectangle follows the plot
    // area.
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { m_marks->plotAreaChanged(); });

    m_chartView = new QChartView(m_chart, panel);
    m_chartView->setObjectName(QStringLiteral("Chart1View"));
    m_chartView->setRubberBand(QChartView::NoRubberBand);
    // Without a rubber band and with interaction off, the mouse neither zooms nor selects.
    m_chartView->setInteractive(false);
    // The chart only shows: a Tab stop on it would take the focus without showing it or doing
    // anything with a key.
    m_chartView->setFocusPolicy(Qt::NoFocus);
    m_chartView->setFrameStyle(QFrame::NoFrame);
    // The view has no scroll bars, so the chart fills the panel inside a 3-pixel margin, within
    // the panel's 2-pixel raised frame.
    m_chartView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chartView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(m_chartView);
}

void GroupDisplay::buildValuePanel(QWidget *area)
{
    QFrame *panel = makeBlackPanel(area, "panData", QRect(520, 10, 181, 331));

    auto *frame = new QFrame(panel);
    frame->setObjectName(QStringLiteral("frmReadouts"));
    frame->setGeometry(17, 22, 112, 289);
    // A one-pixel dark green line round the readouts.
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    QPalette border = frame->palette();
    border.setColor(QPalette::WindowText, QColor(0, 128, 0));
    frame->setPalette(border);

    for (unsigned i = 1; i <= kReadouts; ++i) {
        // Six digits per readout.
        auto *seg = new QLCDNumber(6, panel);
        seg->setObjectName(QStringLiteral("seg%1").arg(i));
        seg->setSegmentStyle(QLCDNumber::Flat);
        seg->setSmallDecimalPoint(true);
        seg->setFrameStyle(QFrame::NoFrame);
        seg->setAutoFillBackground(true);
        // seg10 at the top (28), seg1 at the bottom (277).
        const int top = 28 + int(std::lround((kReadouts - i) * (277 - 28) / 9.0));
        seg->setGeometry(23, top, 100, 28);
        m_readouts[i] = seg;
    }

    // Two small labels beside the column: the one at the top shows the number of the reading in
    // the top readout, the one at the bottom the number of the reading in the bottom readout.
    auto makeWindowLabel = [panel](const char *name, int top) {
        auto *label = new QLabel(panel);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(135, top, 34, 16);
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        QPalette p = label->palette();
        p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
        p.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(p);
        return label;
    };
    m_lblMax = makeWindowLabel("lblMax", 34);
    m_lblMin = makeWindowLabel("lblMin", 283);

    m_arrowUp = new ArrowButton(Qt::UpArrow, panel);
    m_arrowUp->setObjectName(QStringLiteral("ArrowUp"));
    m_arrowUp->setGeometry(137, 56, 30, 30);
    m_arrowDown = new ArrowButton(Qt::DownArrow, panel);
    m_arrowDown->setObjectName(QStringLiteral("ArrowDown"));
    m_arrowDown->setGeometry(137, 247, 30, 30);
    // The arrows scroll the chart and the readouts together, one reading per click.
    connect(m_arrowUp, &QAbstractButton::clicked, this, &GroupDisplay::ScrollUp);
    connect(m_arrowDown, &QAbstractButton::clicked, this, &GroupDisplay::ScrollDown);
}

void GroupDisplay::buildConditionLabels(QWidget *area)
{
    // Each row names the member that receives its label, through a pointer to member, so a row
    // added to the table adds a label with no other code.
    struct Control
    {
        QLabel *GroupDisplay::*member;
        const char *name;
        int left;
        int width;
        const char *hint;
    };
    // The labels sit side by side from 20 to 500, each left being the one before plus its width,
    // under the chart panel, which runs from 20 to 501.
    const Control controls[] = {
            {&GroupDisplay::m_txtMat, "txtMat", 20, 120, QT_TR_NOOP("Material")},
            {&GroupDisplay::m_txtHS, "txtHS", 140, 60, QT_TR_NOOP("Display system")},
            {&GroupDisplay::m_txtDev, "txtDev", 200, 50, QT_TR_NOOP("Impact device")},
            {&GroupDisplay::m_txtDir, "txtDir", 250, 100, QT_TR_NOOP("Impact direction")},
            {&GroupDisplay::m_txtAvgNum, "txtAvgNum", 350, 30,
             QT_TR_NOOP("Number of measurements")},
            {&GroupDisplay::m_txtTime, "txtTime", 380, 120, QT_TR_NOOP("Measurement time")},
    };
    for (const Control &control : controls) {
        auto *label = new QLabel(area);
        label->setObjectName(QLatin1String(control.name));
        label->setGeometry(control.left, 270, control.width, 21);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        // QT_TR_NOOP only marks the hint for translation; tr() translates it when the label is
        // made.
        label->setToolTip(tr(control.hint));
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, p.color(QPalette::Highlight));
        label->setPalette(p);
        // Stores the new label in the member the row names.
        this->*control.member = label;
    }
}

void GroupDisplay::buildStatistics(QWidget *area)
{
    auto *frame = new QFrame(area);
    frame->setObjectName(QStringLiteral("frmStatistics"));
    frame->setGeometry(20, 295, 481, 51);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);

    struct Control
    {
        QLabel *GroupDisplay::*member;
        const char *name;
        int left;
        const char *caption;
    };
    const Control controls[] = {
            {&GroupDisplay::m_ledAverage, "ledAverage", 55, QT_TR_NOOP("Average")},
            {&GroupDisplay::m_ledSDEV, "ledSDEV", 165, QT_TR_NOOP("StdDev")},
            {&GroupDisplay::m_ledMax, "ledMax", 275, QT_TR_NOOP("Maximum")},
            {&GroupDisplay::m_ledMin, "ledMin", 385, QT_TR_NOOP("Minimum")},
    };
    for (const Control &control : controls) {
        auto *caption = new QLabel(tr(control.caption), frame);
        // Caption and display start 20 pixels left of the row's left: at 35, 145, 255 and 365.
        caption->setGeometry(control.left - 20, 2, 90, 15);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

        auto *display = new QLabel(frame);
        display->setObjectName(QLatin1String(control.name));
        display->setGeometry(control.left - 20, 18, 80, 22);
        display->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        display->setAutoFillBackground(true);
        display->setIndent(4);
        QFont font = display->font();
        font.setBold(true);
        font.setPixelSize(15);
        display->setFont(font);
        QPalette p = display->palette();
        p.setColor(QPalette::Window, Qt::black);
        p.setColor(QPalette::WindowText, QColor(0, 255, 255));
        display->setPalette(p);
        // Stores the new display in the member the row names.
        this->*control.member = display;
    }
}

void GroupDisplay::setReadout(unsigned i, float value, const QColor &colour)
{
    setReadoutText(i, oneDecimal(double(value)), colour);
}

void GroupDisplay::setReadoutText(unsigned i, const QString &text, const QColor &colour)
{
    QLCDNumber *seg = m_readouts[i];
    // The text and colour are each cached per readout, so repeating the same reading neither
    // redisplays it nor resets its palette.
    if (text != m_readoutText[i]) {
        m_readoutText[i] = text;
        seg->display(text);
    }
    // A palette change re-polishes the widget: only when the colour really changes.
    if (colour != m_readoutColour[i]) {
        m_readoutColour[i] = colour;
        QPalette p = seg->palette();
        p.setColor(QPalette::WindowText, colour);
        p.setColor(QPalette::Window, Qt::black);
        p.setColor(QPalette::Light, colour);
        p.setColor(QPalette::Dark, colour);
        seg->setPalette(p);
    }
}

void GroupDisplay::setStatistic(QLabel *label, bool present, float value)
{
    // Without a result the statistic shows the no-result mark; ResetReadouts passes present with
    // 0, so it shows zero, not the mark.
    label->setText(present ? oneDecimal(double(value)) : kNoResult);
}

void GroupDisplay::updateNotes()
{
    const TDataGroup &data = m_state.Buffer.ShownGroup();
    // A ShownLast of 0 means no group is on show: the curve note and the group notes are empty.
    const bool onShow = data.ShownLast > 0;
    m_curveNote = onShow ? Translated(CurveNote(data)) : QString();
    QStringList notes;
    if (onShow) {
        for (const TText &note : ShownGroupNotes(data, CurrentLimits(m_state)))
            notes << Translated(note);
    }
    // Several notes are joined with "; " into one line.
    const QString note = notes.join(QStringLiteral("; "));
    // groupNoteChanged is only emitted when the joined text changes; the curve note above is
    // refreshed every time, for the hint ShowSetting builds.
    if (note == m_groupNote)
        return;
    m_groupNote = note;
    emit groupNoteChanged(note);
}

double GroupDisplay::valueAxisTop(double highest)
{
    // Zero, negative or NaN (which fails the comparison too) gives the empty chart's top of 1.
    if (!(highest > 0.0))
        return 1.0;
    // Room above the highest bar for its callout and value mark, rounded up to a half decade
    // so that similar groups share one scale.
    const double room = highest * 1.3;
    const double step = std::pow(10.0, std::floor(std::log10(room))) / 2.0;
    // Example: highest 7.3 gives room 9.49, step 0.5 and top ceil(18.98) × 0.5 = 9.5; highest 523
    // gives room 679.9, step 50 and top 14 × 50 = 700.
    return std::ceil(room / step) * step;
}

namespace {

// Labels every 1, 2 or 5 times a power of ten, at most six steps up to top.
double tickIntervalFor(double top)
{
    constexpr int kMaxSteps = 6;
    // Example: top 9.5 gives decade 1, and factor 1 (9.5 steps) is too many, factor 2 (4.75) fits,
    // so the step is 2; top 700 gives 200; top 1 gives 0.2. The 1e-9 lets a count of exactly six
    // through despite rounding.
    const double decade = std::pow(10.0, std::floor(std::log10(top / kMaxSteps)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (top / (factor * decade) <= kMaxSteps + 1e-9)
            return factor * decade;
    return 10.0 * decade;
}

} // namespace

void GroupDisplay::fitLeftAxis()
{
    qreal highest = 0.0;
    // The placeholder at index 0 is left out.
    for (qsizetype i = 1; i < m_barValues.size(); ++i)
        highest = std::max(highest, m_barValues[i]);
    // The range is the group's own, set as it is: the axis neither rounds it again nor keeps
    // anything of the group shown before.
    const double top = valueAxisTop(highest);
    const double interval = tickIntervalFor(top);
    // The axis lays its labels out after each of the two changes: the wider step goes first,
    // so that the range in between never holds thousands of small steps.
    if (interval >= m_axisY->tickInterval()) {
        m_axisY->setTickInterval(interval);
        m_axisY->setRange(0.0, top);
    } else {
        m_axisY->setRange(0.0, top);
        m_axisY->setTickInterval(interval);
    }
    // Activating the layout now applies the new axis sizes to the plot area at once, rather than
    // later.
    if (QGraphicsLayout *layout = m_chart->layout())
        layout->activate();
}

int GroupDisplay::barCount() const
{
    // Bars without the placeholder.
    return int(m_barValues.size()) - 1;
}

QColor GroupDisplay::barColour(unsigned i) const
{
    // A bar out of range gets an invalid QColor.
    if (i < 1 || int(i) > barCount())
        return {};
    return m_barRed[qsizetype(i)] ? m_redBars->color() : m_greenBars->color();
}

void GroupDisplay::setBarRed(unsigned i, bool red)
{
    // The caller keeps i within the lists; ColourBar checks it against barCount.
    const auto index = qsizetype(i);
    if (m_barRed[index] == red)
        return;
    // A bar's value lives in the set of its colour while the other set holds 0 at that index, so
    // the stacked height is the value.
    m_barRed[index] = red;
    // A bar not yet in the chart is drawn by the set its colour names when it is added.
    if (m_greenBars->count() <= int(i))
        return;
    // Past the check above, the bar already exists in both sets: its value moves to the set of its
    // new colour and the other set gets 0.
    const qreal value = m_barValues[index];
    m_greenBars->replace(int(i), red ? 0.0 : value);
    m_redBars->replace(int(i), red ? value : 0.0);
}

QString GroupDisplay::barMark(unsigned i) const
{
    if (i < 1 || int(i) > barCount())
        return {};
    // A reading without a result shows the no-result mark instead of its 0.
    return m_barResult[qsizetype(i)] ? oneDecimal(m_barValues[qsizetype(i)]) : kNoResult;
}

void GroupDisplay::ResetChart()
{
    // Keeps the placeholder at index 0 in each set; the lists are cut back to it below.
    for (QBarSet *set : {m_greenBars, m_redBars})
        if (set->count() > 1)
            set->remove(1, set->count() - 1);
    m_barValues.resize(1);
    m_barRed.resize(1);
    m_barResult.resize(1);
    // The window goes back to the first ten bars.
    m_axisX->setRange(0.5, 10.5);
    fitLeftAxis();
    m_marks->update();
    for (unsigned i = 1; i <= kReadouts; ++i)
        setReadout(i, 0.0f, kLime);
    // No group is on show: the arrows have nothing to move.
    m_state.Buffer.SetShownLast(0);
}

void GroupDisplay::ClearSetting()
{
    for (QLabel *label : {m_txtMat, m_txtHS, m_txtDev, m_txtDir, m_txtAvgNum, m_txtTime})
        label->clear();
    // ShowSetting may have added the curve note to the hint; it goes back to the plain caption.
    m_txtHS->setToolTip(tr("Display system"));
}

void GroupDisplay::ResetReadouts()
{
    ClearSetting();
    m_lblMax->clear();
    m_lblMin->clear();
    // Cleared statistics show zero, not the no-result mark.
    for (QLabel *label : {m_ledAverage, m_ledSDEV, m_ledMax, m_ledMin})
        setStatistic(label, true, 0.0f);
    m_curveNote.clear();
    // The change is only emitted if there was a note to clear.
    if (!m_groupNote.isEmpty()) {
        m_groupNote.clear();
        emit groupNoteChanged(m_groupNote);
    }
}

void GroupDisplay::ShowSetting(const TTestSetting &setting)
{
    m_txtDir->setText(TranslatedName(TNameTable::Direction, setting.Dir));
    m_txtMat->setText(TranslatedMaterial(setting.Mode, setting.Mat));
    m_txtDev->setText(fromUtf8(DevName(setting.Dev)));
    const TDataGroup &shown = m_state.Buffer.ShownGroup();
    // The two curve cases only count when the setting shown is the group's own; any other setting
    // shows its own scale name with the plain hint.
    if (shown.ShownInHL() && setting == shown.Setting) {
        // This PC lacks the curve of the group's scale: its values are shown in HL.
        m_txtHS->setText(fromUtf8(HSName(0)));
        m_txtHS->setToolTip(tr("Display system") + QLatin1Char('\n') + m_curveNote);
    } else if (shown.OperatorCurve && setting == shown.Setting) {
        // Converted by a curve from the operator's curve file: the hint names it.
        m_txtHS->setText(fromUtf8(HSName(setting.HS)));
        m_txtHS->setToolTip(tr("Display system") + QLatin1Char('\n') + m_curveNote);
    } else {
        m_txtHS->setText(fromUtf8(HSName(setting.HS)));
        m_txtHS->setToolTip(tr("Display system"));
    }
    m_txtAvgNum->setText(QString::number(setting.Num));
    // setting.Time holds days, shown as a date in the locale's short format.
    const TCalendarDate date = DaysToDate(setting.Time);
    m_txtTime->setText(
            QLocale().toString(QDate(date.Year, date.Month, date.Day), QLocale::ShortFormat));
}

void GroupDisplay::ShowCurGroup()
{
    const TDataGroup &data = m_state.Buffer.ShownGroup();
    // An empty group leaves the chart, readouts and statistics as they were.
    if (data.Count == 0)
        return;

    // Readings beyond kMaxValues are not drawn.
    const int count = std::min<int>(data.Count, kMaxValues);
    m_barValues.resize(1);
    m_barResult.resize(1);
    // A reading without a result in the scale draws no bar; its mark says so.
    for (int i = 1; i <= count; ++i) {
        // Readings are numbered from 1, like the bars.
        const bool result = data.HasResult[std::size_t(i)];
        m_barValues.append(result ? qreal(data.Values[std::size_t(i)]) : 0.0);
        m_barResult.append(result);
    }
    // Every flag starts green, so a ColourBar call below changes one only for a bar outside the
    // limits.
    m_barRed.fill(false, count + 1);

    // The colours first, then each set filled at once: its bars' values, 0 for the others.
    for (QBarSet *set : {m_greenBars, m_redBars})
        if (set->count() > 1)
            set->remove(1, set->count() - 1);
    m_axisX->setRange(0.5, 10.5);
    // The sets now hold only the placeholder, so each ColourBar call only records the colour; the
    // appends below then place each value in the set of its colour.
    for (int i = 1; i <= count; ++i)
        ColourBar(unsigned(i));
    // Example: values 5 and 7 with bar 2 red give green {5, 0} and red {0, 7}.
    QList<qreal> green(count), red(count);
    for (int i = 1; i <= count; ++i)
        (m_barRed[i] ? red : green)[i - 1] = m_barValues[i];
    m_greenBars->append(green);
    m_redBars->append(red);
    fitLeftAxis();
    m_marks->update();

    // The first ten bars are on show: 25 readings give 10, and 3 readings give 3.
    m_state.Buffer.SetShownLast(uint8_t(std::min(count, kVisibleBars)));
    ShowReadouts(data.ShownLast);

    setStatistic(m_ledAverage, data.HasStatistics(), data.Average);
    // The standard deviation has its own test, apart from the other three statistics.
    setStatistic(m_ledSDEV, data.HasStdDev(), data.StdDev);
    setStatistic(m_ledMax, data.HasStatistics(), data.Maximum);
    setStatistic(m_ledMin, data.HasStatistics(), data.Minimum);
    updateNotes();
}

void GroupDisplay::ShowReadouts(unsigned n)
{
    const TDataGroup &data = m_state.Buffer.ShownGroup();
    for (unsigned i = 1; i <= kReadouts; ++i) {
        // Readout i shows reading k: with n = 10, readout 10 (the top) shows reading 10 and
        // readout 1 reading 1; with n = 14, readout 1 shows reading 5; with n = 3, readouts 1 to 7
        // get k ≤ 0 and show 0.0.
        const int k = int(n) + int(i) - kReadouts;
        if (k <= 0 || k > kMaxValues) {
            setReadout(i, 0.0f, kLime);
            continue;
        }
        // A reading without a result shows the mark, never in red.
        if (!data.HasResult[std::size_t(k)]) {
            setReadoutText(i, kNoResult, kLime);
            continue;
        }
        const float value = data.Values[std::size_t(k)];
        // Red only when the limits judge this group, apply to reading k, and the value lies
        // outside them.
        const bool outside = LimitsJudge(CurrentLimits(m_state), data) && LimitsApply(data, k)
                             && OutsideLimits(value, m_state.LowerLimit, m_state.UpperLimit);
        setReadout(i, value, outside ? kRed : kLime);
    }
    m_lblMax->setText(QString::number(n));
    // The bottom number appears only once ten readings are in the column: n = 14 gives 5; n = 3
    // leaves it empty.
    m_lblMin->setText(n >= kReadouts ? QString::number(n - (kReadouts - 1)) : QString());
}

void GroupDisplay::ColourBar(unsigned i)
{
    // Guards the reading arrays as well as the bar lists.
    if (i < 1 || i > unsigned(kMaxValues) || int(i) > barCount())
        return;
    const TDataGroup &data = m_state.Buffer.ShownGroup();
    const bool outside = LimitsJudge(CurrentLimits(m_state), data) && LimitsApply(data, int(i))
                         && OutsideLimits(data.Values[i], m_state.LowerLimit, m_state.UpperLimit);
    setBarRed(i, outside);
}

void GroupDisplay::ScrollUp()
{
    const TDataGroup &data = m_state.Buffer.ShownGroup();
    // Nothing is on show, or the newest reading is already at the top.
    if (data.ShownLast == 0 || data.ShownLast >= data.Count)
        return;
    // Example: 0.5 to 10.5 becomes 1.5 to 11.5, showing bars 2 to 11.
    m_axisX->setRange(m_axisX->min() + 1.0, m_axisX->max() + 1.0);
    m_state.Buffer.SetShownLast(uint8_t(data.ShownLast + 1));
    ShowReadouts(data.ShownLast);
    // The marks are painted again, because they skip bars outside the X range.
    m_marks->update();
}

void GroupDisplay::ScrollDown()
{
    const TDataGroup &data = m_state.Buffer.ShownGroup();
    // With ShownLast at ten or less, bar 1 is already at the left edge of the chart.
    if (data.ShownLast <= kVisibleBars)
        return;
    m_axisX->setRange(m_axisX->min() - 1.0, m_axisX->max() - 1.0);
    m_state.Buffer.SetShownLast(uint8_t(data.ShownLast - 1));
    ShowReadouts(data.ShownLast);
    m_marks->update();
}

void GroupDisplay::RefreshLimitColours()
{
    const TDataGroup &data = m_state.Buffer.ShownGroup();
    // Whether limits apply to the group on show is said while the prompt is on.
    updateNotes();
    // With limits off or an empty group, the colours are left as they were; only the notes are
    // refreshed.
    if (!m_state.LimitOn || data.Count == 0)
        return;
    ShowReadouts(data.ShownLast);
    // Every bar is recoloured; setBarRed moves values between the sets only for the bars whose
    // colour changes.
    for (unsigned i = 1; i <= data.Count; ++i)
        ColourBar(i);
}
