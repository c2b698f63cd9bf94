// SPDX-License-Identifier: GPL-3.0-or-later
#include "DataSaveDialog.h"

#include "FieldLimits.h"

#include "DialogHost.h"
#include "DialogLayout.h"
#include "StoreMessages.h"

#include <DateTime.h>
#include <MainState.h>
#include <NameTables.h>
#include <SettingsStore.h>
#include <Texts.h>

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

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

// A label's text for every code of a name table.
QStringList everyName(const QString &format, TNameTable table, int codes)
{
    QStringList texts;
    for (int code = 0; code < codes; ++code)
        texts << format.arg(TranslatedName(table, code));
    return texts;
}

void setText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}

QLineEdit *makeField(QWidget *parent, const char *objectName, const std::string &text)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(objectName));
    LimitCodePoints(field, kMaxInfoFieldLength);
    field->setText(QString::fromStdString(text));
    return field;
}

// A one-line field as stored: a line break or other control character that reached it (a
// paste) becomes a blank.
std::string oneLine(const QString &text)
{
    QString line = text;
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return line.toStdString();
}

// The note as stored: line breaks kept, other control characters (a tab) become blanks.
std::string noteText(const QString &text)
{
    QString note = text;
    note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar &c : note) {
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return note.toStdString();
}

} // namespace

namespace {

const QString kOperatorKey = QStringLiteral("Records/Operator");

} // namespace

TGroupInfo RememberedIdentification(const SettingsStore &settings)
{
    TGroupInfo info;
    const QString name = settings.text(kOperatorKey, QString(), [](const QString &value) {
        if (CodePointCount(value) > kMaxInfoFieldLength)
            return false;
        for (const QChar c : value) {
            if (c.category() == QChar::Other_Control)
                return false;
        }
        return true;
    });
    info.Operator = name.toStdString();
    return info;
}

void RememberIdentification(SettingsStore &settings, const TGroupInfo &saved)
{
    settings.set(kOperatorKey, QString::fromStdString(saved.Operator));
}

QString IdentificationText(const TGroupInfo &info)
{
    QStringList lines;
    const auto add = [&lines](const QString &format, const std::string &value) {
        if (!value.empty())
            lines << format.arg(QString::fromStdString(value));
    };
    add(TfrmDataSave::tr("Part: %1"), info.Part);
    add(TfrmDataSave::tr("Lot: %1"), info.Lot);
    add(TfrmDataSave::tr("Location: %1"), info.Location);
    add(TfrmDataSave::tr("Operator: %1"), info.Operator);
    add(TfrmDataSave::tr("Note: %1"), info.Note);
    return lines.join(QLatin1Char('\n'));
}

TfrmDataSave::TfrmDataSave(DialogHost &host, const MainState &state, MeasurementStore &store,
                           QWidget *parent, const TGroupInfo &defaults)
    : QDialog(parent)
    , m_host(host)
    , m_store(store)
{
    setObjectName(QStringLiteral("frmDataSave"));
    setWindowTitle(CaptionWithDatabase(tr("Save Data"), store));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    m_label1 = makeLabel(this, "Label1");
    setText(m_label1, tr("Current data in buffer:"));
    m_lblTime = makeLabel(this, "lblTime");
    m_lblNum = makeLabel(this, "lblNum");
    m_lblMat = makeLabel(this, "lblMat");
    m_lblHS = makeLabel(this, "lblHS");
    m_lblDir = makeLabel(this, "lblDir");
    m_lblDev = makeLabel(this, "lblDev");
    // What is saved is taken now: the conditions and count of the group on show and the
    // unconverted HL readings of its buffer record, with its record number in the
    // instrument's file.
    m_group = state.Buffer.Shown();
    m_setting = state.Buffer.ShownGroup().Setting;
    m_count = std::min<int>(state.Buffer.ShownGroup().Count, kMaxValues);
    const bool inBuffer = m_group >= 1 && m_group <= kMaxGroups;
    if (inBuffer) {
        m_values = state.Buffer.Group(std::size_t(m_group));
        m_record = state.Buffer.Info(std::size_t(m_group)).Record;
    }
    // A group that has its own identification (loaded from the database) starts with it.
    const TGroupInfo &own = inBuffer ? state.Buffer.Info(std::size_t(m_group)) : defaults;
    const TGroupInfo &start = own.Empty() ? defaults : own;

    m_lblPart = makeLabel(this, "lblPart");
    setText(m_lblPart, tr("Part:"));
    m_lblLot = makeLabel(this, "lblLot");
    setText(m_lblLot, tr("Lot:"));
    m_lblLocation = makeLabel(this, "lblLocation");
    setText(m_lblLocation, tr("Location:"));
    m_lblOperator = makeLabel(this, "lblOperator");
    setText(m_lblOperator, tr("Operator:"));
    m_lblNote = makeLabel(this, "lblNote");
    setText(m_lblNote, tr("Note:"));
    m_edtPart = makeField(this, "edtPart", start.Part);
    m_edtLot = makeField(this, "edtLot", start.Lot);
    m_edtLocation = makeField(this, "edtLocation", start.Location);
    m_edtOperator = makeField(this, "edtOperator", start.Operator);
    m_memNote = new QPlainTextEdit(this);
    m_memNote->setObjectName(QStringLiteral("memNote"));
    // Tab moves on to OK; Enter starts a new line of the note.
    m_memNote->setTabChangesFocus(true);
    m_memNote->setPlainText(QString::fromStdString(start.Note));
    CutToCodePoints(m_memNote, kMaxNoteLength);
    connect(m_memNote, &QPlainTextEdit::textChanged, this,
            [this] { CutToCodePoints(m_memNote, kMaxNoteLength); });
    m_lblPart->setBuddy(m_edtPart);
    m_lblLot->setBuddy(m_edtLot);
    m_lblLocation->setBuddy(m_edtLocation);
    m_lblOperator->setBuddy(m_edtOperator);
    m_lblNote->setBuddy(m_memNote);

    m_label2 = makeLabel(this, "Label2");
    setText(m_label2, tr("Save the data into database"));
    m_btnOK = MakeButton(this, "btnOK", tr("OK"));
    m_btnCancel = MakeButton(this, "btnCancel", tr("Cancel"));
    // Enter presses OK (or Cancel while Cancel has the focus); Esc rejects the dialog like
    // Cancel.
    m_btnOK->setDefault(true);
    // The fields from top to bottom, then the buttons; the first field has the focus.
    QWidget::setTabOrder(m_edtPart, m_edtLot);
    QWidget::setTabOrder(m_edtLot, m_edtLocation);
    QWidget::setTabOrder(m_edtLocation, m_edtOperator);
    QWidget::setTabOrder(m_edtOperator, m_memNote);
    QWidget::setTabOrder(m_memNote, m_btnOK);
    QWidget::setTabOrder(m_btnOK, m_btnCancel);
    m_edtPart->setFocus();

    connect(m_btnOK, &QPushButton::clicked, this, &TfrmDataSave::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);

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
               everyName(material, TNameTable::Material, kMatCodes)
                       + everyName(material, TNameTable::StrengthMaterial, kMatCodes),
               146);
    layout.fit(m_lblDir, everyName(tr("Impact Dir: %1"), TNameTable::Direction, kDirCodes), 146);
    layout.fit(m_lblNum, {tr("Average: %1").arg(kMaxValues)}, 117);
    layout.fit(m_lblHS, everyName(tr("Hardness system: %1"), TNameTable::Scale, kScaleCodes), 117);
    layout.fit(m_lblDev, everyName(tr("Probe Type: %1"), TNameTable::Probe, kDevCodes), 117);
    // The identification fields below the conditions, each label in the column left of its
    // field.
    for (QLabel *label : {m_lblPart, m_lblLot, m_lblLocation, m_lblOperator, m_lblNote})
        layout.fit(label, 62);
    layout.fit(m_btnOK, 70);
    layout.fit(m_btnCancel, 70);
    layout.setSize(this, 307, 350);
    layout.placeLabel(m_label1, 15, 15);
    layout.placeLabel(m_lblTime, 30, 40);
    layout.placeLabel(m_lblNum, 180, 40);
    layout.placeLabel(m_lblMat, 30, 65);
    layout.placeLabel(m_lblHS, 180, 65);
    layout.placeLabel(m_lblDir, 30, 90);
    layout.placeLabel(m_lblDev, 180, 90);
    constexpr int kFieldLeft = 80;
    constexpr int kFieldWidth = 212;
    int top = 116;
    for (const auto &[label, field] : {std::pair<QLabel *, QWidget *> {m_lblPart, m_edtPart},
                                       {m_lblLot, m_edtLot},
                                       {m_lblLocation, m_edtLocation},
                                       {m_lblOperator, m_edtOperator}}) {
        layout.placeLabel(label, 15, top + 4);
        layout.place(field, kFieldLeft, top, kFieldWidth, 21);
        top += 25;
    }
    layout.placeLabel(m_lblNote, 15, top + 4);
    layout.place(m_memNote, kFieldLeft, top, kFieldWidth, 64);
    layout.placeLabel(m_label2, 15, 290);
    layout.place(m_btnOK, 61, 314, 70, 25);
    layout.place(m_btnCancel, 176, 314, 70, 25);
}

TGroupInfo TfrmDataSave::identification() const
{
    TGroupInfo info;
    info.Part = oneLine(m_edtPart->text());
    info.Lot = oneLine(m_edtLot->text());
    info.Location = oneLine(m_edtLocation->text());
    info.Operator = oneLine(m_edtOperator->text());
    info.Note = noteText(m_memNote->toPlainText());
    info.Record = m_record;
    return info;
}

void TfrmDataSave::FormCreate()
{
    const TTestSetting &s = m_setting;
    setText(m_lblDir, tr("Impact Dir: %1").arg(TranslatedName(TNameTable::Direction, s.Dir)));
    setText(m_lblMat, tr("Material: %1").arg(TranslatedMaterial(s.Mode, s.Mat)));
    setText(m_lblDev, tr("Probe Type: %1").arg(name(DevName(s.Dev))));
    setText(m_lblHS, tr("Hardness system: %1").arg(name(HSName(s.HS))));
    setText(m_lblNum, tr("Average: %1").arg(s.Num));
    const TCalendarDate d = DaysToDate(s.Time);
    setText(m_lblTime,
            tr("Date: %1")
                    .arg(QLocale().toString(QDate(d.Year, d.Month, d.Day), QLocale::ShortFormat)));
}

void TfrmDataSave::btnOKClick()
{
    if (!OpenStoreFor(m_store, MeasurementStore::IntegrityCheck::OnOpen, m_host, this,
                      tr("Save Data")))
        return;

    const TGroupInfo info = identification();
    SaveReceipt receipt;
    auto result = m_store.saveGroup(m_setting, m_values, m_count, info, DuplicateCheck::SameGroup,
                                    &receipt);
    if (result == MeasurementStore::SaveResult::Duplicate) {
        // The same group is stored already (the instrument keeps its file after a
        // download): stored again only when the operator says so.
        const auto answer
                = m_host.message(this, DialogHost::Icon::Question, tr("Save again?"),
                                 tr("This group is already stored as group %1.").arg(receipt.GID));
        if (answer != DialogHost::Answer::Yes) {
            reject();
            return;
        }
        result = m_store.saveGroup(m_setting, m_values, m_count, info, DuplicateCheck::None,
                                   &receipt);
    }
    switch (result) {
    case MeasurementStore::SaveResult::Saved:
        m_savedGid = receipt.GID;
        m_savedInfo = info;
        m_savedInfo.SavedAt = receipt.SavedAt.toStdString();
        done(QDialog::Accepted);
        break;
    case MeasurementStore::SaveResult::RowNotWritten:
        done(kSaveAborted);
        break;
    case MeasurementStore::SaveResult::Duplicate:
    case MeasurementStore::SaveResult::Failed:
        // Nothing of the group stayed in the file; the dialog stays open so OK may be
        // pressed again. A server that did not answer in time is tried again when the
        // operator says so.
        if (TellStoreFailure(m_store, m_host, this))
            btnOKClick();
        break;
    }
}

bool RunSaveCommand(DialogHost &host, MainState &state, MeasurementStore &store, QWidget *parent,
                    TGroupInfo *defaults)
{
    // Nothing to save is told, as a group already stored is: SAVE stays enabled on an empty
    // window, and a button that does nothing leaves the operator guessing.
    if (state.Buffer.ShownGroup().Count == 0 || state.Buffer.Shown() < 1
        || state.Buffer.Shown() > state.Buffer.Count()) {
        host.message(parent, DialogHost::Icon::Information, TfrmDataSave::tr("Save Data"),
                     TfrmDataSave::tr("No group with readings is on show: there is nothing to "
                                      "save."));
        return false;
    }
    if (state.Buffer.Group(state.Buffer.Shown()).State == 2) {
        host.message(parent, DialogHost::Icon::Information, TfrmDataSave::tr("Save Data"),
                     TfrmDataSave::tr("This data group already exists in database"));
        return false;
    }

    TfrmDataSave dialog(host, state, store, parent, defaults ? *defaults : TGroupInfo {});
    const int result = host.exec(dialog);
    if (result == kSaveAborted) {
        host.message(parent, DialogHost::Icon::Error, TfrmDataSave::tr("ERROR"),
                     TfrmDataSave::tr("Errors occurred in data saving. Please try again."));
        return false;
    }
    if (result != QDialog::Accepted)
        return false;
    host.message(parent, DialogHost::Icon::Information, TfrmDataSave::tr("Save Data"),
                 TfrmDataSave::tr("Data saving succeeded"));
    // The group that was saved, even if a live group has been put on show meanwhile.
    const int group = dialog.group();
    state.Buffer.MarkSaved(uint16_t(group), dialog.savedInfo());
    if (defaults) {
        *defaults = dialog.savedInfo();
        defaults->SavedAt.clear();
        defaults->Record = 0;
        // A note describes the one group it was written for; the next starts without one.
        defaults->Note.clear();
    }
    return true;
}
