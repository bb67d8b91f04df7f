#pragma once

// The watcher's network message: one mailslot message to each computer of a
// ";"-separated recipients line, on the Messenger service's standard channel
// "messngr" or on a custom channel that a separate messenger program reads.

#include "core/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a sending did; the caller owns it and passes it in.
struct TSendInfo
{
    TDateTime SendTime = 0; // local date and time when the sending began
    QStringList Succeeded;  // the recipients the message was written to
    QStringList Failed;     // the recipients whose mailslot could not be opened or written
    QString Text;           // the text that was sent
};

// The Messenger service's mailslot.
inline constexpr char StandardMessengerChannel[] = "messngr";

// The recipients line as it is sent: trailing blanks and control characters
// removed, then one trailing ";".
QString PrepareRecipients(const QString& Recipients);

// "\\" + Recipient + "\mailslot\" + Channel.
QString MessengerMailslotPath(const QString& Recipient, const QString& Channel);

// The bytes written to every recipient, in Windows-1250: on the standard
// channel ComputerName, 0, Recipients, 0, Text, 0; on a custom channel
// ComputerName, 0, Recipients, 0, 1, Sender, 0, Recipients, 0, Text, 0.
// Recipients is the whole prepared line, not the one computer addressed
// (unless the message would be too long for the receivers: FitMessengerMessage).
QByteArray MessengerMessageBytes(const QString& ComputerName, const QString& Recipients, const QString& Sender,
                                 const QString& Text, bool StandardChannel);

// Message as it goes to Recipient when a receiver takes at most Capacity
// bytes: as it is when it fits; else with Recipient alone in place of the
// whole recipients line; and when that is still too long, empty: a message
// is never sent cut short (the computer name is at most 15 characters, so
// only a text or a recipient of hundreds of characters comes to that).
QByteArray FitMessengerMessage(const QByteArray& Message, const QString& ComputerName, const QString& Recipient,
                               const QString& Sender, const QString& Text, bool StandardChannel, qsizetype Capacity);

// Sends Text from Sender to every computer of the Recipients line (split at
// ";", pieces taken as they stand) on the standard channel or on Channel.
// An empty line (after its preparation) sends nothing, leaves SendInfo as it
// is and succeeds. Otherwise SendInfo is filled anew and the result is False
// when at least one recipient failed; a recipient the message does not fit
// whole (FitMessengerMessage) failed. Nothing is shown to the user.
bool SendMessengerMessage(bool UseStandardChannel, const QString& Channel, const QString& Sender,
                          const QString& Recipients, const QString& Text, TSendInfo& SendInfo);
