/*
 * Checks that GUID text, braced or bare, wide or narrow, parses to the same fields and formats
 * back in braces and upper case, and that malformed text is refused.
 */
#include "platform/win/wintypes.h"

#include <gtest/gtest.h>

TEST(Guid, ParseAndFormatRoundTrip)
{
    GUID g;
    ASSERT_TRUE(GuidFromString(L"{f8e5559b-4c00-11d3-80bc-00105a653379}", &g));
    EXPECT_EQ(g.Data1, 0xf8e5559bu);
    EXPECT_EQ(g.Data2, 0x4c00);
    EXPECT_EQ(g.Data4[7], 0x79);
    EXPECT_EQ(GuidToString(g), L"{F8E5559B-4C00-11D3-80BC-00105A653379}");
    GUID h;
    ASSERT_TRUE(GuidFromString("F8E5559B-4C00-11D3-80BC-00105A653379", &h));
    EXPECT_EQ(g, h);
}

TEST(Guid, RejectsMalformedText)
{
    // One digit short, one too many, an underscore for a dash, a non-hex g, and a closing brace
    // without its opening one must each fail the whole parse.
    for (const wchar_t* bad : {L"", L"{f8e5559b-4c00-11d3-80bc-00105a65337}", L"{f8e5559b-4c00-11d3-80bc-00105a6533790}",
                               L"{f8e5559b_4c00-11d3-80bc-00105a653379}", L"{g8e5559b-4c00-11d3-80bc-00105a653379}",
                               L"f8e5559b-4c00-11d3-80bc-00105a653379}"}) {
        GUID g;
        EXPECT_FALSE(GuidFromString(bad, &g)) << bad;
    }
    EXPECT_EQ(HRESULT_FROM_WIN32(5), static_cast<HRESULT>(0x80070005u));
    EXPECT_EQ(HRESULT_FROM_WIN32(0), S_OK);
}
