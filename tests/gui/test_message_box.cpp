// The window's message box: a status in the interface language, and only ever on the GUI thread.
#include "core/model/settings_model.h"
#include "gui/popups/message_box_qt.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Records each box in place of showing it: its text and the thread it came on.
class MessageBoxTest : public testing::Test {
protected:
    // Keeps the interface language, which the tests overwrite. The recorder captures this fixture,
    // so TearDown has to remove it before the fixture is destroyed.
    void SetUp() override
    {
        m_englishUi = g_englishUi;
        SetMessageBoxHandler([this](const std::string& text) {
            m_texts.push_back(text);
            m_threads.push_back(QThread::currentThread());
        });
    }
    void TearDown() override
    {
        SetMessageBoxHandler(nullptr);
        g_englishUi = m_englishUi;
    }

    std::vector<std::string> m_texts;
    std::vector<QThread*> m_threads;
    int32_t m_englishUi = 0;
};

TEST_F(MessageBoxTest, AStatusIsShownAtOnceInTheInterfaceLanguageAndSuccessNotAtAll)
{
    g_englishUi = 0;
    ShowMessageBox(Status{MessageId::PlugInMouse});
    // A default Status means success and must not reach the handler: the three calls here leave
    // two texts.
    ShowMessageBox(Status{});
    g_englishUi = 1;
    ShowMessageBox(Status{MessageId::ImportUnreadable, {"/p.ini"}});
    EXPECT_EQ(m_texts, (std::vector<std::string>{
                           "请插入【TZ-608】USB鼠标",
                           "\"/p.ini\" cannot be read. The settings were not changed."}));
}

TEST_F(MessageBoxTest, AskedFromAnotherThreadTheBoxComesOnTheGuiThread)
{
    g_englishUi = 1;
    std::thread asker([] { ShowMessageBox(Status{MessageId::PlugInMouse}); });
    // Joining first makes the check below conclusive: a box shown directly by the asking thread
    // would already be recorded. The request now waits until this thread processes its events.
    asker.join();
    EXPECT_TRUE(m_texts.empty()) << "shown on the asking thread";

    const QDeadlineTimer deadline(5000);
    // Each pass handles events for up to 50 ms, and the deadline ends the wait after five seconds
    // if no box comes.
    while (m_texts.empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Has to be an ASSERT, since m_threads[0] below does not exist if nothing was recorded.
    ASSERT_EQ(m_texts, std::vector<std::string>{"Please plug-in【TZ-608】USB Mouse"});
    EXPECT_EQ(m_threads[0], QCoreApplication::instance()->thread());
}

} // namespace
