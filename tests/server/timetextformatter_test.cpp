/*
 * Runs the formatter over every second of a day and compares each text with what QLocale writes
 * for the same time and format. Each case also fixes whether the formatter splits its format, so
 * both ways of formatting are held to the same result.
 */
#include "server/timetextformatter.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTime>

namespace {

struct TimeFormatCase {
    const char* locale;
    const char* format;
    bool split;
};

class TimeTextFormatterTest : public ::testing::TestWithParam<TimeFormatCase> {};

// Every second of a day reads as QLocale writes it, whether the format is split or not.
TEST_P(TimeTextFormatterTest, WritesEverySecondAsTheLocaleDoes)
{
    const QLocale locale(QString::fromLatin1(GetParam().locale));
    const QString format = QString::fromLatin1(GetParam().format);
    CTimeTextFormatter formatter(locale, format);
    EXPECT_EQ(formatter.IsSplit(), GetParam().split);
    for (int second = 0; second < 24 * 3600; ++second) {
        // Seconds run from 0 to 86399, which is 23:59:59, so addSecs never wraps past midnight.
        const QTime time = QTime(0, 0).addSecs(second);
        // ASSERT ends the case at its first wrong second instead of reporting up to 86400
        // failures.
        ASSERT_EQ(formatter.Format(time), locale.toString(time, format)) << time.toString().toStdString();
    }
}

// The formats expected to stay unsplit hold a run of three H, quoted text, milliseconds, or both a
// and AP.
INSTANTIATE_TEST_SUITE_P(Formats, TimeTextFormatterTest,
                         ::testing::Values(TimeFormatCase{"C", "HH:mm:ss", true}, TimeFormatCase{"de_DE", "HH:mm:ss", true},
                                           TimeFormatCase{"en_US", "h:mm:ss AP", true}, TimeFormatCase{"en_US", "hh.m.s ap", true},
                                           TimeFormatCase{"en_US", "Ah:mm", true}, TimeFormatCase{"ar_EG", "h:mm:ss AP", true},
                                           TimeFormatCase{"ko_KR", "AP h:mm:ss", true}, TimeFormatCase{"fa_IR", "H:mm:ss", true},
                                           TimeFormatCase{"en_US", "HHH:mm", false}, TimeFormatCase{"en_US", "HH 'h' mm", false},
                                           TimeFormatCase{"en_US", "HH:mm:ss.zzz", false}, TimeFormatCase{"en_US", "h:mm a AP", false}));

} // namespace
