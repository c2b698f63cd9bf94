#pragma once

#include <DialogHost.h>

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

// Answers message boxes and modal dialogs in tests. Each message is recorded; question boxes
// take the next queued answer, or their default answer when none is queued (as Enter would).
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

    Answer message(QWidget *, Icon icon, const QString &caption, const QString &text,
                   Answer defaultAnswer = Answer::No) override
    {
        messages.append({icon, caption, text, defaultAnswer});
        if (whileOpen)
            whileOpen(messages.last());
        if (icon != Icon::Question)
            return Answer::Ok;
        return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
    }

    int exec(QDialog &dialog) override { return onExec ? onExec(dialog) : int(QDialog::Rejected); }
};
