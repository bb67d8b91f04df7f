/*
 * Builds and sends the watcher's network message over mailslots. SendMessengerMessage prepares the
 * recipients line, splits it, and encodes one message that carries the whole line. For each
 * recipient it then opens that computer's mailslot and lets FitMessengerMessage shrink the message
 * to that recipient alone when the receiver's capacity is exceeded. It writes the message and
 * records the recipient as succeeded or failed in the caller's TSendInfo. Each handle is closed
 * after its attempt, whether or not it opened.
 */
#include "ui/watcher/MessengerMessage.h"

#include "core/Tools.h"
#include "platform/Events.h"
#include "platform/Mailslot.h"
#include "platform/TextCodec.h"

QString PrepareRecipients(const QString& Recipients)
{
    qsizetype end = Recipients.size();
    // Every character up to space, control characters included, counts as a trailing blank. So
    // "pc1;pc2; \t" becomes "pc1;pc2;", then loses its one ";" and gives "pc1;pc2".
    while (end > 0 && Recipients.at(end - 1).unicode() <= u' ') {
        --end;
    }
    QString line = Recipients.left(end);
    if (line.endsWith(QLatin1Char(';'))) {
        line.chop(1);
    }
    return line;
}

QString MessengerMailslotPath(const QString& Recipient, const QString& Channel)
{
    return QStringLiteral("\\\\") + Recipient + QStringLiteral("\\mailslot\\") + Channel;
}

QByteArray MessengerMessageBytes(const QString& ComputerName, const QString& Recipients, const QString& Sender,
                                 const QString& Text, bool StandardChannel)
{
    // The recipients are encoded once because the custom layout carries them twice.
    const QByteArray recipients = platform::toWindows1250(Recipients);
    QByteArray message = platform::toWindows1250(ComputerName);
    message.append('\0');
    message.append(recipients);
    message.append('\0');
    // The custom channel appends a 1 byte marker, the sender and a second copy of the recipients
    // after the standard layout's first two fields.
    if (!StandardChannel) {
        message.append('\1');
        message.append(platform::toWindows1250(Sender));
        message.append('\0');
        message.append(recipients);
        message.append('\0');
    }
    message.append(platform::toWindows1250(Text));
    message.append('\0');
    return message;
}

QByteArray FitMessengerMessage(const QByteArray& Message, const QString& ComputerName, const QString& Recipient,
                               const QString& Sender, const QString& Text, bool StandardChannel, qsizetype Capacity)
{
    if (Message.size() <= Capacity) {
        return Message;
    }
    QByteArray fitted = MessengerMessageBytes(ComputerName, Recipient, Sender, Text, StandardChannel);
    return fitted.size() <= Capacity ? fitted : QByteArray();
}

bool SendMessengerMessage(bool UseStandardChannel, const QString& Channel, const QString& Sender,
                          const QString& Recipients, const QString& Text, TSendInfo& SendInfo)
{
    if (Recipients.isEmpty()) {
        return true;
    }
    const QString line = PrepareRecipients(Recipients);
    // A line such as ";  " ends here as well: the blanks go, then the ";" goes, leaving it empty.
    if (line.isEmpty()) {
        return true;
    }
    SendInfo.SendTime = NowTDateTime();
    SendInfo.Succeeded.clear();
    SendInfo.Failed.clear();
    SendInfo.Text = Text;
    bool result = true;

    QStringList pieces;
    LineToStrings(line, pieces);
    // Pending window events are handled once before the loop of sends starts.
    platform::processMessages();

    const QString channel = UseStandardChannel ? QString::fromLatin1(StandardMessengerChannel) : Channel;
    const QString computerName = GetComputerNameStr();
    const QByteArray message = MessengerMessageBytes(computerName, line, Sender, Text, UseStandardChannel);
    // The capacity is asked once for the channel and used for every recipient.
    const qsizetype capacity = platform::mailslotMessageCapacity(channel);
    for (const QString& recipient : std::as_const(pieces)) {
        const platform::MailslotHandle handle = platform::createMailslotFile(MessengerMailslotPath(recipient, channel));
        // A message that would reach the recipient cut short is not sent.
        const QByteArray fitted =
            FitMessengerMessage(message, computerName, recipient, Sender, Text, UseStandardChannel, capacity);
        bool written = false;
        if (handle != platform::InvalidMailslotHandle && !fitted.isEmpty()) {
            quint32 count = 0;
            // A write counts only when it reports success and the count equals the message size,
            // so a short write fails that recipient.
            written = platform::writeMailslotFile(handle, fitted, count) && count == quint32(fitted.size());
        }
        if (written) {
            SendInfo.Succeeded.append(recipient);
        } else {
            SendInfo.Failed.append(recipient);
            // One failure makes the whole result false, but the remaining recipients are still
            // tried.
            result = false;
        }
        platform::closeMailslotHandle(handle);
    }
    return result;
}
