// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialPortAdapter.h"

#include <FrameSplitter.h>

#include <QDeadlineTimer>
#include <QMetaEnum>
#include <QSerialPort>
#include <QThread>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#endif

SerialPortAdapter::SerialPortAdapter(QObject *parent)
    : QObject(parent)
    , m_port(new QSerialPort(this))
    , m_replyTimer(new QTimer(this))
    , m_splitter(std::make_unique<FrameSplitter>())
{
    // A coarse timer may fire a 5 s timeout a fifth of a second early.
    m_replyTimer->setTimerType(Qt::PreciseTimer);
    m_replyTimer->setSingleShot(true);
    m_replyTimer->setInterval(kReplyInterval);
    connect(m_replyTimer, &QTimer::timeout, this, &SerialPortAdapter::replyTimedOut);

    connect(m_port, &QSerialPort::readyRead, this, &SerialPortAdapter::readReceived);
    connect(m_port, &QSerialPort::bytesWritten, this, &SerialPortAdapter::txActivity);
    connect(m_port, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError error) { handleError(error); });
}

SerialPortAdapter::~SerialPortAdapter()
{
    // Close without signals: nobody listens any more.
    m_port->disconnect(this);
    if (m_port->isOpen())
        m_port->close();
}

PortOpenResult SerialPortAdapter::Open(const std::string &name)
{
    if (m_port->isOpen())
        Close();
    m_splitter->Reset();
    m_pending.clear();

    m_port->setPortName(QString::fromStdString(name));
    m_port->setBaudRate(QSerialPort::Baud9600);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);

    if (!m_port->open(QIODevice::ReadWrite)) {
        PortOpenResult result;
        switch (m_port->error()) {
        case QSerialPort::PermissionError:
            result.Error = PortOpenError::PermissionDenied;
            break;
        case QSerialPort::DeviceNotFoundError:
            result.Error = PortOpenError::NotFound;
            break;
        default:
            result.Error = PortOpenError::Other;
            break;
        }
        result.Reason = m_port->errorString().toStdString();
        m_port->clearError();
        return result;
    }
    // The instrument's line runs with DTR and RTS on. A pseudo-terminal has neither line;
    // failing to set them there is of no consequence.
    m_port->setDataTerminalReady(true);
    m_port->setRequestToSend(true);
    m_port->clearError();
    return {};
}

void SerialPortAdapter::Close()
{
    m_pending.clear();
    m_splitter->Reset();
    if (!m_port->isOpen())
        return;
    // Unread input goes, so that the next connection does not start with stale replies. Output
    // stays: a request written just before (the disconnect on exit) still leaves the port, which
    // the system's driver sends out after the close. Whatever the port still holds itself is
    // handed to the driver first.
    m_port->clear(QSerialPort::Input);
    m_port->flush();
    m_port->close();
}

std::size_t SerialPortAdapter::OutputFree() const
{
    if (!m_port->isOpen())
        return 0;
    const qint64 queued = m_port->bytesToWrite();
    if (queued >= qint64(kOutputBufferSize))
        return 0;
    return kOutputBufferSize - std::size_t(queued);
}

void SerialPortAdapter::Write(std::string_view bytes)
{
    if (!m_port->isOpen() || bytes.empty())
        return;
    m_port->write(bytes.data(), qint64(bytes.size()));
}

void SerialPortAdapter::Drain(int timeoutMs)
{
    if (timeoutMs <= 0)
        return;
    QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    // First out of the port's own buffer into the system's driver ...
    while (m_port->isOpen() && m_port->bytesToWrite() > 0 && !deadline.hasExpired()) {
        if (!m_port->waitForBytesWritten(int(deadline.remainingTime())))
            break;
    }
#ifdef Q_OS_UNIX
    // ... then out of the driver onto the line (what tcdrain waits for, but with a limit): at
    // 9600 baud a request of 20 characters takes some 20 ms.
    const int fd = int(m_port->handle());
    while (m_port->isOpen() && fd >= 0 && !deadline.hasExpired()) {
        int unsent = 0;
        if (ioctl(fd, TIOCOUTQ, &unsent) != 0 || unsent <= 0)
            break;
        QThread::msleep(1);
    }
#endif
}

void SerialPortAdapter::Arm()
{
    m_replyTimer->start();
}

void SerialPortAdapter::Disarm()
{
    m_replyTimer->stop();
}

bool SerialPortAdapter::isOpen() const
{
    return m_port->isOpen();
}

bool SerialPortAdapter::isArmed() const
{
    return m_replyTimer->isActive();
}

QString SerialPortAdapter::portName() const
{
    return m_port->portName();
}

void SerialPortAdapter::setReplyInterval(std::chrono::milliseconds interval)
{
    m_replyTimer->setInterval(interval);
}

std::chrono::milliseconds SerialPortAdapter::replyInterval() const
{
    return m_replyTimer->intervalAsDuration();
}

void SerialPortAdapter::readReceived()
{
    // A handler that opens a modal notice runs its own event loop, in which the port goes on
    // reading from the line but does not signal readyRead again until this call has returned:
    // what came meanwhile is read here once the handler is done, not left waiting for the next
    // byte from the instrument.
    while (m_port->isOpen() && m_port->bytesAvailable() > 0) {
        const QByteArray bytes = m_port->readAll();
        emit rxActivity();
        m_splitter->Feed(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                         [this](std::string_view text) {
                             m_pending.emplace_back(text.data(), qsizetype(text.size()));
                         });
        deliverFrames();
    }
}

void SerialPortAdapter::deliverFrames()
{
    // A handler may run a modal loop in which more bytes arrive: those frames wait here
    // until it returns, so frames are handed over one at a time and in order.
    if (m_delivering)
        return;
    m_delivering = true;
    while (!m_pending.empty()) {
        const QByteArray text = m_pending.front();
        m_pending.pop_front();
        emit frameReceived(text);
    }
    m_delivering = false;
}

void SerialPortAdapter::handleError(int error)
{
    if (error != QSerialPort::NoError && m_port->isOpen()) {
        // The error's name and the system's words: "ReadError: Input/output error".
        const char *name = QMetaEnum::fromType<QSerialPort::SerialPortError>().valueToKey(error);
        emit portErrorOccurred(QStringLiteral("%1: %2").arg(
                name ? QLatin1String(name) : QString::number(error), m_port->errorString()));
    }
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
        // A vanished device or peer floods ReadError without readyRead; ResourceError may
        // come only with the next write. Either way the port is gone.
        if (m_port->isOpen())
            dropPort();
        break;
    default:
        // NoError comes with every open; a failed open is reported by Open itself; the rest
        // (a line setting a pseudo-terminal lacks, a write timeout) leave the port usable.
        break;
    }
}

void SerialPortAdapter::dropPort()
{
    m_pending.clear();
    m_splitter->Reset();
    m_port->close();
    m_port->clearError();
    emit portLost();
}
