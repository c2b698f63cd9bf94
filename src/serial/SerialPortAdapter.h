// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <LinkInterfaces.h>

#include <QByteArray>
#include <QObject>

#include <chrono>
#include <deque>
#include <memory>

class QSerialPort;
class QTimer;
class FrameSplitter;

// The link's serial line and reply timer, on QSerialPort and a single-shot QTimer: cuts the
// frames out of the received bytes and reports them, the reply timeout and the loss of the
// port as signals, which the application connects to the link controller (connectLink).
class SerialPortAdapter : public QObject, public Port, public ReplyTimer
{
    Q_OBJECT

public:
    // 91 ticks of 55 ms: the instrument's reply timeout.
    static constexpr std::chrono::milliseconds kReplyInterval {91 * 55};
    // The output buffer the link writes into, as on the instrument's original line.
    static constexpr std::size_t kOutputBufferSize = 4096;

    explicit SerialPortAdapter(QObject *parent = nullptr);
    ~SerialPortAdapter() override;

    // Port
    PortOpenResult Open(const std::string &name) override;
    void Close() override;
    std::size_t OutputFree() const override;
    void Write(std::string_view bytes) override;
    void Drain(int timeoutMs) override;

    // ReplyTimer
    void Arm() override;
    void Disarm() override;

    bool isOpen() const;
    bool isArmed() const;
    QString portName() const;

    // Shortens the reply timeout. End-to-end tests only: the instrument's timeout is
    // kReplyInterval.
    void setReplyInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds replyInterval() const;

signals:
    // The text of one frame, without the leading ":" and the closing CR LF.
    void frameReceived(const QByteArray &text);
    void replyTimedOut();
    // The port went away while open (device unplugged, peer closed); it is closed already.
    void portLost();
    // The port reported an error, in the system's words: for the link log. What it means for
    // the link comes as portLost.
    void portErrorOccurred(const QString &text);
    // Bytes came in, bytes went out: for the two status lights.
    void rxActivity();
    void txActivity();

private:
    void readReceived();
    void deliverFrames();
    void handleError(int error);
    void dropPort();

    QSerialPort *m_port;
    QTimer *m_replyTimer;
    std::unique_ptr<FrameSplitter> m_splitter;
    // Frames cut but not yet handed over; a handler that opens a modal notice must not see
    // the next frame before it returns.
    std::deque<QByteArray> m_pending;
    bool m_delivering = false;
};
