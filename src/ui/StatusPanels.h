// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Records.h>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <array>

class LedWidget;
class QLabel;
class QMainWindow;
class QTimer;

// The main window's status bar: panel 0 tells the connection, panel 1 what the link is busy
// with and what the window says beside the group on show, panel 2 holds the two lights of the
// serial line. The panels keep their widths: a longer text ends in an ellipsis, and its hint
// shows it whole. Its texts are the window's.
class StatusPanels
{
    Q_DECLARE_TR_FUNCTIONS(TfrmMain)

public:
    // What panel 1 tells, in this order: what runs (or, while nothing runs, what a command
    // confirmed), the states of the link beside the group on show, and the note about the
    // group in brackets; the hint adds its own lines under the note.
    struct Activity
    {
        QString Running;
        QStringList States;
        QString Note;
        QString Hint;
    };

    // How long a confirmation stays in panel 1.
    static constexpr int kConfirmationMs = 10000;

    // Builds the status bar of window.
    explicit StatusPanels(QMainWindow &window);

    // Panel 0: the connection.
    void setConnection(const QString &text);
    // Panel 1 from its parts.
    void setActivity(const Activity &activity);
    // A confirmation where the operator would otherwise wonder whether a command did its work:
    // told in panel 1 while nothing runs, for kConfirmationMs or until the next is cleared.
    void confirm(const QString &text);
    void clearConfirmation();
    // The text of panel 0 or 1, whole even where the panel shows it shortened.
    QString text(int panel) const;
    // The instrument's test conditions as read, beside the group on show: "Instrument set to:
    // HRC, D, Down, 3 impacts".
    static QString InstrumentSettingText(const TTestSetting &setting);

    // The serial line's activity: each light flashes briefly.
    void flashReceive();
    void flashTransmit();

private:
    void showActivity();
    void setPanel(int panel, const QString &text, const QString &hint = QString());

    std::array<QLabel *, 2> m_panels {};
    std::array<QString, 2> m_texts {}; // what the panels say, whole
    LedWidget *m_rxLight = nullptr;
    LedWidget *m_txLight = nullptr;
    QTimer *m_rxTimer = nullptr;
    QTimer *m_txTimer = nullptr;
    QTimer *m_confirmTimer = nullptr;
    Activity m_activity;
    QString m_confirmation; // until m_confirmTimer runs out
};
