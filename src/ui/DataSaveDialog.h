#pragma once

#include <MeasurementStore.h>
#include <Records.h>

#include <QDialog>
#include <QString>

class DialogHost;
class QLabel;
class QPushButton;
struct MainState;

// The result the save dialog ends with when a statement of the save wrote no row.
inline constexpr int kSaveAborted = 3;

// The save dialog: shows the test conditions of the group on show and writes the group into
// the measurement database, as one transaction. What it saves is fixed when it is created:
// the group number, CurData's conditions and count and the buffer's HL readings, so a live
// group arriving while it is open changes nothing of it.
class TfrmDataSave : public QDialog
{
    Q_OBJECT

public:
    // Builds the dialog for group state.CurGroup and fills its labels (FormCreate). OK saves
    // into `store`.
    TfrmDataSave(DialogHost &host, const MainState &state, MeasurementStore &store,
                 QWidget *parent = nullptr);

    // The group number the dialog saves, and the GID it got after a successful save.
    int group() const { return m_group; }
    int savedGid() const { return m_savedGid; }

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
    int m_savedGid = 0;

    QLabel *m_label1 = nullptr;
    QLabel *m_lblTime = nullptr;
    QLabel *m_lblNum = nullptr;
    QLabel *m_lblMat = nullptr;
    QLabel *m_lblHS = nullptr;
    QLabel *m_lblDir = nullptr;
    QLabel *m_lblDev = nullptr;
    QLabel *m_label2 = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

// The save command (btnSaveClick): nothing when no readings are on show; "This data group
// already exists in database" for a group already held in the database; otherwise the save
// dialog through host, then "Errors occurred in data saving. Please try again." after Abort,
// or "Data saving succeeded" after OK, once closed marking the group State 2.
void RunSaveCommand(DialogHost &host, MainState &state, MeasurementStore &store, QWidget *parent);
