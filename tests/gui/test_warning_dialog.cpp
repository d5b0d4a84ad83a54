// The warning dialog on the shipped skin: its answers, its looks and place, and its end when
// the main window goes while it waits.
#include "gui/popups/popup_position.h"
#include "gui/popups/warning_dialog.h"
#include "gui/popups/warning_dlg.h"
#include "gui/skin/skin_image.h"
#include "gui/skin/window_shape.h"
#include "paint_fixture.h"
#include "popup_fixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// Opens the modal warning dialog over an owner window and checks its answer, place, shape and
// drawing. ShowWarningDialog blocks until the dialog ends, so a test passes its actions to Run,
// which queues them to execute inside the modal loop and then returns the dialog's result. The
// item rectangles, popup position, popup box and skin folder are globals; a test that needs other
// values sets them before the dialog opens.
class WarningDialogTest : public PopupTest {
protected:
    // Shows the dialog and, once its modal loop runs, does `act` to it; returns its result. A
    // dialog that `act` leaves open is ended after a while with a result no answer has.
    int Run(const std::function<void(WarningDlg*)>& act)
    {
        // A zero timer fires only once an event loop runs, here the dialog's own, so by then the
        // dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<WarningDlg*>(QApplication::activeModalWidget());
            EXPECT_TRUE(dialog);
            if (dialog)
                act(dialog);
        });
        QTimer::singleShot(10000, [] {
            if (auto* dialog = qobject_cast<WarningDlg*>(QApplication::activeModalWidget()))
                dialog->done(99);
        });
        return ShowWarningDialog(m_owner.get());
    }

    static QPoint CentreOf(int item)
    {
        // Items 0, 1 and 2 are confirm, cancel and the message. Their rectangles are relative to
        // the dialog, so the centre serves directly as a mouse position in it.
        const LayoutItem& r = g_warningItems[item];
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
};

TEST_F(WarningDialogTest, AnswersByButtonKeyOrClosing)
{
    const struct {
        const char* what;
        std::function<void(WarningDlg*)> act;
        int result;
    } cases[] = {
        {"confirm", [](WarningDlg* d) { Click(d, CentreOf(0)); }, WARNING_CONFIRM},
        {"cancel", [](WarningDlg* d) { Click(d, CentreOf(1)); }, WARNING_CANCEL},
        {"Escape", [](WarningDlg* d) { SendKey(d, Qt::Key_Escape); }, WARNING_CANCEL},
        {"Return", [](WarningDlg* d) { SendKey(d, Qt::Key_Return); }, WARNING_CONFIRM},
        {"Enter", [](WarningDlg* d) { SendKey(d, Qt::Key_Enter); }, WARNING_CONFIRM},
        {"closed", [](WarningDlg* d) { d->close(); }, WARNING_CANCEL},
        {"pressed on confirm, released on cancel",
         [](WarningDlg* d) {
             // The place of the release decides: the press on confirm is not held against it, and
             // the answer is cancel.
             SendMouse(d, QEvent::MouseButtonPress, CentreOf(0));
             SendMouse(d, QEvent::MouseButtonRelease, CentreOf(1));
         },
         WARNING_CANCEL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(c.act), c.result) << c.what;
}

TEST_F(WarningDialogTest, AReleaseElsewhereDoesNothing)
{
    bool stillOpen = false;
    const int result = Run([&](WarningDlg* d) {
        Click(d, CentreOf(2)); // the message
        Click(d, {2, d->height() / 2});
        // A right click is no answer either.
        QMouseEvent right(QEvent::MouseButtonRelease, QPointF(CentreOf(0)),
                          QPointF(d->mapToGlobal(CentreOf(0))), Qt::RightButton, Qt::NoButton,
                          Qt::NoModifier);
        // The position is the centre of confirm, where a left click would answer, so only the
        // mouse button makes the difference.
        QApplication::sendEvent(d, &right);
        // Noted before the Escape, because WARNING_CANCEL alone would not tell whether the Escape
        // or an earlier click ended the dialog.
        stillOpen = d->isVisible();
        SendKey(d, Qt::Key_Escape);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, WARNING_CANCEL);
}

TEST_F(WarningDialogTest, IsShapedByItsMaskAndLightsTheButtonUnderThePointer)
{
    const QImage mask = LoadSkinImage("/warning_mask.jpg");
    const QImage normal = LoadSkinImage("/warning_normal.jpg");
    const QImage over = LoadSkinImage("/warning_over.jpg");
    const LayoutItem& confirm = g_warningItems[0];
    // Close to the button's corner, so that the probe reads the skin image and not the red text.
    const QPoint probe(confirm.x + 3, confirm.y + 3);
    // If both images looked alike here, the hover checks below would pass without any highlight.
    ASSERT_FALSE(Near(normal.pixelColor(probe), over.pixelColor(probe), 8));

    Run([&](WarningDlg* d) {
        EXPECT_EQ(d->size(), mask.size());
        EXPECT_EQ(d->pos(), QPoint(100, 200));
        EXPECT_EQ(d->mask(), RegionFromMask(mask, mask.width(), mask.height()));
        EXPECT_NE(d->mask(), QRegion(d->rect())); // the skin cuts its corners

        QImage picture = Grab(d);
        EXPECT_TRUE(Near(picture.pixelColor(probe), normal.pixelColor(probe)));
        for (const LayoutItem& item : g_warningItems) // the three texts, in red
            EXPECT_GT(RedPixels(picture, QRect(item.x, item.y, item.width, item.height)), 0);

        MoveTo(d, CentreOf(0));
        EXPECT_EQ(d->Hover(), WARNING_CONFIRM);
        picture = Grab(d);
        EXPECT_TRUE(Near(picture.pixelColor(probe), over.pixelColor(probe)));
        // The message is no button, so moving onto it puts the highlight out.
        MoveTo(d, CentreOf(2));
        EXPECT_TRUE(Near(Grab(d).pixelColor(probe), normal.pixelColor(probe)));
        SendKey(d, Qt::Key_Escape);
    });
}

TEST_F(WarningDialogTest, WhereTheButtonsOverlapItIsConfirm)
{
    // Cancel now starts 10 pixels right of confirm's left edge, at the same height. The point at
    // 12, 5 lies 2 pixels inside cancel and still within confirm.
    g_warningItems[1] = {g_warningItems[0].x + 10, g_warningItems[0].y, 200, 40};
    const QPoint both(g_warningItems[0].x + 12, g_warningItems[0].y + 5);
    EXPECT_EQ(WarningDlg::ButtonAt(both), WARNING_CONFIRM);
    EXPECT_EQ(Run([&](WarningDlg* d) { Click(d, both); }), WARNING_CONFIRM);
}

TEST_F(WarningDialogTest, StaysInsideTheScreensAvailableArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // One position runs over the right and bottom edges, the other lies beyond the left and top
    // ones, so the dialog has to be moved back in both directions.
    for (const QPoint wanted : {QPoint(area.right() - 10, area.bottom() - 10),
                                QPoint(area.left() - 300, area.top() - 300)}) {
        g_popupX = wanted.x();
        g_popupY = wanted.y();
        Run([&](WarningDlg* d) {
            EXPECT_TRUE(area.contains(d->geometry())) << d->x() << "," << d->y();
            SendKey(d, Qt::Key_Escape);
        });
    }
}

TEST_F(WarningDialogTest, GivesNoAnswerWhenTheMainWindowGoesMeanwhile)
{
    // The owner is destroyed inside the modal loop, and the result 0 stands for no answer. The
    // action leaves the dialog pointer alone, as the dialog may go with its owner.
    EXPECT_EQ(Run([&](WarningDlg*) { m_owner.reset(); }), 0);
}

TEST_F(WarningDialogTest, WithoutItsImagesItIsARectangleAroundItsItemsAndStillAnswers)
{
    QTemporaryDir emptySkin;
    ASSERT_TRUE(emptySkin.isValid());
    // No image can be loaded from an empty folder, while the rectangles in g_warningItems stay as
    // they were.
    g_skinDir = emptySkin.path().toStdString();
    QSize size;
    EXPECT_EQ(Run([&](WarningDlg* d) {
                  size = d->size();
                  SendKey(d, Qt::Key_Escape);
              }),
              WARNING_CANCEL);
    // The message item of the shipped layout reaches furthest right, the buttons furthest down.
    const LayoutItem& message = g_warningItems[2];
    const LayoutItem& confirm = g_warningItems[0];
    // The size reaches from the dialog's origin to the furthest edges, so the margin before the
    // items counts: an item at x 20 that is 180 wide would make the dialog 200 wide.
    EXPECT_EQ(size, QSize(message.x + message.width, confirm.y + confirm.height));
    EXPECT_EQ(Run([](WarningDlg* d) { Click(d, CentreOf(0)); }), WARNING_CONFIRM);
}

TEST_F(WarningDialogTest, AnAutomatedRunTakesTheDefaultAnswerWithoutWaiting)
{
    qputenv("TZ608_NONINTERACTIVE", "1");
    // Called directly, since Run would queue an action for a modal loop that never starts.
    const int result = ShowWarningDialog(m_owner.get());
    // The variable holds for the whole process, so it is removed before later tests open dialogs
    // that must wait.
    qunsetenv("TZ608_NONINTERACTIVE");
    EXPECT_EQ(result, WARNING_CONFIRM);
}

} // namespace

namespace {

TEST_F(WarningDialogTest, IsADialogOfTheMainWindow)
{
    Run([&](WarningDlg* d) {
        // A failed assertion leaves only this lambda; the dialog then stays open until Run's
        // second timer ends it.
        ASSERT_TRUE(d->windowHandle());
        // A transient window of the main window: the window manager keeps it with its owner.
        EXPECT_EQ(d->windowHandle()->transientParent(), m_owner->windowHandle());
        EXPECT_EQ(d->windowType(), Qt::Dialog);
        EXPECT_TRUE(d->isModal());
        SendKey(d, Qt::Key_Escape);
    });
}

TEST_F(WarningDialogTest, BelowItsBoxOrAboveItWhenThereIsNoRoomBelow)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The box is 32 pixels high. Starting 60 above the area's last row, it leaves 29 rows below
    // it, too few for the dialog, which then has to go above.
    const struct {
        const char* what;
        int boxTop;
        bool above;
    } cases[] = {
        {"room below", area.top() + 100, false},
        {"at the bottom", area.bottom() - 60, true},
    };
    for (const auto& c : cases) {
        g_popupBox = QRect(area.left() + 50, c.boxTop, 166, 32);
        g_popupX = g_popupBox.left();
        // QRect::bottom() is the last row inside the rectangle, so the first free row is one
        // further: a box at 100 ends at 131, and the dialog is wanted at 132.
        g_popupY = g_popupBox.bottom() + 1;
        Run([&](WarningDlg* d) {
            EXPECT_FALSE(d->geometry().intersects(g_popupBox)) << c.what;
            EXPECT_EQ(d->x(), g_popupBox.left()) << c.what;
            if (c.above)
                EXPECT_EQ(d->geometry().bottom() + 1, g_popupBox.top()) << c.what;
            else
                EXPECT_EQ(d->y(), g_popupBox.bottom() + 1) << c.what;
            SendKey(d, Qt::Key_Escape);
        });
    }
}

TEST_F(WarningDialogTest, OutsideItsOutlineItIsTransparent)
{
    Run([&](WarningDlg* d) {
        EXPECT_TRUE(d->testAttribute(Qt::WA_TranslucentBackground));
        QImage picture(d->size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        // IgnoreMask lets the painting reach beyond the outline; otherwise clipping alone would
        // keep the corners clear. The window background is left out of the flags, so it cannot
        // fill them either.
        d->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
        // The skin cuts the top-left and bottom-right corners.
        EXPECT_EQ(qAlpha(picture.pixel(1, 1)), 0);
        EXPECT_EQ(qAlpha(picture.pixel(d->width() - 2, d->height() - 2)), 0);
        // The opaque centre proves that the dialog was drawn, so the clear corners are not those
        // of an untouched picture.
        EXPECT_EQ(qAlpha(picture.pixel(d->width() / 2, d->height() / 2)), 255);
        SendKey(d, Qt::Key_Escape);
    });
}

} // namespace
