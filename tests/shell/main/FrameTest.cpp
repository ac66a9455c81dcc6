// The main window's frame: its popup menu, caption while minimised, the
// about window and the quit sequence.
#include "PacsFixture.h"
#include "ScriptedDialogService.h"

#include "VexaVersion.h"
#include "base/core/AppValues.h"
#include "base/core/Log.h"
#include "pacsdb/PacsConnection.h"
#include "shell/main/AboutDialog.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::test;

TEST(Frame, PopupMenuHoldsItsItemsInOrder)
{
    MainWindow window;
    QStringList captions;
    for (QAction* action : window.popupMenu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(captions.join(u'|'),
        QStringLiteral("VexaDicom|-|&? Aide...|-|&Afficher ...|&Outils...|&Configurer|-|"
                       "A &propos...|-|&Quitter..."));
}

using FrameStarted = StartedOnPacs;

TEST_F(FrameStarted, ConfigureFromTheMenuPausesTheMonitorAndResumesIt)
{
    int intervalWhileOpen = -1;
    started_.onOptions = [&] { intervalWhileOpen = started_.window.surveyInterval(); };
    started_.window.popupMenu->findChild<QAction*>(QStringLiteral("mnuConfig"))->trigger();
    EXPECT_EQ(intervalWhileOpen, 0);
    EXPECT_EQ(started_.window.surveyInterval(), 6000);
}

TEST_F(FrameStarted, TheNoticeStaysInPlaceAndTheImagesToPrintSquareSaysWhatItShows)
{
    started_.window.show();
    QApplication::processEvents();
    const int hiddenLeft = started_.window.noticeLabel->mapToGlobal(QPoint()).x();
    started_.window.receivingPicture->show();
    QApplication::processEvents();
    EXPECT_EQ(started_.window.noticeLabel->mapToGlobal(QPoint()).x(), hiddenLeft)
        << "the blink moves the notice";
    EXPECT_EQ(started_.window.imagesToPrintButton->toolTipText(), "Aucune nouvelle image à imprimer");
}

TEST(Frame, CaptionOnlyWhileMinimised)
{
    MainWindow window;
    window.show();
    window.setWindowState(Qt::WindowMinimized);
    window.relayout();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("VexaDicom"));
    window.setWindowState(Qt::WindowNoState);
    window.relayout();
    EXPECT_EQ(window.windowTitle(), QString());
}

// What support asks first, for each kind of database; a password in the
// database's address is never shown.
TEST(Frame, SystemInfoShowsVersionsDatabaseAndLog)
{
    QTemporaryDir folder;
    const QString sqlite = folder.filePath(QStringLiteral("conquest.db3"));
    QFile(sqlite).open(QIODevice::WriteOnly);
    const struct {
        QString conquestPath;
        QString engine;
    } cases[] = {
        {QString(), QStringLiteral("Base de données : aucune base configurée")},
        {sqlite, QStringLiteral("Base de données : SQLite 3.")},
        {QStringLiteral("postgresql://conquest:s3cret@127.0.0.1:1/conquest"),
            QStringLiteral("Base de données : PostgreSQL, non ouverte")},
    };
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    const QString savedPath = appValues().conquestPath;
    for (const auto& c : cases) {
        ScriptedDialogService dialogs;
        appValues().conquestPath = c.conquestPath;
        AboutDialog about;
        about.showSystemInfo();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        const QString text = dialogs.messages[0].text;
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Infos système"));
        EXPECT_TRUE(text.startsWith(QStringLiteral("VexaDICOM %1.%2.%3\nQt ")
                                        .arg(VexaVersionMajor)
                                        .arg(VexaVersionMinor)
                                        .arg(VexaVersionPatch)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(c.engine)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Journal : ") + logFilePath())) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("s3cret"))) << text.toStdString();
        closePacsConnection(c.conquestPath);
    }
    appValues().conquestPath = savedPath;
    qputenv("PATH", path);
}

TEST(Frame, QuitSequenceClosesEveryWindow)
{
    MainWindow window;
    window.show();
    QWidget other;
    other.show();
    window.quitSequence();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(other.isVisible());
}

TEST(Frame, EveryPictureTheButtonDesignNamesIsBuiltIn)
{
    QFile design(QStringLiteral(":/app/MainWindow.design"));
    ASSERT_TRUE(design.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(design.readAll());
    const QRegularExpression picture(
        QStringLiteral("^picture\\w+ = \"([^\"]+)\"$"), QRegularExpression::MultilineOption);
    int named = 0;
    for (const auto& match : picture.globalMatch(text)) {
        ++named;
        EXPECT_FALSE(QImage(match.captured(1)).isNull()) << match.captured(1).toStdString();
    }
    EXPECT_GT(named, 0);
}
