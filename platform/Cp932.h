#pragma once

#include <QByteArray>
#include <QString>

// Text in Windows code page 932, the Japanese system's ANSI code page, whatever the system
// the program runs on. Bytes that do not form a CP932 character become U+FFFD.
//
// No double (the rule is in Platform.h): the same bytes give the same text everywhere.
namespace Cp932 {

// Through Qt's converter where it knows the code page, otherwise through the system's own.
QString decode(const QByteArray &bytes);

// Through the system's converter alone (iconv, or the Windows code page API): the road taken
// where Qt is built without ICU, kept reachable so that it is tested where Qt has one.
QString decodeWithSystemConverter(const QByteArray &bytes);

} // namespace Cp932
