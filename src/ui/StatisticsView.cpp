// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatisticsView.h"

#include "DialogHost.h"

#include <LotCharts.h>
#include <ReportVariables.h>
#include <Texts.h>

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Room around the charts inside the widget, and between the two, in pixels.
constexpr double kChartMargin = 6.0;
constexpr double kChartGap = 10.0;
// The histogram takes this share of the height, the run chart the rest.
constexpr double kHistogramShare = 0.52;

// Figures are shown as the report shows them, through ShownNumber, converted from UTF-8.
QString number(double value)
{
    return FromUtf8(ShownNumber(value));
}

} // namespace

LotChartsWidget::LotChartsWidget(QWidget *parent)
    : ReportPageWidget(parent)
{
    setObjectName(QStringLiteral("chtStatistics"));
    setMinimumSize(480, 360);
}

// Only the pointer is kept, and the page is laid out anew and repainted through showAnew.
void LotChartsWidget::setSection(const TLot *lot, int section)
{
    m_lot = lot;
    m_section = section;
    showAnew();
}

void LotChartsWidget::layOutPage(ReportPage &page)
{
    // The report's charts laid out on the widget's page.
    if (!m_lot || m_section < 0 || m_section >= int(m_lot->Sections.size()))
        return;
    // A null lot or an index outside its sections leaves the page empty, so the widget paints
    // plain white.
    const TLotSection &section = m_lot->Sections[std::size_t(m_section)];
    // For a 480 by 360 widget: inner = 360 - 12 - 10 = 338, histogram = 338 × 0.52 = 175.76 high
    // at y 6, run chart at y 6 + 175.76 + 10 = 191.76 and 162.24 high, both 468 wide.
    const double inner = height() - 2.0 * kChartMargin - kChartGap;
    const double histogram = inner * kHistogramShare;
    const double left = kChartMargin;
    const double across = width() - 2.0 * kChartMargin;
    AddHistogramChart(page, section, QRectF(left, kChartMargin, across, histogram),
                      QStringLiteral("Histogram"));
    AddRunChart(page, *m_lot, section,
                QRectF(left, kChartMargin + histogram + kChartGap, across, inner - histogram),
                QStringLiteral("Run"));
}

// The dialog keeps its own copy of the lot, so the charts widget can point into m_lot for as long
// as the dialog lives.
TfrmStatistics::TfrmStatistics(TLot lot, QWidget *parent)
    : QDialog(parent)
    , m_lot(std::move(lot))
{
    setObjectName(QStringLiteral("frmStatistics"));
    setWindowTitle(tr("Statistics"));

    m_lblScale = new QLabel(tr("Scale:"), this);
    m_lblScale->setObjectName(QStringLiteral("lblScale"));
    m_cbScale = new QComboBox(this);
    m_cbScale->setObjectName(QStringLiteral("cbScale"));
    m_lblScale->setBuddy(m_cbScale);
    // One entry per section in section order, so the combo's index i is always section i.
    for (const TLotSection &section : m_lot.Sections) {
        const QString scale = TranslatedName(TNameTable::Scale, section.Scale);
        const int groups = section.Statistics.Groups;
        // A section whose curve is missing is listed as HL rather than by its scale name.
        if (section.CurveMissing)
            m_cbScale->addItem(groups == 1
                                       ? tr("HL, 1 group whose curve is missing")
                                       : tr("HL, %1 groups whose curve is missing").arg(groups));
        else
            m_cbScale->addItem(groups == 1 ? tr("%1, 1 group").arg(scale)
                                           : tr("%1, %2 groups").arg(scale).arg(groups));
    }
    // The limits text is of the whole lot and set once; it does not change with the section
    // chosen.
    m_lblLimits = new QLabel(Translated(LotLimitsText(m_lot)), this);
    m_lblLimits->setObjectName(QStringLiteral("lblLimits"));
    m_lblSummary = new QLabel(this);
    m_lblSummary->setObjectName(QStringLiteral("lblSummary"));
    // Broken into lines here, between its figures, never inside one: a label's own word wrap
    // would part a name from its figure ("Readings" / "12").
    m_lblSummary->setWordWrap(false);
    m_lblSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Its lines follow the width it is given; they do not hold the dialog open.
    m_lblSummary->setMinimumWidth(1);
    // The dialog watches the label's resizes so the summary is broken into lines anew for each
    // width.
    m_lblSummary->installEventFilter(this);
    m_charts = new LotChartsWidget(this);
    m_btnClose = new QPushButton(tr("Close"), this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setDefault(true);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Picking a scale in the list shows that section's charts and summary.
    connect(m_cbScale, &QComboBox::currentIndexChanged, this, &TfrmStatistics::showSection);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(m_lblScale);
    top->addWidget(m_cbScale);
    top->addSpacing(16);
    top->addWidget(m_lblLimits, 1);
    layout->addLayout(top);
    layout->addWidget(m_lblSummary);
    layout->addWidget(m_charts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnClose);
    layout->addLayout(buttons);
    resize(820, 640);
    // An empty lot passes -1, which leaves the charts and the summary empty.
    showSection(m_lot.Sections.empty() ? -1 : 0);
}

void TfrmStatistics::showSection(int i)
{
    // Setting the index emits currentIndexChanged, which calls showSection again; the inequality
    // check keeps that inner call from setting it once more, so the recursion ends after one
    // level.
    if (i >= 0 && i < int(m_lot.Sections.size()) && m_cbScale->currentIndex() != i)
        m_cbScale->setCurrentIndex(i);
    // An index out of range is passed on as it is; the charts widget then draws nothing.
    m_charts->setSection(&m_lot, i);
    layOutSummary();
}

bool TfrmStatistics::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lblSummary && event->type() == QEvent::Resize)
        layOutSummary();
    return QDialog::eventFilter(watched, event);
}

void TfrmStatistics::layOutSummary()
{
    // As many figures on a line as its measured width holds, at least one.
    const QStringList parts = summaryParts();
    const QString gap = QStringLiteral("    ");
    const QFontMetrics metrics = m_lblSummary->fontMetrics();
    // The width free for text: the contents width less both margins and the indent, a negative
    // indent counting as none.
    const int room = m_lblSummary->contentsRect().width() - 2 * m_lblSummary->margin()
                     - std::max(0, m_lblSummary->indent());
    QStringList lines;
    // Greedy filling: a figure joins the last line only if the widened line still fits, else it
    // starts a line of its own, even when it is wider than room. With room 300 and figures 120 and
    // 130 wide, a gap of 20 makes 270 and they share a line; a third figure 100 wide would reach
    // 390 and starts line two.
    for (const QString &part : parts) {
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.last() + gap + part) <= room)
            lines.last() += gap + part;
        else
            lines << part;
    }
    const QString text = lines.join(QLatin1Char('\n'));
    // A new text may resize the label and bring its Resize event back here; the text is then
    // unchanged and the second pass stops without setting it.
    if (m_lblSummary->text() != text)
        m_lblSummary->setText(text);
}

QString TfrmStatistics::summaryText() const
{
    return m_lblSummary->text();
}

QStringList TfrmStatistics::summaryParts() const
{
    // The section comes from the list's current index, so the summary follows the list; -1 or an
    // out-of-range index gives no figures.
    const int i = m_cbScale->currentIndex();
    if (i < 0 || i >= int(m_lot.Sections.size()))
        return {};
    const TLotSection &section = m_lot.Sections[std::size_t(i)];
    const TLotStatistics &s = section.Statistics;
    // The no-result text stands in for each figure the statistics cannot give.
    const QString none = QString::fromLatin1(kNoResultText);
    QStringList parts {
            tr("Groups: %1").arg(s.Groups),
            tr("Readings: %1").arg(s.Readings),
            tr("Mean: %1").arg(s.HasStatistics() ? number(s.Mean) : none),
            tr("Standard deviation: %1").arg(s.HasStdDev() ? number(s.StdDev) : none),
            tr("Minimum: %1").arg(s.HasStatistics() ? number(s.Minimum) : none),
            tr("Maximum: %1").arg(s.HasStatistics() ? number(s.Maximum) : none),
            tr("Range: %1").arg(s.HasStatistics() ? number(s.Range) : none),
    };
    // Readings without a result appear only when there are any, and the count outside the limits
    // only when limits apply to the section.
    if (s.WithoutResult > 0)
        parts << tr("Readings without a result, not counted: %1").arg(s.WithoutResult);
    if (section.LimitsApply)
        parts << tr("Readings outside the limits: %1").arg(s.Outside);
    parts << tr("Verdict: %1").arg(Translated(LotVerdictText(section)));
    return parts;
}

void RunStatisticsView(DialogHost &host, TLot lot, QWidget *parent)
{
    // A lot without groups gets a message through the host and no dialog.
    if (lot.Groups.empty()) {
        host.message(parent, DialogHost::Icon::Information, TfrmStatistics::tr("Statistics"),
                     TfrmStatistics::tr("There are no groups in the buffer."));
        return;
    }
    // The dialog lives on the stack for the length of the modal run through the host.
    TfrmStatistics view(std::move(lot), parent);
    host.exec(view);
}
