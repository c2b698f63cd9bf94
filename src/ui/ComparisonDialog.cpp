// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComparisonDialog.h"

#include "CurveFile.h"
#include "DatabaseBrowser.h"
#include "DialogHost.h"
#include "DialogLayout.h"

#include <ComparisonRecord.h>
#include <CurveFileUpdate.h>
#include <CurveSet.h>
#include <MeasurementStore.h>
#include <NameTables.h>
#include <OutputFile.h>
#include <Texts.h>

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

#include <cmath>

namespace {

// Room around the plot inside its widget, in pixels.
constexpr double kPlotMargin = 6.0;
// The longest note a sample's reference or the comparison takes, in characters.
constexpr int kNoteMaxLength = 120;

// A dialog that builds a conversion curve from comparison samples: groups of HL readings, the
// group on show or groups loaded from the store, each paired with a reference value typed into the
// samples table. Every change of samples, scale or reference calls refit, which fits all degrees
// through FitSamples and refills both tables and the fit text. Picking a degree reruns only
// showFit. m_filling is raised while the code itself fills the tables or the scale box, so their
// change signals do not refit or edit samples. Install writes the chosen degree's row into the
// curve file, reloads the run's curves and writes a PDF record.
const QColor kRefusedColour(170, 0, 0);

// The table takes ownership of the item once it is set; only the reference and note cells are made
// editable.
QTableWidgetItem *cell(const QString &text, bool editable = false)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                            : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// A reference value as typed: with the locale's decimal separator or a dot.
std::optional<double> typedNumber(const QString &text)
{
    // The locale's own form is tried first, then the C form with a dot; a result that is not
    // finite counts as no number.
    bool ok = false;
    double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString scaleName(int hs)
{
    return TranslatedName(TNameTable::Scale, hs);
}

// A table whose titles wrap at spaces onto two lines, rows one line high.
void setUpTable(QTableWidget *table)
{
    // For a font 16 pixels high, rows are 22 pixels and the header is at least 38, room for a
    // title wrapped onto two lines.
    const int line = table->fontMetrics().height();
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(line + 6);
    table->horizontalHeader()->setMinimumHeight(2 * line + 6);
    table->horizontalHeader()->setDefaultAlignment(
            Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    table->setWordWrap(false);
}

// Columns as wide as their cells and the longest word of their titles need; a title is drawn
// bold while a row is selected, so it gets the room of its bold words. The last column takes
// what is left.
void fitColumns(QTableWidget *table)
{
    const QHeaderView *header = table->horizontalHeader();
    // The header's margin is counted on both sides of a title.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics titles(bold);
    // A cell's text, its margins and the grid line.
    const int cellMargins
            = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1)
              + 1;
    for (int c = 0; c < table->columnCount(); ++c) {
        int need = 0;
        for (int r = 0; r < table->rowCount(); ++r)
            if (const QTableWidgetItem *item = table->item(r, c))
                need = std::max(need,
                                table->fontMetrics().horizontalAdvance(item->text()) + cellMargins);
        if (const QTableWidgetItem *title = table->horizontalHeaderItem(c)) {
            // A title wraps only at spaces, so its longest word decides: "Largest residual" needs
            // the bold width of "residual" plus the margins.
            for (const QString &word : title->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                need = std::max(need, titles.horizontalAdvance(word) + margins);
        }
        // The width is the largest of all cells and title words; a column with neither gets zero.
        table->setColumnWidth(c, need);
    }
    table->horizontalHeader()->setStretchLastSection(true);
}

} // namespace

ComparisonPlotWidget::ComparisonPlotWidget(QWidget *parent)
    : ReportPageWidget(parent)
{
    setObjectName(QStringLiteral("plotComparison"));
}

void ComparisonPlotWidget::setComparison(const TComparison *comparison, int degree)
{
    // Only the pointer is kept, so the comparison must stay alive while the widget shows it; the
    // dialog passes its own member.
    m_comparison = comparison;
    m_degree = degree;
    showAnew();
}

void ComparisonPlotWidget::layOutPage(ReportPage &page)
{
    // With no comparison the page stays empty.
    if (m_comparison) {
        AddComparisonPlot(page, *m_comparison, m_degree,
                          QRectF(kPlotMargin, kPlotMargin, width() - 2.0 * kPlotMargin,
                                 height() - 2.0 * kPlotMargin),
                          QStringLiteral("Plot"));
    }
}

// Builds the widgets and their connections, lays them out, and ends with refit, so the tables and
// texts show the empty state from the start.
TfrmComparison::TfrmComparison(DialogHost &host, ComparisonSources sources, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
    , m_sources(std::move(sources))
{
    setObjectName(QStringLiteral("frmComparison"));
    setWindowTitle(tr("New curve from comparison"));

    const auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    m_lblCurve = label("lblCurve", QString());
    m_lblScale = label("lblScale", tr("Scale:"));
    m_cbScale = new QComboBox(this);
    m_cbScale->setObjectName(QStringLiteral("cbScale"));
    m_lblScale->setBuddy(m_cbScale);

    m_tblSamples = new QTableWidget(0, SampleColumns, this);
    m_tblSamples->setObjectName(QStringLiteral("tblSamples"));
    setUpTable(m_tblSamples);
    m_tblSamples->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tblSamples->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_tblSamples->horizontalHeader()->setStretchLastSection(true);

    m_btnAddShown = MakeButton(this, "btnAddShown", tr("Add Group on Show"));
    m_btnAddShown->setToolTip(tr("Add the group on show as a sample"));
    // Adding the group on show needs one with at least one reading.
    m_btnAddShown->setEnabled(m_sources.Shown && m_sources.Shown->Count > 0);
    m_btnAddStored = MakeButton(this, "btnAddStored", tr("Add from Database..."));
    m_btnAddStored->setToolTip(tr("Choose stored groups in the database browser as samples"));
    m_btnAddStored->setEnabled(m_sources.Store != nullptr);
    m_btnRemove = MakeButton(this, "btnRemove", tr("Remove"));
    m_btnRemove->setToolTip(tr("Remove the selected samples"));

    m_plot = new ComparisonPlotWidget(this);
    m_lblDegrees = label("lblDegrees", tr("The fit of each degree:"));
    // One row for each degree from 1 to kCurveMaxDegree, whose row index is the degree less one.
    m_tblDegrees = new QTableWidget(kCurveMaxDegree, DegreeColumns, this);
    m_tblDegrees->setObjectName(QStringLiteral("tblDegrees"));
    setUpTable(m_tblDegrees);
    m_tblDegrees->setSelectionMode(QAbstractItemView::NoSelection);
    m_tblDegrees->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tblDegrees->setHorizontalHeaderLabels(
            {tr("Degree"), tr("Largest residual"), tr("Residual s.e."), tr("R²"), tr("Judged")});
    m_tblDegrees->horizontalHeader()->setStretchLastSection(true);
    m_lblDegrees->setBuddy(m_tblDegrees);

    m_lblDegree = label("lblDegree", tr("Degree:"));
    m_cbDegree = new QComboBox(this);
    m_cbDegree->setObjectName(QStringLiteral("cbDegree"));
    // The item at index d − 1 holds degree d; refit relies on this when it selects the suggested
    // degree.
    for (int d = 1; d <= kCurveMaxDegree; ++d)
        m_cbDegree->addItem(QString::number(d), d);
    m_lblDegree->setBuddy(m_cbDegree);
    m_lblFit = label("lblFit", QString());
    m_lblFit->setWordWrap(true);
    m_lblFit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblFit->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_lblNote = label("lblNote", tr("Note:"));
    m_edtNote = new QLineEdit(this);
    m_edtNote->setObjectName(QStringLiteral("edtNote"));
    m_edtNote->setMaxLength(kNoteMaxLength);
    m_edtNote->setToolTip(tr("Who made the comparison, or what the lab adds: it goes into the "
                             "curve's provenance"));
    m_lblNote->setBuddy(m_edtNote);
    m_btnInstall = MakeButton(this, "btnInstall", tr("Install"));
    m_btnInstall->setToolTip(tr("Write the curve into the curve file and convert with it from "
                                "now on"));
    m_btnClose = MakeButton(this, "btnClose", tr("Close"));
    m_btnClose->setDefault(true);

    connect(m_btnAddShown, &QPushButton::clicked, this, &TfrmComparison::btnAddShownClick);
    connect(m_btnAddStored, &QPushButton::clicked, this, &TfrmComparison::btnAddStoredClick);
    connect(m_btnRemove, &QPushButton::clicked, this, &TfrmComparison::btnRemoveClick);
    connect(m_btnInstall, &QPushButton::clicked, this, &TfrmComparison::btnInstallClick);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_tblSamples, &QTableWidget::itemChanged, this, &TfrmComparison::sampleEdited);
    // Clearing and refilling the box changes its index, so while m_filling is up those changes
    // must not refit halfway.
    connect(m_cbScale, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            refit();
    });
    // activated comes only from the user, so m_degreePicked records a choice of their own that
    // later refits no longer replace with the suggestion.
    connect(m_cbDegree, &QComboBox::activated, this, [this] {
        m_degreePicked = true;
        showFit();
    });

    layOut();
    refit();
}

void TfrmComparison::layOut()
{
    // The samples across the top with their buttons beside them; the plot under them on the
    // left, the fit of each degree and the one chosen on the right; the note and the buttons
    // at the foot.
    ClassicLayout layout;
    layout.fit(m_lblCurve,
               {tr("No samples yet: add the group on show, or groups chosen in the database."),
                tr("Samples of %1 for %2")
                        .arg(QStringLiteral("probe D+15, CWT. Steel"), QStringLiteral("curve 30"))},
               540);
    layout.fit(m_lblScale, 44);
    for (QPushButton *button : {m_btnAddShown, m_btnAddStored, m_btnRemove})
        layout.fit(button, 164);
    layout.fit(m_lblDegrees, 200);
    layout.fit(m_lblDegree, 52);
    layout.fit(m_lblNote, 44);
    for (QPushButton *button : {m_btnInstall, m_btnClose})
        layout.fit(button, 85);
    layout.setSize(this, 760, 600);
    layout.placeLabel(m_lblCurve, 12, 14);
    layout.placeLabel(m_lblScale, 600, 14);
    layout.place(m_cbScale, 648, 11, 100, 21);
    layout.place(m_tblSamples, 12, 38, 560, 176);
    layout.place(m_btnAddShown, 584, 38, 164, 25);
    layout.place(m_btnAddStored, 584, 69, 164, 25);
    layout.place(m_btnRemove, 584, 100, 164, 25);
    layout.place(m_plot, 12, 224, 392, 320);
    layout.placeLabel(m_lblDegrees, 416, 226);
    layout.place(m_tblDegrees, 416, 244, 332, 124);
    layout.placeLabel(m_lblDegree, 416, 381);
    layout.place(m_cbDegree, 470, 378, 60, 21);
    layout.place(m_lblFit, 416, 406, 332, 138);
    layout.placeLabel(m_lblNote, 12, 565);
    layout.place(m_edtNote, 60, 562, 344, 21);
    layout.place(m_btnInstall, 568, 560, 85, 25);
    layout.place(m_btnClose, 663, 560, 85, 25);

    // The degree table's titles are fixed, so its columns can be fitted as soon as it is laid out.
    fitColumns(m_tblDegrees);
}

int TfrmComparison::scale() const
{
    // An empty scale box gives 0, which refit takes as no scale to fit on.
    return m_cbScale->currentIndex() >= 0 ? m_cbScale->currentData().toInt() : 0;
}

int TfrmComparison::degree() const
{
    return m_cbDegree->currentData().toInt();
}

bool TfrmComparison::addSample(const TComparisonSample &sample)
{
    const QString caption = windowTitle();
    // Stored groups match by GID and the shown group by its buffer number; a zero in either never
    // matches.
    const auto same = [&sample](const TComparisonSample &s) {
        return (sample.GID > 0 && s.GID == sample.GID)
               || (sample.BufferGroup > 0 && s.BufferGroup == sample.BufferGroup);
    };
    if (std::any_of(m_samples.begin(), m_samples.end(), same)) {
        m_host.message(this, DialogHost::Icon::Information, caption,
                       tr("%1 is a sample already.").arg(ComparisonSampleOrigin(sample)));
        return false;
    }
    // The first sample sets what every later one must match; the very first is checked against
    // itself.
    const TComparisonSample &first = m_samples.empty() ? sample : m_samples.front();
    if (const std::optional<TText> mismatch = ComparisonMismatch(first, sample)) {
        m_host.message(this, DialogHost::Icon::Warning, caption,
                       tr("%1 cannot be a sample of this comparison: %2")
                               .arg(ComparisonSampleOrigin(sample), Translated(*mismatch)));
        return false;
    }
    m_samples.push_back(sample);
    if (m_samples.size() == 1) {
        // The scales the tables list for the probe and material, the first chosen.
        m_filling = true;
        m_cbScale->clear();
        for (int hs : ComparisonScales(sample))
            m_cbScale->addItem(scaleName(hs), hs);
        m_filling = false;
    }
    refit();
    return true;
}

void TfrmComparison::btnAddShownClick()
{
    if (!m_sources.Shown)
        return;
    TComparisonSample sample = ComparisonSampleOf(*m_sources.Shown);
    // The buffer number lets a second add of the same shown group be caught as a duplicate.
    sample.BufferGroup = m_sources.ShownNumber;
    addSample(sample);
}

void TfrmComparison::btnAddStoredClick()
{
    if (!m_sources.Store)
        return;
    // Once a sample exists, the chooser is preset to its material code, mode × kMatCodes + Mat,
    // and for hardness mode 0 to its probe; -1 leaves the probe open.
    GroupFilter preset;
    if (!m_samples.empty()) {
        const TComparisonSample &first = m_samples.front();
        preset.Probe = first.Mode == 0 ? first.Dev : -1;
        preset.Materials = {first.Mode * kMatCodes + first.Mat};
    }
    for (const int gid : RunGroupChooser(m_host, *m_sources.Store, preset, this)) {
        LoadedGroup loaded;
        // The first group that fails to load ends the loop; groups added before it stay.
        if (!m_sources.Store->loadGroup(gid, loaded)) {
            m_host.message(this, DialogHost::Icon::Error, windowTitle(),
                           m_sources.Store->errorText());
            return;
        }
        TComparisonSample sample = ComparisonSampleOf(loaded.Record);
        sample.GID = gid;
        addSample(sample);
    }
}

void TfrmComparison::btnRemoveClick()
{
    QList<int> rows;
    for (const QModelIndex &index : m_tblSamples->selectionModel()->selectedRows())
        rows << index.row();
    // With no whole rows selected, the current row alone is removed.
    if (rows.isEmpty() && m_tblSamples->currentRow() >= 0)
        rows << m_tblSamples->currentRow();
    // Erasing from the highest row down keeps the lower indexes valid: rows 1 and 3 erase 3, then
    // 1.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const int row : rows)
        if (row < int(m_samples.size()))
            m_samples.erase(m_samples.begin() + row);
    // With the last sample gone the scale list empties, so the next first sample fills it anew.
    if (m_samples.empty()) {
        m_filling = true;
        m_cbScale->clear();
        m_filling = false;
    }
    refit();
}

void TfrmComparison::sampleEdited(QTableWidgetItem *item)
{
    // Changes the code makes while filling, and rows past the samples, are ignored.
    if (m_filling || !item || item->row() >= int(m_samples.size()))
        return;
    TComparisonSample &sample = m_samples[std::size_t(item->row())];
    if (item->column() == ColNote) {
        // The note plays no part in the fit, so no refit follows.
        sample.Note = item->text().left(kNoteMaxLength).toStdString();
        return;
    }
    if (item->column() != ColReference)
        return;
    const std::optional<double> value = typedNumber(item->text());
    // Text that is no number becomes NaN, that is, no reference; fillSamples then marks the cell.
    sample.Reference = value.value_or(std::numeric_limits<double>::quiet_NaN());
    refit();
}

void TfrmComparison::refit()
{
    const int hs = scale();
    // With no samples or no scale the comparison is reset to empty.
    m_comparison = m_samples.empty() || hs == 0 ? TComparison {} : FitSamples(m_samples, hs);
    // The suggestion is applied only until the user picks a degree; degree n is at index n − 1.
    if (!m_degreePicked && m_comparison.Suggested > 0)
        m_cbDegree->setCurrentIndex(m_comparison.Suggested - 1);
    fillSamples();
    fillDegrees();
    showFit();
}

void TfrmComparison::fillSamples()
{
    // m_filling stays up through the whole fill, so setItem's itemChanged signals do not reach
    // sampleEdited.
    m_filling = true;
    const int hs = scale();
    m_tblSamples->setHorizontalHeaderLabels(
            {tr("No."), tr("Group"), tr("Readings"), tr("Mean HL"), tr("s HL"),
             hs > 0 ? tr("Reference, %1").arg(scaleName(hs)) : tr("Reference"), tr("Residual"),
             tr("Reference note")});
    m_tblSamples->setRowCount(int(m_samples.size()));
    for (int row = 0; row < int(m_samples.size()); ++row) {
        const TComparisonSample &s = m_samples[std::size_t(row)];
        const auto put = [&](int column, QTableWidgetItem *item) {
            m_tblSamples->setItem(row, column, item);
        };
        put(ColNumber, cell(QString::number(row + 1)));
        put(ColGroup, cell(ComparisonSampleOrigin(s)));
        put(ColReadings, cell(QString::number(s.Readings)));
        put(ColMeanHL, cell(ComparisonFigure(s.MeanHL, 2)));
        put(ColStdDev, cell(s.Readings > 1 ? ComparisonFigure(s.StdDevHL, 2) : QString()));
        // A reference as typed stays as typed; one that is no number is marked.
        QTableWidgetItem *reference = m_tblSamples->item(row, ColReference);
        const QString typed = reference ? reference->text() : QString();
        // A typed reference that parses to the stored value keeps its text, so "12.50" is not
        // rewritten as "12.5".
        const bool keepTyped = reference && typedNumber(typed) && s.HasReference()
                               && *typedNumber(typed) == s.Reference;
        QTableWidgetItem *value = cell(keepTyped          ? typed
                                       : s.HasReference() ? QLocale().toString(s.Reference, 'g', 15)
                                                          : QString(),
                                       true);
        // A sample without a reference is tinted so the missing value stands out.
        if (!s.HasReference())
            value->setBackground(QColor(255, 240, 200));
        put(ColReference, value);
        put(ColNote, cell(QString::fromStdString(s.Note), true));
        const int d = degree();
        // A residual shows only when the chosen degree was fitted and has a finite residual for
        // this row.
        const bool fitted = d >= 1 && !m_comparison.Samples.empty() && m_comparison.Fit(d).Fitted
                            && std::size_t(row) < m_comparison.Fit(d).Residuals.size()
                            && std::isfinite(m_comparison.Fit(d).Residuals[std::size_t(row)]);
        put(ColResidual,
            cell(fitted ? ComparisonFigure(m_comparison.Fit(d).Residuals[std::size_t(row)], 2)
                        : QString()));
        for (int column : {ColNumber, ColReadings, ColMeanHL, ColStdDev, ColReference, ColResidual})
            m_tblSamples->item(row, column)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    fitColumns(m_tblSamples);
    m_btnRemove->setEnabled(!m_samples.empty());
    if (m_samples.empty()) {
        m_lblCurve->setText(
                tr("No samples yet: add the group on show, or groups chosen in the database."));
    } else {
        m_lblCurve->setText(tr("Samples of %1 for %2")
                                    .arg(Translated(ComparisonSubject(m_samples.front())),
                                         Translated(CurveTargetName(m_comparison.Target))));
    }
    m_lblCurve->adjustSize();
    // The scale box is enabled only when there is more than one scale to choose from.
    m_cbScale->setEnabled(m_cbScale->count() > 1);
    m_filling = false;
}

void TfrmComparison::fillDegrees()
{
    const QString unit = scaleName(scale());
    for (int row = 0; row < kCurveMaxDegree; ++row) {
        const TComparisonFit &fit = m_comparison.Fits[std::size_t(row)];
        const bool shown = fit.Fitted && !m_comparison.Samples.empty();
        QStringList reasons;
        for (const TText &t : m_comparison.Refusals)
            reasons << Translated(t);
        for (const TText &t : fit.Refusals)
            reasons << Translated(t);
        // No samples leaves the verdict empty; a refusal of the whole comparison or of this degree
        // marks it refused, which outranks the suggestion.
        const QString judged = m_comparison.Samples.empty()        ? QString()
                               : !reasons.isEmpty()                ? tr("refused")
                               : row + 1 == m_comparison.Suggested ? tr("suggested")
                                                                   : tr("can be installed");
        const QString texts[] = {QString::number(row + 1),
                                 shown ? ComparisonValue(fit.MaxResidual, unit) : QString(),
                                 shown ? ComparisonValue(fit.ResidualSE, unit) : QString(),
                                 shown ? ComparisonRSquared(fit.RSquared) : QString(), judged};
        for (int column = 0; column < DegreeColumns; ++column) {
            QTableWidgetItem *item = cell(texts[column]);
            if (column != ColJudged)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Refused rows are drawn in the refused colour, their reasons in the tooltip.
            if (!reasons.isEmpty() && !m_comparison.Samples.empty())
                item->setForeground(kRefusedColour);
            item->setToolTip(reasons.join(QLatin1Char('\n')));
            m_tblDegrees->setItem(row, column, item);
        }
    }
    fitColumns(m_tblDegrees);
}

void TfrmComparison::showFit()
{
    const int d = degree();
    const bool any = !m_comparison.Samples.empty();
    // With no samples the plot gets no comparison and stays empty.
    m_plot->setComparison(any ? &m_comparison : nullptr, d);
    QStringList lines;
    if (any) {
        const TComparisonFit &fit = m_comparison.Fit(d);
        if (fit.Fitted)
            lines << tr("Degree %1: %2")
                             .arg(d)
                             .arg(ComparisonCoefficients(fit).replace(
                                     QStringLiteral(" = "), QStringLiteral("\u00a0=\u00a0")));
        for (const TText &t : m_comparison.Refusals)
            lines << Translated(t);
        for (const TText &t : fit.Refusals)
            lines << Translated(t);
        if (m_comparison.Installable(d))
            lines << tr("It converts from %1 to %2 HL.")
                             .arg(m_comparison.Range.Lower)
                             .arg(m_comparison.Range.Upper);
    }
    m_lblFit->setText(lines.join(QLatin1Char('\n')));
    QPalette palette = m_lblFit->palette();
    // The fit text turns to the refused colour whenever the chosen degree cannot be installed.
    palette.setColor(QPalette::WindowText, any && !m_comparison.Installable(d)
                                                   ? kRefusedColour
                                                   : this->palette().color(QPalette::WindowText));
    m_lblFit->setPalette(palette);
    // Installing needs an installable degree, the run's curve set and a curve file path.
    m_btnInstall->setEnabled(any && m_comparison.Installable(d) && m_sources.Curves
                             && !m_sources.CurveFile.isEmpty());
    // The residuals follow the degree shown.
    if (any && !m_filling) {
        // The residual cells are rewritten for the degree now chosen; m_filling keeps those edits
        // from reaching sampleEdited.
        m_filling = true;
        for (int row = 0; row < m_tblSamples->rowCount(); ++row) {
            const TComparisonFit &fit = m_comparison.Fit(d);
            const double r = fit.Fitted && std::size_t(row) < fit.Residuals.size()
                                     ? fit.Residuals[std::size_t(row)]
                                     : NAN;
            if (QTableWidgetItem *item = m_tblSamples->item(row, ColResidual))
                item->setText(std::isfinite(r) ? ComparisonFigure(r, 2) : QString());
        }
        m_filling = false;
    }
}

QString TfrmComparison::writeRecord(const QString &path, const std::string &provenance, int line)
{
    ComparisonRecordInput input;
    input.Samples = m_samples;
    input.Comparison = m_comparison;
    input.Degree = degree();
    input.Provenance = QString::fromStdString(provenance);
    input.CurveFile = QDir::toNativeSeparators(m_sources.CurveFile);
    input.Line = line;
    // The record shows the install time in the locale's short format; the provenance gets an ISO
    // date.
    input.Installed = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    const QByteArray pdf = ComparisonRecordPdf(LayoutComparisonRecord(input));
    // An empty PDF means the record could not be painted; an empty return string means success.
    if (pdf.isEmpty())
        return tr("it could not be painted");
    OutputFile out(path, OutputFile::Mode::WholeFile);
    if (!out.open() || !out.write(pdf) || !out.commit())
        return out.errorString();
    return QString();
}

void TfrmComparison::btnInstallClick()
{
    const int d = degree();
    if (!m_comparison.Installable(d) || !m_sources.Curves)
        return;
    const QString caption = windowTitle();
    const QString path = QDir::toNativeSeparators(m_sources.CurveFile);
    const TCurveTarget target = m_comparison.Target;
    const QString curve = Translated(CurveTargetName(target));
    // The curve file is read anew on each install, so the row is placed into its contents as they
    // stand now.
    CurveFileUpdate file(m_sources.CurveFile);
    if (!file.read()) {
        m_host.message(this, DialogHost::Icon::Error, caption,
                       tr("The curve is not installed: %1").arg(file.errorText()));
        return;
    }
    // When the target already has a line, the user must confirm the replacement; any answer but
    // Yes cancels.
    if (const int line = file.installedLine(target); line > 0) {
        const auto answer = m_host.message(
                this, DialogHost::Icon::Question, caption,
                tr("%1 is given by line %2 of %3 now.\nPut the new curve in place of that row?")
                        .arg(curve)
                        .arg(line)
                        .arg(path));
        if (answer != DialogHost::Answer::Yes)
            return;
    }
    const std::string provenance
            = ComparisonProvenance(m_comparison, d, m_edtNote->text().toStdString(),
                                   QDate::currentDate().toString(Qt::ISODate).toStdString());
    // A fault in the row itself is reported in preference to the file's error text.
    if (!file.write(target, ComparisonSamplesRow(m_samples, m_comparison, d, provenance))) {
        m_host.message(
                this, DialogHost::Icon::Error, caption,
                tr("The curve is not installed: %1")
                        .arg(file.rowFault() ? Translated(*file.rowFault()) : file.errorText()));
        return;
    }
    // The run converts with the file as it now is, at once.
    CurveSet curves;
    // The curves are reloaded from the written file and copied into the run's set; the Installed
    // callback then lets the owner react.
    LoadCurveFile(m_sources.CurveFile, false, curves);
    *m_sources.Curves = curves;
    if (m_sources.Installed)
        m_sources.Installed();

    const QString record = ComparisonRecordPath(m_sources.CurveFile, target);
    // The record is written after the install, so its failure only warns: the curve is in place
    // either way.
    const QString failed = writeRecord(record, provenance, file.rowLine());
    const QString installed = tr("%1 is installed into %2, line %3, and converts from now on.")
                                      .arg(curve, path)
                                      .arg(file.rowLine());
    if (failed.isEmpty()) {
        m_host.message(this, DialogHost::Icon::Information, caption,
                       installed + QStringLiteral("\n\n")
                               + tr("Its record: %1").arg(QDir::toNativeSeparators(record)));
    } else {
        m_host.message(this, DialogHost::Icon::Warning, caption,
                       installed + QStringLiteral("\n\n")
                               + tr("Its record %1 could not be written: %2")
                                         .arg(QDir::toNativeSeparators(record), failed));
    }
}

void RunComparisonDialog(DialogHost &host, ComparisonSources sources, QWidget *parent)
{
    // The dialog lives on the stack and is run modally through the host.
    TfrmComparison dialog(host, std::move(sources), parent);
    host.exec(dialog);
}
