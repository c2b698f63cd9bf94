// SPDX-License-Identifier: GPL-3.0-or-later
#include "LabHeaderDialog.h"

#include "DialogHost.h"
#include "DialogLayout.h"
#include "FieldLimits.h"

#include <LotReport.h>

#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The classic layout, in pixels of the 8-point dialog font: labels on the left, fields from
// kFieldLeft, one row every kRowPitch.
constexpr int kMargin = 12;
// Labels sit between kMargin and kFieldLeft; each is fitted to kFieldLeft - kMargin - 4 = 94
// pixels.
constexpr int kFieldLeft = 110;
constexpr int kFieldWidth = 298;
constexpr int kRowPitch = 27;
constexpr int kFieldHeight = 21;
constexpr int kButtonWidth = 75;
constexpr int kBrowseWidth = 74;
// 110 + 298 + 12 = 420: the field column plus a right margin equal to the left one.
constexpr int kClientWidth = kFieldLeft + kFieldWidth + kMargin;

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QLineEdit *makeField(QWidget *parent, const QString &name, const QString &text, int maxChars)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    LimitCodePoints(field, maxChars);
    field->setText(text);
    return field;
}

} // namespace

TfrmLabHeader::TfrmLabHeader(DialogHost &host, const LabHeader &start, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("frmLabHeader"));
    setWindowTitle(tr("Lab Header"));

    m_lblName = makeLabel(this, "lblName", tr("Lab name:"));
    m_edtName = makeField(this, QStringLiteral("edtName"), start.LabName, kLabFieldMaxChars);
    m_lblAddress = makeLabel(this, "lblAddress", tr("Address:"));
    // Address.value(i) yields an empty string for lines the start header lacks, so a shorter
    // address fills only the top fields.
    for (int i = 0; i < kLabAddressLines; ++i)
        m_edtAddress[std::size_t(i)] = makeField(this, QStringLiteral("edtAddress%1").arg(i + 1),
                                                 start.Address.value(i), kLabFieldMaxChars);
    m_lblLogo = makeLabel(this, "lblLogo", tr("Logo file:"));
    m_edtLogo = makeField(this, QStringLiteral("edtLogo"), start.LogoFile, kLabFileMaxChars);
    m_btnLogo = MakeButton(this, "btnLogo", tr("Browse..."));
    m_lblTitle = makeLabel(this, "lblTitle", tr("Report title:"));
    m_edtTitle = makeField(this, QStringLiteral("edtTitle"), start.Title, kLabFieldMaxChars);
    // The placeholder only shows while the field is empty; header() still returns an empty Title
    // then.
    m_edtTitle->setPlaceholderText(tr("Lot Report"));
    m_lblProcedure = makeLabel(this, "lblProcedure", tr("Test procedure:"));
    m_edtProcedure
            = makeField(this, QStringLiteral("edtProcedure"), start.Procedure, kLabFieldMaxChars);
    m_btnOK = MakeButton(this, "btnOK", tr("OK"));
    m_btnOK->setDefault(true);
    m_btnCancel = MakeButton(this, "btnCancel", tr("Cancel"));

    ClassicLayout layout;
    for (QLabel *label : {m_lblName, m_lblAddress, m_lblLogo, m_lblTitle, m_lblProcedure})
        layout.fit(label, kFieldLeft - kMargin - 4);
    layout.fit(m_btnLogo, kBrowseWidth);
    layout.fit(m_btnOK, kButtonWidth);
    layout.fit(m_btnCancel, kButtonWidth);

    int y = kMargin;
    // The label is set 3 pixels below the row top to line up with the field's text; each call
    // moves y down by 27.
    auto row = [&](QLabel *label, QWidget *field, int width = kFieldWidth) {
        if (label)
            layout.placeLabel(label, kMargin, y + 3);
        layout.place(field, kFieldLeft, y, width, kFieldHeight);
        y += kRowPitch;
    };
    // Rows land at y = 12 (name), 39, 66, 93 (address), 120 (logo), 147 (title) and 174
    // (procedure), leaving y at 201.
    row(m_lblName, m_edtName);
    row(m_lblAddress, m_edtAddress[0]);
    row(nullptr, m_edtAddress[1]);
    row(nullptr, m_edtAddress[2]);
    // Placed before row() advances y, so the button shares the logo row, one pixel higher and two
    // taller; its x is 110 + 298 - 74 = 334. The logo field is 298 - 74 - 6 = 218 wide, ending 6
    // pixels short of it.
    layout.place(m_btnLogo, kFieldLeft + kFieldWidth - kBrowseWidth, y - 1, kBrowseWidth,
                 kFieldHeight + 2);
    row(m_lblLogo, m_edtLogo, kFieldWidth - kBrowseWidth - 6);
    row(m_lblTitle, m_edtTitle);
    row(m_lblProcedure, m_edtProcedure);
    // Buttons at y = 209; the dialog's height is 209 + 25 + 12 = 246.
    y += 8;
    // OK at x = 420 - 12 - 150 - 8 = 250 and Cancel at 333, an 8-pixel gap between them.
    layout.place(m_btnOK, kClientWidth - kMargin - 2 * kButtonWidth - 8, y, kButtonWidth, 25);
    layout.place(m_btnCancel, kClientWidth - kMargin - kButtonWidth, y, kButtonWidth, 25);
    layout.setSize(this, kClientWidth, y + 25 + kMargin);

    connect(m_btnLogo, &QPushButton::clicked, this, &TfrmLabHeader::btnLogoClick);
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmLabHeader::btnOKClick);
    // Cancel rejects directly; OK goes through btnOKClick for the logo check.
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

LabHeader TfrmLabHeader::header() const
{
    LabHeader header;
    header.LabName = m_edtName->text().trimmed();
    for (QLineEdit *line : m_edtAddress)
        header.Address << line->text().trimmed();
    // Only trailing empty address lines are dropped: "A", "", "" gives ["A"], while "", "B", ""
    // keeps ["", "B"].
    while (!header.Address.isEmpty() && header.Address.last().isEmpty())
        header.Address.removeLast();
    header.LogoFile = m_edtLogo->text().trimmed();
    header.Title = m_edtTitle->text().trimmed();
    header.Procedure = m_edtProcedure->text().trimmed();
    return header;
}

void TfrmLabHeader::btnLogoClick()
{
    QStringList patterns;
    // The filter lists whatever formats QImageReader supports where the program runs.
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    QFileDialog dialog(this, tr("Choose the lab's logo"), QString(),
                       tr("Images (%1)").arg(patterns.join(QLatin1Char(' '))));
    dialog.setObjectName(QStringLiteral("dlgChooseLogo"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The current logo path, if any, is preselected in the file dialog.
    if (!m_edtLogo->text().trimmed().isEmpty())
        dialog.selectFile(m_edtLogo->text().trimmed());
    if (m_host.exec(dialog) != QDialog::Accepted)
        return;
    // value(0) gives an empty string when nothing was selected, and the field is then left as it
    // was.
    const QString path = dialog.selectedFiles().value(0);
    if (!path.isEmpty())
        m_edtLogo->setText(path);
}

void TfrmLabHeader::btnOKClick()
{
    // A logo the report could not print is told now; the header is kept all the same (the
    // file may be on a drive that is not there at the moment).
    QString warning;
    // The loaded logo itself is discarded; only the warning text is used.
    LoadLabLogo(m_edtLogo->text().trimmed(), &warning);
    if (!warning.isEmpty())
        m_host.message(this, DialogHost::Icon::Warning, windowTitle(), warning);
    accept();
}

std::optional<LabHeader> RunLabHeaderDialog(DialogHost &host, const LabHeader &current,
                                            QWidget *parent)
{
    TfrmLabHeader dialog(host, current, parent);
    // The header is read only after acceptance, while the dialog is still alive; Cancel yields
    // nullopt.
    if (host.exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.header();
}
