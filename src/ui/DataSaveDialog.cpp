#include "DataSaveDialog.h"

#include "DialogHost.h"
#include "DialogLayout.h"
#include "StoreMessages.h"

#include <DateTime.h>
#include <MainState.h>
#include <NameTables.h>

#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <algorithm>

namespace {

QString name(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QLabel *makeLabel(QWidget *parent, const char *objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    return label;
}

QPushButton *makeButton(QWidget *parent, const char *objectName, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    return button;
}

// A label's text for every code of a name table.
QStringList everyName(const QString &format, std::string_view (*table)(int), int codes)
{
    QStringList texts;
    for (int code = 0; code < codes; ++code)
        texts << format.arg(name(table(code)));
    return texts;
}

void setText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}

} // namespace

TfrmDataSave::TfrmDataSave(DialogHost &host, const MainState &state, MeasurementStore &store,
                           QWidget *parent)
    : QDialog(parent)
    , m_host(host)
    , m_store(store)
{
    setObjectName(QStringLiteral("frmDataSave"));
    setWindowTitle(tr("Save Data"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    m_label1 = makeLabel(this, "Label1");
    setText(m_label1, tr("Current data in buffer:"));
    m_lblTime = makeLabel(this, "lblTime");
    m_lblNum = makeLabel(this, "lblNum");
    m_lblMat = makeLabel(this, "lblMat");
    m_lblHS = makeLabel(this, "lblHS");
    m_lblDir = makeLabel(this, "lblDir");
    m_lblDev = makeLabel(this, "lblDev");
    m_label2 = makeLabel(this, "Label2");
    setText(m_label2, tr("Save the data into database"));
    m_btnOK = makeButton(this, "btnOK", tr("OK"));
    m_btnCancel = makeButton(this, "btnCancel", tr("Cancel"));
    // Enter presses OK (or Cancel while Cancel has the focus); Esc rejects the dialog like
    // Cancel.
    m_btnOK->setDefault(true);

    connect(m_btnOK, &QPushButton::clicked, this, &TfrmDataSave::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // What is saved is taken now: the conditions and count of the group on show and the
    // unconverted HL readings of its buffer record.
    m_group = state.CurGroup;
    m_setting = state.CurData.Setting;
    m_count = std::min<int>(state.CurData.Count, kMaxValues);
    if (m_group >= 1 && m_group <= kMaxGroups)
        m_values = state.GroupBuffer[std::size_t(m_group)];
    FormCreate();
    layOut();
}

void TfrmDataSave::layOut()
{
    // The left column ends a few pixels before the right one, which ends a little before the
    // dialog's edge. The labels that name the group get the room of their widest name, so that
    // the dialog has one size whatever group it saves.
    ClassicLayout layout;
    layout.fit(m_label1, 277);
    layout.fit(m_label2, 277);
    layout.fit(m_lblTime, 146);
    const QString material = tr("Material: %1");
    layout.fit(m_lblMat,
               everyName(material, MatName, kMatCodes)
                       + everyName(material, StrengthMatName, kMatCodes),
               146);
    layout.fit(m_lblDir, everyName(tr("Impact Dir: %1"), DirName, kDirCodes), 146);
    layout.fit(m_lblNum, {tr("Average: %1").arg(kMaxValues)}, 117);
    layout.fit(m_lblHS, everyName(tr("Hardness system: %1"), HSName, kScaleCodes), 117);
    layout.fit(m_lblDev, everyName(tr("Probe Type: %1"), DevName, kDevCodes), 117);
    layout.fit(m_btnOK, 70);
    layout.fit(m_btnCancel, 70);
    layout.setSize(this, 307, 188);
    layout.placeLabel(m_label1, 15, 15);
    layout.placeLabel(m_lblTime, 30, 40);
    layout.placeLabel(m_lblNum, 180, 40);
    layout.placeLabel(m_lblMat, 30, 65);
    layout.placeLabel(m_lblHS, 180, 65);
    layout.placeLabel(m_lblDir, 30, 90);
    layout.placeLabel(m_lblDev, 180, 90);
    layout.placeLabel(m_label2, 15, 120);
    layout.place(m_btnOK, 61, 150, 70, 25);
    layout.place(m_btnCancel, 176, 150, 70, 25);
}

void TfrmDataSave::FormCreate()
{
    const TTestSetting &s = m_setting;
    setText(m_lblDir, tr("Impact Dir: %1").arg(name(DirName(s.Dir))));
    setText(m_lblMat, tr("Material: %1").arg(name(MaterialName(s.Mode, s.Mat))));
    setText(m_lblDev, tr("Probe Type: %1").arg(name(DevName(s.Dev))));
    setText(m_lblHS, tr("Hardness system: %1").arg(name(HSName(s.HS))));
    setText(m_lblNum, tr("Average: %1").arg(s.Num));
    const TCalendarDate d = DaysToDate(s.Time);
    setText(m_lblTime, tr("Date: %1")
                               .arg(QLocale::system().toString(QDate(d.Year, d.Month, d.Day),
                                                               QLocale::ShortFormat)));
}

void TfrmDataSave::btnOKClick()
{
    if (!OpenStoreFor(m_store, MeasurementStore::IntegrityCheck::OnOpen, m_host, this,
                      tr("Save Data")))
        return;

    switch (m_store.saveGroup(m_setting, m_values, m_count, &m_savedGid)) {
    case MeasurementStore::SaveResult::Saved:
        done(QDialog::Accepted);
        break;
    case MeasurementStore::SaveResult::RowNotWritten:
        done(kSaveAborted);
        break;
    case MeasurementStore::SaveResult::Failed:
        // Nothing of the group stayed in the file; the dialog stays open so OK may be
        // pressed again.
        m_host.message(this, DialogHost::Icon::Error, tr("ERROR"), m_store.errorText());
        break;
    }
}

void RunSaveCommand(DialogHost &host, MainState &state, MeasurementStore &store, QWidget *parent)
{
    if (state.CurData.Count == 0)
        return;
    if (state.CurGroup < 1 || state.CurGroup > state.GroupCount)
        return;
    if (state.GroupBuffer[state.CurGroup].State == 2) {
        host.message(parent, DialogHost::Icon::Information, TfrmDataSave::tr("Save Data"),
                     TfrmDataSave::tr("This data group already exists in database"));
        return;
    }

    TfrmDataSave dialog(host, state, store, parent);
    const int result = host.exec(dialog);
    if (result == kSaveAborted) {
        host.message(parent, DialogHost::Icon::Error, TfrmDataSave::tr("ERROR"),
                     TfrmDataSave::tr("Errors occurred in data saving. Please try again."));
    } else if (result == QDialog::Accepted) {
        host.message(parent, DialogHost::Icon::Information, TfrmDataSave::tr("Save Data"),
                     TfrmDataSave::tr("Data saving succeeded"));
        // The group that was saved, even if a live group has been put on show meanwhile.
        const int group = dialog.group();
        if (group >= 1 && group <= state.GroupCount)
            state.GroupBuffer[std::size_t(group)].State = 2;
    }
}
