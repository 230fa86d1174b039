#include "platform/mmc/mmcinterfaces.h"

#include <gtest/gtest.h>

// The flag values the snap-in relies on, as combined masks it passes to the host.
TEST(MmcInterfaces, FlagValuesCombineAsTheSnapinExpects)
{
    EXPECT_EQ(SDI_STR | SDI_IMAGE | SDI_OPENIMAGE | SDI_PARAM | SDI_CHILDREN, 0x6Eu);
    EXPECT_EQ(RDI_STR | RDI_IMAGE | RDI_PARAM, 0x16u);
    EXPECT_EQ(MF_CHECKED | MF_RADIOCHECK, 0x208);
    EXPECT_NE(QUUIDOF(IConsole2), QUUIDOF(IConsole));
}

TEST(MmcInterfaces, PropertyHelpWithoutConsoleIsUnexpected)
{
    wchar_t topic[] = L"quadrel.chm::IDD_X.htm";
    EXPECT_EQ(MMCPropertyHelp(topic), E_UNEXPECTED);
}
