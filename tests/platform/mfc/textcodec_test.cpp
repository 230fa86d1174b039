/*
 * Encodes text and decodes it again, checking that the decoder finds the encoding from the bytes
 * alone.
 */
#include "platform/mfc/textcodec.h"

#include <gtest/gtest.h>

TEST(TextCodec, DetectsAndDecodesEachEncoding)
{
    // In Windows-1252 both special characters become single bytes that are not valid UTF-8, which
    // is what gives that encoding away.
    const QString text = QStringLiteral("K\u00fcche \u20ac1");
    for (TextEncoding e : {TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Utf16LE, TextEncoding::Utf16BE,
                           TextEncoding::Windows1252}) {
        TextEncoding found{};
        EXPECT_EQ(DecodeText(EncodeText(text, e), &found), text);
        EXPECT_EQ(found, e);
    }
}

TEST(TextCodec, InvalidUtf8FallsBackToWindows1252)
{
    TextEncoding found{};
    EXPECT_EQ(DecodeText(QByteArray("caf\xe9 \x80"), &found), QStringLiteral("caf\u00e9 \u20ac"));
    EXPECT_EQ(found, TextEncoding::Windows1252);
    // A character that Windows-1252 lacks becomes a question mark.
    EXPECT_EQ(EncodeText(QStringLiteral("a\u4e00b"), TextEncoding::Windows1252), QByteArray("a?b"));
}
