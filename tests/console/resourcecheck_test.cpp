// The start-up accepts the resource library only with ResourceID "7.0.0.4" exactly.
#include "console/resourcecheck.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/messagebox.h"
#include "qtapp.h"

#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The folder serves twice: as the subdirectory of QUADREL_RESID_DIR that holds the library, and as
// the suffix of the test's name. GoogleTest takes only letters, digits and underscores there.
struct Case {
    const char* folder;
    bool accepted;
};

class ResourceCheck : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { EnsureQtApp(); }
    // The driver holds references to locals of the test body, which are gone by now, and both
    // settings outlive the test, so they are reset before the next case.
    void TearDown() override
    {
        qmfc::SetModalDriver(nullptr);
        CResourceLibrary::SetCurrent(nullptr);
    }
};

TEST_P(ResourceCheck, AcceptsOnlyTheExactResourceId)
{
    const Case c = GetParam();
    const QString dir = QStringLiteral(QUADREL_RESID_DIR "/") + QLatin1String(c.folder) + QLatin1Char('/');
    QStringList texts;
    QStringList captions;
    UINT style = 0;
    // Answers the box in place of a user, so it has to be set before the load. Text, caption and
    // style are read before the click that ends the box.
    qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind kind) {
        ASSERT_EQ(kind, qmfc::ModalKind::MessageBox);
        auto* box = qobject_cast<QMessageBox*>(w);
        texts << box->text();
        captions << box->windowTitle();
        style = qmfc::MessageBoxStyle(box);
        box->button(QMessageBox::Ok)->click();
    });
    std::unique_ptr<CResourceLibrary> lib = LoadCheckedResourceLibrary(CString(dir));
    if (c.accepted) {
        ASSERT_NE(lib, nullptr);
        EXPECT_TRUE(texts.isEmpty());
        EXPECT_EQ(CResourceLibrary::Current(), lib.get());
        CString title;
        EXPECT_TRUE(title.LoadString(714));
        EXPECT_EQ(title, L"Quadrel Administration");
        return;
    }
    EXPECT_EQ(lib, nullptr);
    EXPECT_EQ(CResourceLibrary::Current(), nullptr);
    const QString path = dir + QStringLiteral("libquadrel_res.so");
    // Fatal, because the first entries are indexed below; the driver adds a caption with each
    // text, so one count covers both lists.
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0], QStringLiteral("Cannot find %1, ResourceID: 7.0.0.4\nWindows needs this file to run "
                                       "Quadrel Administration.")
                            .arg(path));
    EXPECT_EQ(captions[0], QStringLiteral("Quadrel Administration"));
    // Compared whole, not masked: an extra button or default flag would fail here.
    EXPECT_EQ(style, MB_ICONERROR);
}

INSTANTIATE_TEST_SUITE_P(Libraries, ResourceCheck,
                         ::testing::Values(Case{"ok", true}, Case{"other", false}, Case{"blank", false},
                                           Case{"case", false}, Case{"none", false}, Case{"missing", false}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.folder); });

} // namespace
