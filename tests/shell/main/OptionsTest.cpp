// The options dialog: load, "Appliquer", "OK", "Annuler", its tabs and its
// browse buttons, on a settings file of its own.
#include "ScriptedDialogService.h"
#include "base/core/AppValues.h"
#include "base/core/DialogService.h"
#include "base/core/Settings.h"
#include "shell/main/OptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vexa;

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setSettingsFile(dir_.filePath(QStringLiteral("settings.ini")));
        saveSetting(QStringLiteral("Conquest"), QStringLiteral("ConquestPath"),
            QStringLiteral("/pacs/data/dbase/conquest.db3"));
        saveSetting(
            QStringLiteral("Conquest"), QStringLiteral("ConquestImagePath"), QStringLiteral("/pacs/data/"));
        saveSetting(QStringLiteral("Print"), QStringLiteral("IsEtiquette"), QStringLiteral("0"));
        saveSetting(QStringLiteral("Print"), QStringLiteral("FormatEtiquette"), QStringLiteral("1"));
        appValues() = readAppValues({});
    }
    void TearDown() override { setSettingsFile({}); }

    QString setting(const char* section, const char* key)
    {
        return getSetting(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<absent>"));
    }

    QTemporaryDir dir_;
    ScriptedDialogService dialogs_;
};

TEST_F(OptionsTest, LoadShowsTheSettingsAndTheFirstTab)
{
    OptionsDialog options;
    EXPECT_EQ(options.windowTitle(), QStringLiteral("Configuration..."));
    EXPECT_EQ(options.databasePathEdit->text(), QStringLiteral("/pacs/data/dbase/conquest.db3"));
    EXPECT_EQ(options.imageFolderEdit->text(), QStringLiteral("/pacs/data/"));
    EXPECT_EQ(options.practitionerEdit->text(), QStringLiteral("VD"));
    EXPECT_TRUE(options.labelKindOptions[1]->isChecked());
    EXPECT_TRUE(options.positionOptions[0]->isChecked()); // hidden panel loaded too
    EXPECT_TRUE(options.alwaysOnTopCheck->isChecked());
    EXPECT_FALSE(options.labelsFrame->isEnabledTo(options.panels[1]));
    EXPECT_EQ(options.worklistConsoleBox->currentText(), QStringLiteral("Fuji NetPix"));
    EXPECT_EQ(options.tabs->count(), 4);
    EXPECT_EQ(options.tabs->tabToolTip(3), QStringLiteral("Configuration de la WorkList"));
    EXPECT_TRUE(options.panels[0]->isEnabled());
    EXPECT_FALSE(options.panels[1]->isEnabled());
    EXPECT_LT(options.panels[1]->x(), 0);
}

TEST_F(OptionsTest, TabsChangePanelsAndCtrlTabWrapsAround)
{
    OptionsDialog options;
    options.selectTab(3);
    EXPECT_EQ(options.panels[3]->x(), 14); // 210 twips
    EXPECT_TRUE(options.panels[3]->isEnabled());
    EXPECT_FALSE(options.panels[0]->isEnabled());
    QTest::keyClick(&options, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(options.currentTab(), 0);
    QTest::keyClick(&options, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(options.currentTab(), 1);
}

TEST_F(OptionsTest, LabelsSwitchEnablesItsFrame)
{
    OptionsDialog options;
    options.selectTab(1);
    options.labelsCheck->setChecked(true);
    EXPECT_TRUE(options.labelsFrame->isEnabled());
    options.labelsCheck->setChecked(false);
    EXPECT_FALSE(options.labelsFrame->isEnabled());
}

TEST_F(OptionsTest, CancelKeepsTheSettingsAndApplyThenCancelKeepsTheApplied)
{
    {
        OptionsDialog options;
        options.letterheadEdit->setText(QStringLiteral("Cabinet de radiologie"));
        options.reject();
    }
    EXPECT_EQ(setting("Print", "Entete"), QStringLiteral("<absent>"));
    {
        OptionsDialog options;
        options.letterheadEdit->setText(QStringLiteral("Cabinet de radiologie"));
        options.invertGreyCheck->setChecked(true);
        options.labelKindOptions[0]->setChecked(true);
        options.netPixFolderEdit->setText(QStringLiteral("/mnt/netpix/"));
        options.apply();
        options.letterheadEdit->setText(QStringLiteral("changed after"));
        options.reject();
    }
    EXPECT_EQ(setting("Print", "Entete"), QStringLiteral("Cabinet de radiologie"));
    EXPECT_EQ(setting("Print", "Inverse"), QStringLiteral("1"));
    EXPECT_EQ(setting("Print", "FormatEtiquette"), QStringLiteral("0"));
    EXPECT_EQ(setting("WorkList", "FujiCheminNetpix"), QStringLiteral("/mnt/netpix/"));
    EXPECT_EQ(setting("Windows", "Position"), QStringLiteral("0"));
    EXPECT_EQ(setting("Windows", "LetOnTop"), QStringLiteral("1"));
    // The running values follow at once.
    EXPECT_EQ(appValues().entete, QStringLiteral("Cabinet de radiologie"));
    EXPECT_TRUE(appValues().inverse);
    EXPECT_EQ(appValues().formatEtiquette, 0);
}

TEST_F(OptionsTest, MainWindowPlaceIsSavedOnlyInItsNormalState)
{
    QWidget mainWindow;
    mainWindow.move(20, 30);
    {
        OptionsDialog options(&mainWindow);
        int relayouts = 0;
        options.setRelayout([&] { ++relayouts; });
        options.apply();
        EXPECT_EQ(relayouts, 1);
    }
    EXPECT_EQ(setting("Windows", "PositionLeft"), QString::number(mainWindow.x() * 15));
    saveSetting(QStringLiteral("Windows"), QStringLiteral("PositionLeft"), QStringLiteral("7"));
    mainWindow.setWindowState(Qt::WindowMaximized);
    OptionsDialog(&mainWindow).apply();
    EXPECT_EQ(setting("Windows", "PositionLeft"), QStringLiteral("7"));
}

TEST_F(OptionsTest, BrowseButtonsFillTheirFieldsAndCancelChangesNothing)
{
    OptionsDialog options;
    dialogs_.answerFile(QString()); // cancelled
    options.browseDatabaseButton->Click();
    EXPECT_EQ(options.databasePathEdit->text(), QStringLiteral("/pacs/data/dbase/conquest.db3"));

    dialogs_.answerFile(QStringLiteral("/opt/conquest/data/dbase/conquest.db3"));
    options.browseDatabaseButton->Click();
    EXPECT_EQ(options.databasePathEdit->text(), QStringLiteral("/opt/conquest/data/dbase/conquest.db3"));
    EXPECT_EQ(options.imageFolderEdit->text(), QStringLiteral("/opt/conquest/data/"));
    ASSERT_EQ(dialogs_.files.size(), 2u);
    EXPECT_TRUE(dialogs_.files[0].filters.first().contains(QStringLiteral("*.db3")));
    EXPECT_TRUE(dialogs_.files[0].filters.last().startsWith(QStringLiteral("Tous les fichiers")));

    // The NetPix folder is chosen as a folder (it may be empty), kept with its separator.
    dialogs_.answerFile(QStringLiteral("/mnt/netpix/worklist"));
    options.browseNetPixButton->Click();
    EXPECT_EQ(options.netPixFolderEdit->text(), QStringLiteral("/mnt/netpix/worklist/"));
    ASSERT_EQ(dialogs_.files.size(), 3u);
    EXPECT_EQ(dialogs_.files[2].kind, FileRequest::Kind::Folder);
}

TEST_F(OptionsTest, DicomWorklistFolderIsAppliedAndShownAgain)
{
    {
        OptionsDialog options;
        EXPECT_EQ(options.dicomWorklistFolderEdit->text(), QString()) << "off by default";
        options.dicomWorklistFolderEdit->setText(QStringLiteral("/var/lib/vexadicom/worklist/VEXAWL"));
        options.apply();
    }
    EXPECT_EQ(
        setting("WorkList", "DicomWorklistFolder"), QStringLiteral("/var/lib/vexadicom/worklist/VEXAWL"));
    EXPECT_EQ(appValues().dicomWorklistFolder, QStringLiteral("/var/lib/vexadicom/worklist/VEXAWL"));
    OptionsDialog reopened;
    EXPECT_EQ(reopened.dicomWorklistFolderEdit->text(), QStringLiteral("/var/lib/vexadicom/worklist/VEXAWL"));
}

// Under the database path, the dialog says where a PostgreSQL password is
// kept: in the settings file, private to its owner, or in libpq's places.
TEST_F(OptionsTest, PasswordNoteSaysWhereThePasswordIsKept)
{
    OptionsDialog options;
    const struct {
        QString path;
        QString noteStart; // "" when no note is shown
    } cases[] = {
        {QStringLiteral("/pacs/data/dbase/conquest.db3"), QString()},
        {QStringLiteral("postgresql://conquest:s3cret@pacs/conquest"),
            QStringLiteral("Le mot de passe est gardé dans le fichier de réglages, lisible par vous seul.")},
        {QStringLiteral("postgresql://conquest@pacs/conquest"),
            QStringLiteral("Sans mot de passe dans l'adresse, il est pris dans ~/.pgpass")},
        {QStringLiteral("postgresql:///?service=conquest"),
            QStringLiteral("Sans mot de passe dans l'adresse, il est pris dans ~/.pgpass")},
    };
    for (const auto& c : cases) {
        options.databasePathEdit->setText(c.path);
        EXPECT_EQ(options.passwordNoteLabel->isVisibleTo(&options), !c.noteStart.isEmpty())
            << c.path.toStdString();
        EXPECT_TRUE(options.passwordNoteLabel->text().startsWith(c.noteStart)) << c.path.toStdString();
    }
}
