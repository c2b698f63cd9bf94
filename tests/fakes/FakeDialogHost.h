// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <DialogHost.h>

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

// Answers message boxes and modal dialogs in tests. Each message is recorded; question boxes
// take the next queued answer. A question no answer was queued for fails the test (a test
// states every answer it relies on), then takes its default answer as Enter would; a program
// that is no test (a helper a test starts) sets answerUnscripted to take the default silently.
// Modal dialogs are handed to onExec, which sets their controls and returns the result the
// dialog would have ended with.
class FakeDialogHost : public DialogHost
{
public:
    struct Shown
    {
        Icon icon;
        QString caption;
        QString text;
        Answer defaultAnswer = Answer::No; // what Enter gives a question
    };

    QList<Shown> messages;
    QList<Answer> answers;
    std::function<int(QDialog &)> onExec;
    // Called while a message is "open", e.g. to feed a frame as a modal loop would.
    std::function<void(const Shown &)> whileOpen;
    bool answerUnscripted = false;

    Answer message(QWidget *, Icon icon, const QString &caption, const QString &text,
                   Answer defaultAnswer = Answer::No) override
    {
        messages.append({icon, caption, text, defaultAnswer});
        if (whileOpen)
            whileOpen(messages.last());
        if (icon != Icon::Question)
            return Answer::Ok;
        if (!answers.isEmpty())
            return answers.takeFirst();
        if (!answerUnscripted)
            QTest::qFail(qPrintable(QStringLiteral("a question no answer was queued for: %1 - %2")
                                            .arg(caption, text)),
                         __FILE__, __LINE__);
        return defaultAnswer;
    }

    int exec(QDialog &dialog) override { return onExec ? onExec(dialog) : int(QDialog::Rejected); }

    // The files shown in the desktop's programs, in order; each is shown.
    QStringList opened;
    bool openFile(QWidget *, const QString &path) override
    {
        opened << path;
        return true;
    }
};
