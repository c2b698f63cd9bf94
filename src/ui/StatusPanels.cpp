// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusPanels.h"

#include "LedWidget.h"

#include <NameTables.h>
#include <Texts.h>

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

namespace {

// Fixed height of the status bar in pixels; the lights frame is four pixels shorter to fit inside
// it.
constexpr int kStatusBarHeight = 21;
// How long a light stays lit after a flash, in milliseconds.
constexpr int kLightFlashMs = 60;

// Each timer is parented to the object given, so it is deleted along with it.
QTimer *singleShotTimer(QObject *parent, int ms)
{
    auto *timer = new QTimer(parent);
    timer->setSingleShot(true);
    timer->setInterval(ms);
    return timer;
}

} // namespace

StatusPanels::StatusPanels(QMainWindow &window)
{
    auto *bar = new QStatusBar(&window);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(kStatusBarHeight);
    window.setStatusBar(bar);
    // Widths in pixels of panel 0, the connection, and panel 1, the activity line.
    const int widths[] = {150, 500};
    for (int i = 0; i < 2; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFixedWidth(widths[i]);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(panel);
        m_panels[std::size_t(i)] = panel;
    }
    auto *lights = new QFrame(bar);
    lights->setObjectName(QStringLiteral("StatusPanel2"));
    // A frame 20 pixels wide holds the two LEDs, each 6 wide, at x 3 and 11.
    lights->setFixedSize(20, kStatusBarHeight - 4);
    lights->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Receive on the left, transmit on the right.
    m_rxLight = new LedWidget(lights);
    m_rxLight->setObjectName(QStringLiteral("ApdStatusLight1"));
    m_rxLight->setGeometry(3, 5, 6, 7);
    m_rxLight->setColours(QColor(0, 255, 0), QColor(0, 64, 0));
    m_txLight = new LedWidget(lights);
    m_txLight->setObjectName(QStringLiteral("ApdStatusLight2"));
    m_txLight->setGeometry(11, 5, 6, 7);
    m_txLight->setColours(QColor(255, 0, 0), QColor(64, 0, 0));
    bar->addWidget(lights);

    // Each flash restarts its timer, so steady traffic keeps a light lit until 60 ms after the
    // last flash.
    m_rxTimer = singleShotTimer(bar, kLightFlashMs);
    QObject::connect(m_rxTimer, &QTimer::timeout, bar, [this] { m_rxLight->setActive(false); });
    m_txTimer = singleShotTimer(bar, kLightFlashMs);
    QObject::connect(m_txTimer, &QTimer::timeout, bar, [this] { m_txLight->setActive(false); });
    // A confirmation stays for kConfirmationMs, then is cleared and the activity panel redrawn
    // without it.
    m_confirmTimer = singleShotTimer(bar, kConfirmationMs);
    QObject::connect(m_confirmTimer, &QTimer::timeout, bar, [this] {
        m_confirmation.clear();
        showActivity();
    });
}

void StatusPanels::setConnection(const QString &text)
{
    // Panel 0 shows the connection, elided to fit, with no tooltip hint.
    setPanel(0, text);
}

void StatusPanels::setActivity(const Activity &activity)
{
    m_activity = activity;
    showActivity();
}

// A new confirmation restarts the timer, so it replaces any earlier one and gets the full time.
void StatusPanels::confirm(const QString &text)
{
    m_confirmation = text;
    m_confirmTimer->start();
    showActivity();
}

// Clears without redrawing: the old text stays on show until the next showActivity.
void StatusPanels::clearConfirmation()
{
    m_confirmation.clear();
}

QString StatusPanels::text(int panel) const
{
    // Only panels 0 and 1 hold text; the lights frame has none. The text returned is the full one,
    // not the elided one shown.
    if (panel < 0 || panel > 1)
        return {};
    return m_texts[std::size_t(panel)];
}

void StatusPanels::flashReceive()
{
    m_rxLight->setActive(true);
    m_rxTimer->start();
}

void StatusPanels::flashTransmit()
{
    m_txLight->setActive(true);
    m_txTimer->start();
}

QString StatusPanels::InstrumentSettingText(const TTestSetting &s)
{
    // The names the condition labels use: scale and probe codes as they are.
    const QString scale = FromUtf8(HSName(s.HS));
    const QString probe = FromUtf8(DevName(s.Dev));
    const QString direction = TranslatedName(TNameTable::Direction, s.Dir);
    // One impact takes the singular wording; Num 5 gives "…, 5 impacts".
    if (s.Num == 1)
        return tr("Instrument set to: %1, %2, %3, 1 impact").arg(scale, probe, direction);
    return tr("Instrument set to: %1, %2, %3, %4 impacts")
            .arg(scale, probe, direction, QString::number(s.Num));
}

void StatusPanels::showActivity()
{
    const Activity &a = m_activity;
    // A running task outranks a confirmation. With neither, confirmation "Saved", state "Online"
    // and note "low battery", the line reads "Saved   Online   (low battery)"; when the line
    // starts empty, the first item is led by two spaces.
    QString text = a.Running.isEmpty() ? m_confirmation : a.Running;
    for (const QString &state : a.States)
        text = text.isEmpty() ? QStringLiteral("  ") + state : tr("%1   %2").arg(text, state);
    if (!a.Note.isEmpty())
        text = text.isEmpty() ? QStringLiteral("  ") + a.Note : tr("%1   (%2)").arg(text, a.Note);
    QStringList hint;
    // The tooltip hint is the note and the hint, one per line, empty ones left out.
    for (const QString &line : {a.Note, a.Hint})
        if (!line.isEmpty())
            hint << line;
    setPanel(1, text, hint.join(QLatin1Char('\n')));
}

void StatusPanels::setPanel(int panel, const QString &text, const QString &hint)
{
    QLabel *label = m_panels[std::size_t(panel)];
    m_texts[std::size_t(panel)] = text;
    // A framed label without an indent of its own indents by half an "x".
    const int indent = label->indent() >= 0 ? label->indent()
                       : label->frameWidth() > 0
                               ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                               : 0;
    const int room = label->contentsRect().width() - 2 * label->margin() - indent;
    // Text wider than room is cut at the right with an ellipsis.
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, room);
    label->setText(shown);
    // When the text was cut, the tooltip shows it in full (trimmed) in place of the hint;
    // otherwise the hint is the tooltip.
    label->setToolTip(shown == text ? hint : text.trimmed());
}
