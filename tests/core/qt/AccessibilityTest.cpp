/*
 * Checks that the message boxes and the language window can be used with assistive tools. Each
 * test builds a window on top of the core made in SetUp and passes it to ExpectNamed, which walks
 * through all child widgets.
 */
#include <QAccessible>
#include <QWidget>

#include "CoreTestSupport.h"
#include "core/TfrmMessage.h"
#include "core/TfrmSelectLang.h"

namespace {

class AccessibilityTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        InstallLanguages();
        InstallPictures();
        MakeCore();
    }

    // Every control the keyboard reaches has its component name and a name for assistive tools.
    static void ExpectNamed(QWidget* window)
    {
        for (QWidget* control : window->findChildren<QWidget*>()) {
            // isHidden() reports controls that were hidden explicitly. isVisible() would not do
            // here, as it is false for every child of a window that is not on screen.
            if (control->isHidden() || control->focusPolicy() == Qt::NoFocus)
                continue;
            SCOPED_TRACE(control->metaObject()->className());
            EXPECT_FALSE(control->objectName().isEmpty());
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            // Has to stop at a null interface, because the next check dereferences it.
            ASSERT_NE(accessible, nullptr);
            EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
                << control->objectName().toStdString();
        }
    }
};

TEST_F(AccessibilityTest, MessageBoxesNameEveryControl)
{
    for (const TMessageKind kind : { mkInfo, mkError, mkConfirm, mkConfirmCancel }) {
        SCOPED_TRACE(kind);
        TfrmMessage box(kind);
        box.Setup("text", "", kind == mkError ? "source" : "", "", kind == mkError);
        ExpectNamed(&box);
    }
}

TEST_F(AccessibilityTest, LanguageWindowNamesEveryControl)
{
    TfrmSelectLang form;
    ExpectNamed(&form);
}

} // namespace
