// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <MeasurementStore.h>
#include <Records.h>

#include <QDialog>
#include <QString>

class DialogHost;
class SettingsStore;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct MainState;

// The result the save dialog ends with when a statement of the save wrote no row.
inline constexpr int kSaveAborted = 3;

// The save dialog: shows the test conditions of the group on show, takes the identification
// a lab records with it (Part, Lot, Location, Operator, Note) and writes the group into the
// measurement database, as one transaction. What it saves is fixed when it is created: the
// group number, the conditions and count of the group on show, its HL readings and the group's
// record number in the instrument's file, so a live group arriving while it is open changes nothing
// of it. A group stored already (the same conditions, date and readings) is named, and stored
// again only when the operator says so.
class TfrmDataSave : public QDialog
{
    Q_OBJECT

public:
    // Builds the dialog for group state.Buffer.Shown() and fills its labels (FormCreate). The
    // identification fields start with the group's own identification where it has one, else
    // with `defaults` (the last save's). OK saves into `store`.
    TfrmDataSave(DialogHost &host, const MainState &state, MeasurementStore &store,
                 QWidget *parent = nullptr, const TGroupInfo &defaults = {});

    // The group number the dialog saves, and the GID it got after a successful save.
    int group() const { return m_group; }
    int savedGid() const { return m_savedGid; }
    // The identification as the fields hold it now, with the group's record number.
    TGroupInfo identification() const;
    // What was stored beside the group by a successful save, with the time it was saved at.
    const TGroupInfo &savedInfo() const { return m_savedInfo; }

private:
    void FormCreate();
    // Sizes and places the controls by the widest texts they may show.
    void layOut();
    // Saves the group: ends with OK when it is in the file, with kSaveAborted when a statement
    // wrote no row; on a database error it shows the error and stays open.
    void btnOKClick();

    DialogHost &m_host;
    MeasurementStore &m_store;
    int m_group = 0;
    TTestSetting m_setting;
    int m_count = 0;
    TDataGroup m_values;
    uint16_t m_record = 0; // record number in the instrument's file, 0 for none
    int m_savedGid = 0;
    TGroupInfo m_savedInfo;

    QLabel *m_label1 = nullptr;
    QLabel *m_lblTime = nullptr;
    QLabel *m_lblNum = nullptr;
    QLabel *m_lblMat = nullptr;
    QLabel *m_lblHS = nullptr;
    QLabel *m_lblDir = nullptr;
    QLabel *m_lblDev = nullptr;
    QLabel *m_lblPart = nullptr;
    QLabel *m_lblLot = nullptr;
    QLabel *m_lblLocation = nullptr;
    QLabel *m_lblOperator = nullptr;
    QLabel *m_lblNote = nullptr;
    QLineEdit *m_edtPart = nullptr;
    QLineEdit *m_edtLot = nullptr;
    QLineEdit *m_edtLocation = nullptr;
    QLineEdit *m_edtOperator = nullptr;
    QPlainTextEdit *m_memNote = nullptr;
    QLabel *m_label2 = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

// The save command (btnSaveClick): "No group with readings is on show: there is nothing to
// save." when no readings are on show; "This data group already exists in database" for a
// group already held in the database; otherwise the save dialog through host, then "Errors
// occurred in data saving. Please try again." after Abort, or "Data saving succeeded" after
// OK, once closed marking the group saved in the buffer with what was stored beside it. `defaults`
// (may be null) holds the identification the dialog starts with and takes that of a successful save
// but its Note, so that the next save of the run starts with the same Part, Lot, Location and
// Operator and an empty Note. True when the group was saved.
bool RunSaveCommand(DialogHost &host, MainState &state, MeasurementStore &store, QWidget *parent,
                    TGroupInfo *defaults = nullptr);

// The identification of a group as lines for the operator ("Part: 4711-B", "Lot: H2231", ...,
// the note after "Note:"), the filled-in fields only; empty when none is.
QString IdentificationText(const TGroupInfo &info);

// The identification the first save of a run starts with: the Operator kept in the settings
// (empty when what is kept there no longer fits a field).
TGroupInfo RememberedIdentification(const SettingsStore &settings);
// Keeps the Operator of a save for the next run.
void RememberIdentification(SettingsStore &settings, const TGroupInfo &saved);
