// SPDX-License-Identifier: GPL-3.0-or-later
#include "LimitDialog.h"

#include "DialogHost.h"
#include "DialogLayout.h"
#include "LedCheckBox.h"

#include <MainState.h>
#include <NameTables.h>
#include <Texts.h>

#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {

constexpr int kFieldChars = 10;   // characters a limit field holds
constexpr int kLimitDecimals = 1; // decimals a limit is shown and entered with
// The widest number ten characters can hold, either sign.
constexpr double kLimitRange = 9999999999.0;

// Limits are read and shown with the C locale, so a point is the decimal separator whatever
// the system's settings, and no group separators are accepted.
QLocale limitLocale()
{
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    return locale;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QLineEdit *makeField(QWidget *parent, const char *name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setMaxLength(kFieldChars);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = field->font();
    font.setBold(true);
    field->setFont(font);
    // The figures are drawn in the palette's highlight colour, standing in for the window
    // system's active caption colour. A disabled field keeps the disabled look: grey figures on
    // the window's own colour, so that it does not look as if it took input.
    QPalette palette = field->palette();
    const QColor caption = palette.color(QPalette::Active, QPalette::Highlight);
    palette.setColor(QPalette::Active, QPalette::Text, caption);
    palette.setColor(QPalette::Inactive, QPalette::Text, caption);
    palette.setColor(QPalette::Disabled, QPalette::Base,
                     palette.color(QPalette::Disabled, QPalette::Window));
    field->setPalette(palette);
    auto *validator = new QDoubleValidator(-kLimitRange, kLimitRange, kLimitDecimals, field);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(limitLocale());
    field->setValidator(validator);
    // A finished entry is shown again with its one decimal, as the stored limit will be.
    QObject::connect(field, &QLineEdit::editingFinished, field, [field] {
        bool ok = false;
        const double value = limitLocale().toDouble(field->text().trimmed(), &ok);
        if (ok)
            field->setText(TfrmLimit::formatLimit(float(value)));
    });
    return field;
}

} // namespace

TfrmLimit::TfrmLimit(DialogHost &host, const TLimits &start, QWidget *parent)
    : TfrmLimit(host, start, start.Scale, parent)
{ }

TfrmLimit::TfrmLimit(DialogHost &host, const TLimits &start, int scale, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
    , m_limits(start)
    , m_scale(scale)
{
    setObjectName(QStringLiteral("frmLimit"));
    setWindowTitle(tr("Set Overbound Prompt"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    m_chkLimit = new LedCheckBox(tr("Set Prompt"), this);
    m_chkLimit->setObjectName(QStringLiteral("chkLimit"));
    m_label1 = makeLabel(this, "Label1", tr("Upper limit:"));
    m_edtHi = makeField(this, "edtHi");
    m_label2 = makeLabel(this, "Label2", tr("Lower limit:"));
    m_edtLo = makeField(this, "edtLo");
    m_lblScale = makeLabel(this, "lblScale", scaleText(m_scale, start.Scale));
    m_btnOK = MakeButton(this, "btnOK", tr("OK"));
    m_btnCancel = MakeButton(this, "btnCancel", tr("Cancel"));

    // Each label ends a few pixels before its field.
    ClassicLayout layout;
    layout.fit(m_label1, 54);
    layout.fit(m_label2, 54);
    layout.fit(m_chkLimit, 100);
    layout.fit(m_lblScale, 145);
    layout.fit(m_btnOK, 60);
    layout.fit(m_btnCancel, 60);
    layout.setSize(this, 182, 157);
    layout.place(m_chkLimit, 41, 10, 100, 22);
    layout.placeLabel(m_label1, 18, 49);
    layout.place(m_edtHi, 75, 45, 88, 21);
    layout.placeLabel(m_label2, 18, 79);
    layout.place(m_edtLo, 75, 75, 88, 21);
    // Between the fields and the buttons, as wide as the fields reach.
    layout.place(m_lblScale, 18, 100, 145, 15);
    layout.place(m_btnOK, 23, 120, 60, 25);
    layout.place(m_btnCancel, 98, 120, 60, 25);

    setTabOrder(m_chkLimit, m_edtHi);
    setTabOrder(m_edtHi, m_edtLo);
    setTabOrder(m_edtLo, m_btnOK);
    setTabOrder(m_btnOK, m_btnCancel);

    connect(m_chkLimit, &LedCheckBox::toggled, this, &TfrmLimit::chkLimitChange);
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmLimit::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TfrmLimit::btnCancelClick);

    FormCreate();
}

QString TfrmLimit::formatLimit(float value)
{
    return limitLocale().toString(double(value), 'f', kLimitDecimals);
}

QString TfrmLimit::scaleText(int scale, int former)
{
    if (scale < 0 || scale >= kScaleCodes)
        return tr("Scale: none");
    const QString name = TranslatedName(TNameTable::Scale, scale);
    if (former < 0 || former >= kScaleCodes || former == scale)
        return tr("Scale: %1").arg(name);
    return tr("Scale: %1 (was %2)").arg(name, TranslatedName(TNameTable::Scale, former));
}

void TfrmLimit::FormCreate()
{
    m_chkLimit->setChecked(m_limits.On);
    chkLimitChange();
    m_edtHi->setText(formatLimit(m_limits.Upper));
    m_edtLo->setText(formatLimit(m_limits.Lower));
}

void TfrmLimit::chkLimitChange()
{
    const bool on = m_chkLimit->isChecked();
    m_edtHi->setEnabled(on);
    m_edtLo->setEnabled(on);
}

bool TfrmLimit::readField(QLineEdit *field, double &value)
{
    bool ok = false;
    value = limitLocale().toDouble(field->text().trimmed(), &ok);
    if (!ok) {
        field->setFocus();
        field->selectAll();
    }
    return ok;
}

void TfrmLimit::btnOKClick()
{
    double upper = 0.0;
    double lower = 0.0;
    if (!readField(m_edtHi, upper) || !readField(m_edtLo, lower))
        return;
    const bool on = m_chkLimit->isChecked();
    if (on && upper < lower) {
        m_host.message(this, DialogHost::Icon::Error, tr("ERROR"),
                       tr("The Upper limit can't be smaller than the lower one. Please input "
                          "again."));
        return;
    }
    m_limits = {on, float(upper), float(lower), m_scale};
    accept();
}

void TfrmLimit::btnCancelClick()
{
    reject();
}

std::optional<TLimits> RunLimitDialog(DialogHost &host, const TLimits &current, int scale,
                                      QWidget *parent)
{
    TfrmLimit dialog(host, current, scale, parent);
    if (host.exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.limits();
}

std::optional<TLimits> RunLimitDialog(DialogHost &host, const TLimits &current, QWidget *parent)
{
    return RunLimitDialog(host, current, current.Scale, parent);
}
