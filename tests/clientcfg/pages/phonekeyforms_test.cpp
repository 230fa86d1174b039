// The desk phone key pages' forms and pictures: every form has its key buttons with consecutive ids,
// on the keys drawn in its picture, and every picture loads.
#include "../../fixtures/resourcelibrarytest.h"
#include "clientcfg/pages/clientpageids.h"
#include "platform/mfc/ui/bitmap.h"
#include "platform/mfc/ui/formloader.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

namespace {
// Describes what one form must contain; the tests run once for each such row.
struct KeyForm {
    UINT form;
    UINT picture; // 0: the form has no picture
    int keys;
    // Keys of an attached module, numbered from their own first id.
    int moduleKeys;
    // Ids of the radio buttons in ascending order, because they are compared with a sorted list.
    std::vector<int> radios;
};

// A new form needs a row here to be tested. The lamp field is the one row without a picture, and
// only the KD60 form has module keys.
const KeyForm kKeyForms[] = {
    {IDD_PHONE_KEYS_DESKLINE2, IDB_PHONE_DESKLINE2, 12, 0, {}},
    {IDD_PHONE_KEYS_DESKLINE2_ADVANCE, IDB_PHONE_DESKLINE2_ADVANCE, 19, 0, {}},
    {IDD_PHONE_KEYS_DESKLINE2_ENTRY, IDB_PHONE_DESKLINE2_ENTRY, 8, 0, {}},
    {IDD_PHONE_KEYS_KD60, IDB_PHONE_KD60, 12, 7, {}},
    {IDD_PHONE_KEYS_DESKLINE3, IDB_PHONE_DESKLINE3, 12, 0, {}},
    {IDD_PHONE_KEYS_DESKLINE3_ADVANCE, IDB_PHONE_DESKLINE3_ADVANCE, 18, 0, {}},
    {IDD_PHONE_KEYS_PANOREL80, IDB_PHONE_PANOREL80, 9, 0, {}},
    {IDD_PHONE_KEYS_PANOREL40, IDB_PHONE_PANOREL40, 6, 0, {}},
    {IDD_PHONE_KEYS_PANOREL60, IDB_PHONE_PANOREL60, 8, 0, {}},
    {IDD_PHONE_PANOREL_MODULE, IDB_PHONE_PANOREL_MODULE, 12, 0, {}},
    {IDD_PHONE_KEY_MODULE, IDB_PHONE_MODULE_PAPER_LABELS, 16, 0, {IDC_PHONE_PAPER_LABELS, IDC_PHONE_SELF_LABELLING}},
    {IDD_PHONE_LAMP_FIELD, 0, 18, 0,
     {IDC_PHONE_LAMP_COLUMN_FIRST, IDC_PHONE_LAMP_COLUMN_FIRST + 1, IDC_PHONE_LAMP_COLUMN_FIRST + 2,
      IDC_PHONE_LAMP_COLUMN_FIRST + 3, IDC_PHONE_LAMP_COLUMN_FIRST + 4}},
};

// Loads forms from the resource library and finds their controls by the controlId property, which
// ties a widget to its resource id.
class PhoneKeyFormsTest : public ResourceLibraryTest, public ::testing::WithParamInterface<KeyForm> {
protected:
    // The form is loaded without a parent, so the returned pointer owns it and its children. The
    // loader's error text becomes part of the failure message.
    static std::unique_ptr<QWidget> Load(UINT id)
    {
        QString error;
        std::unique_ptr<QWidget> form(qmfc::LoadForm(id, nullptr, &error));
        EXPECT_TRUE(form) << id << ": " << error.toStdString();
        return form;
    }
    template <class T>
    static std::vector<T*> Controls(QWidget* form)
    {
        // Widgets without a controlId, such as the inner parts of a compound control, are left
        // out.
        std::vector<T*> out;
        for (T* w : form->findChildren<T*>())
            if (w->property("controlId").isValid()) out.push_back(w);
        return out;
    }
    // Ask only for ids other than 0: a widget without the property also reads as 0.
    static QWidget* Control(QWidget* form, int id)
    {
        for (QWidget* w : form->findChildren<QWidget*>())
            if (w->property("controlId").toInt() == id) return w;
        return nullptr;
    }
};

using PhoneKeyPicturesTest = ResourceLibraryTest;

// gtest finds this function by its name and prints the form's id instead of the raw bytes of the
// row.
void PrintTo(const KeyForm& row, std::ostream* out)
{
    *out << "form " << row.form;
}

// gtest needs unique names of letters, digits and underscores, so no form may stand in the table
// twice.
std::string FormName(const ::testing::TestParamInfo<KeyForm>& info)
{
    return "Form" + std::to_string(info.param.form);
}

TEST_P(PhoneKeyFormsTest, KeyButtonsHaveConsecutiveIdsAndSitOnTheDrawnKeys)
{
    const KeyForm& row = GetParam();
    auto form = Load(row.form);
    ASSERT_TRUE(form);

    // For the KD60 this gives 12 ids from IDC_PHONE_KEY_FIRST and then 7 from
    // IDC_PHONE_MODULE_KEY_FIRST. The list is not sorted, so the module ids must lie above the
    // others.
    std::vector<int> expected;
    for (int k = 0; k < row.keys; ++k) expected.push_back(IDC_PHONE_KEY_FIRST + k);
    for (int k = 0; k < row.moduleKeys; ++k) expected.push_back(IDC_PHONE_MODULE_KEY_FIRST + k);
    std::vector<int> ids;
    std::vector<QPushButton*> keys;
    for (QPushButton* b : Controls<QPushButton>(form.get())) {
        ids.push_back(b->property("controlId").toInt());
        keys.push_back(b);
    }
    // Widgets are found in no promised id order. Only the ids are sorted, so ids[i] need not
    // belong to keys[i].
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, expected);

    std::vector<int> radios;
    for (QRadioButton* r : Controls<QRadioButton>(form.get())) radios.push_back(r->property("controlId").toInt());
    std::sort(radios.begin(), radios.end());
    EXPECT_EQ(radios, row.radios);

    // A label such as "Line key 3, Reception" may be elided, but the key's number must show.
    for (QPushButton* b : keys)
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(QStringLiteral("Line key 12, Re")) + 8)
            << b->objectName().toStdString();

    auto* picture = qobject_cast<QLabel*>(Control(form.get(), IDC_PHONE_PICTURE));
    if (!row.picture) {
        EXPECT_EQ(picture, nullptr);
        return;
    }
    ASSERT_NE(picture, nullptr);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(row.picture));
    // Equal sizes mean that one picture pixel covers one form pixel. The checks below use button
    // positions directly as image positions, which also needs the picture to sit at the form's top
    // left corner.
    EXPECT_EQ(bitmap.Pixmap().size(), picture->size());
    const QImage image = bitmap.Pixmap().toImage();

    // The first key's centre sets the colour that a key's face must have at the centre of each
    // other key.
    const QRgb keyColour = image.pixel(keys.front()->geometry().center());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const QRect r = keys[i]->geometry();
        SCOPED_TRACE(keys[i]->objectName().toStdString());
        ASSERT_TRUE(picture->geometry().contains(r));
        // On a drawn key: the key's face under the button, the body beside it.
        EXPECT_EQ(image.pixel(r.center()), keyColour);
        // Six pixels to the right of the button the colour must differ; otherwise a button lying
        // anywhere on a large area of the face colour would pass.
        EXPECT_NE(image.pixel(r.right() + 6, r.center().y()), keyColour);
        // Above the picture and clear of every other key.
        EXPECT_EQ(form->childAt(r.center()), keys[i]);
        // Starting at i + 1 compares each pair once and never a key with itself.
        for (std::size_t j = i + 1; j < keys.size(); ++j) EXPECT_FALSE(r.intersects(keys[j]->geometry()));
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, PhoneKeyFormsTest, ::testing::ValuesIn(kKeyForms), FormName);

TEST_F(PhoneKeyPicturesTest, KeyTypeFormHasTheFunctionAndKeyLists)
{
    QString error;
    std::unique_ptr<QWidget> form(qmfc::LoadForm(IDD_PHONE_KEY_TYPE, nullptr, &error));
    ASSERT_TRUE(form) << error.toStdString();
    int combos = 0;
    // Looks at every combo box, with or without a controlId, so an additional one fails the test.
    for (QComboBox* c : form->findChildren<QComboBox*>()) {
        const int id = c->property("controlId").toInt();
        EXPECT_TRUE(id == IDC_PHONE_KEY_FUNCTION || id == IDC_PHONE_KEY_INDEX) << id;
        ++combos;
    }
    EXPECT_EQ(combos, 2);
}

TEST_F(PhoneKeyPicturesTest, SelfLabellingModuleFitsThePaperLabelFormAndTheOutlineLoads)
{
    // The self-labelling module is shown on the paper-label module's form; the outline stands in
    // for any phone.
    CBitmap paper, self, outline;
    ASSERT_TRUE(paper.LoadBitmap(IDB_PHONE_MODULE_PAPER_LABELS));
    ASSERT_TRUE(self.LoadBitmap(IDB_PHONE_MODULE_SELF_LABELLING));
    // Both pictures must have the same size, or the key buttons placed for the paper labels would
    // miss the keys drawn in the other.
    EXPECT_EQ(self.Pixmap().size(), paper.Pixmap().size());
    EXPECT_TRUE(outline.LoadBitmap(IDB_PHONE_OUTLINE));
}

} // namespace
