#pragma once
// strftime-style formatting shared by COleDateTime and CTime, in the system locale.
#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

// Codes: %a %A %b %B %c %d %H %I %j %m %M %p %S %U %w %W %x %X %y %Y %z %Z %%. A '#' after the
// '%' drops leading zeros of numbers and makes %c and %x use the long date. Unknown codes are
// copied as they stand.
QString FormatTimeCodes(const QString& format, const QDate& date, const QTime& time);

// The locale's time format with seconds and without a zone name.
QString LocaleTimeFormat(const QLocale& locale);
// The locale's short date format, with a four-digit year.
QString LocaleDateFormatFullYear(const QLocale& locale);

// The one form the console shows a date in (lists, status texts, pages): the locale's short date
// with a four-digit year; with a time, the locale's time with seconds after it.
QString LocaleDateText(const QDate& date);
QString LocaleDateTimeText(const QDate& date, const QTime& time);
