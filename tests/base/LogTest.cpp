#include "base/core/Log.h"
#include "ScriptedDialogService.h"
#include "base/core/DialogService.h"
#include "base/core/Settings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

using namespace vexa;

namespace {

// Each test logs into a file of its own and reads it back.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        setSettingsFile(folder_.filePath("settings.ini"));
        rereadLogSettings();
    }
    void TearDown() override
    {
        stopLogFile();
        setSettingsFile({});
        rereadLogSettings();
    }
    QString logPath() const { return folder_.filePath("state/VexaDICOM/vexadicom.log"); }
    QString logText() const
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QTemporaryDir folder_;
};

} // namespace

TEST_F(LogTest, LogFileFollowsXdgStateHome)
{
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", folder_.filePath("state").toUtf8());
    EXPECT_EQ(logFilePath(), folder_.filePath("state/VexaDICOM/vexadicom.log"));
    qunsetenv("XDG_STATE_HOME");
    EXPECT_EQ(logFilePath(), QDir::homePath() + "/.local/state/VexaDICOM/vexadicom.log");
    qputenv("XDG_STATE_HOME", saved);
}

// Messages shown, their answers and the error icons' level all reach the
// log, whoever the dialog service is; typed texts and chosen paths do not.
TEST_F(LogTest, EveryMessageShownIsLoggedWithItsAnswer)
{
    ASSERT_TRUE(startLogFile(logPath()));
    ScriptedDialogService scripted;
    scripted.answerMessage(MsgResult::Yes);
    scripted.answerInput(QStringLiteral("MARTIN PAUL"));
    scripted.answerFile(QStringLiteral("/home/cabinet/MARTIN PAUL.rtf"));
    msgBox("Voulez-vous graver ce CD ?", MsgIcon::Question, MsgButtons::YesNo, "Gravure");
    msgBox("Le CD n'a pas pu être gravé :\r\nplus de place", MsgIcon::Critical, MsgButtons::Ok, "Erreur");
    dialogs().input({"Saisir le nom du praticien", "Nouveau Praticien", {}});
    dialogs().file({FileRequest::Kind::Save, "Enregistrer le compte-rendu", {}, {}});

    const QString log = logText();
    EXPECT_TRUE(log.contains("info vexa.dialogs: question « Gravure » : Voulez-vous graver ce CD ?"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("info vexa.dialogs: réponse « Gravure » : Oui"));
    EXPECT_TRUE(log.contains(
        "warning vexa.dialogs: erreur « Erreur » : Le CD n'a pas pu être gravé : | plus de place"));
    EXPECT_FALSE(log.contains("réponse « Erreur »")) << "a plain message has no answer to log";
    EXPECT_TRUE(log.contains("saisie « Nouveau Praticien » : Saisir le nom du praticien -> validée"));
    EXPECT_TRUE(log.contains("choix de fichier « Enregistrer le compte-rendu » -> choisi"));
    EXPECT_FALSE(log.contains("MARTIN"));
    EXPECT_EQ(scripted.messages.size(), 2u) << "the scripted service still answers";
}

TEST_F(LogTest, PatientNamesAndPasswordsStayOutOfTheLog)
{
    ASSERT_TRUE(startLogFile(logPath()));
    notePatientName("DUPONT^JEAN^^");
    const struct {
        QString text;
        QString logged;
    } cases[] = {
        {"Compte-rendu de DUPONT JEAN enregistré", "Compte-rendu de [patient] enregistré"},
        {"fichier /home/cabinet/Dupont Jean 20261210.pdf", "fichier /home/cabinet/[patient] 20261210.pdf"},
        {"patient MARTIN^LUC^^^ introuvable", "patient [patient] introuvable"},
        {"patient DE LA TOUR^MARIE introuvable", "patient [patient] introuvable"},
        {"base postgresql://conquest:s3cret@pacs:5432/conquest fermée",
            "base postgresql://conquest:***@pacs:5432/conquest fermée"},
        {"libpq host=pacs password='a b' user=x", "libpq host=pacs password=*** user=x"},
        {"Aucune imprimante n'est installée.", "Aucune imprimante n'est installée."},
    };
    for (const auto& c : cases)
        qCWarning(logDatabase).noquote() << c.text;
    const QString log = logText();
    for (const auto& c : cases)
        EXPECT_TRUE(log.contains("warning vexa.database: " + c.logged + "\n")) << c.text.toStdString() << "\n"
                                                                               << log.toStdString();

    // The debug setting lets the names through, never the password.
    saveSetting("Debug", "LogPatientNames", "1");
    rereadLogSettings();
    qCInfo(logDatabase).noquote() << "patient MARTIN^LUC ouvert, base postgresql://c:s3cret@pacs/c";
    EXPECT_TRUE(logText().contains("patient MARTIN^LUC ouvert, base postgresql://c:***@pacs/c"));
    EXPECT_EQ(patientForLog("MARTIN^LUC"), "MARTIN^LUC");
    saveSetting("Debug", "LogPatientNames", "0");
    rereadLogSettings();
    EXPECT_EQ(patientForLog("MARTIN^LUC"), "[patient]");
}

TEST_F(LogTest, LongActionsLogStartEndAndDuration)
{
    ASSERT_TRUE(startLogFile(logPath()));
    {
        TimedAction burning(QStringLiteral("Gravure du CD"));
    }
    {
        TimedAction printing(QStringLiteral("Impression de la planche"));
        printing.fail(QStringLiteral("imprimante absente"));
    }
    const QString log = logText();
    EXPECT_TRUE(log.contains("info vexa.actions: début : Gravure du CD\n"));
    EXPECT_TRUE(
        log.contains(QRegularExpression("info vexa.actions: fin : Gravure du CD \\(\\d+\\.\\d s\\)\n")));
    EXPECT_TRUE(log.contains(QRegularExpression(
        "warning vexa.actions: échec : Impression de la planche \\(\\d+\\.\\d s\\) : imprimante absente\n")));
}

// The file is private, rotates past its size and keeps a fixed number of
// old files; the newest lines are always in vexadicom.log.
TEST_F(LogTest, FileIsPrivateAndRotates)
{
    ASSERT_TRUE(startLogFile(logPath(), {400, 2}));
    for (int i = 0; i < 40; ++i)
        qCInfo(logStartup, "ligne %d", i);
    const auto mode
        = std::filesystem::status(logPath().toStdString()).permissions() & std::filesystem::perms::mask;
    EXPECT_EQ(static_cast<int>(mode), 0600);
    EXPECT_TRUE(QFile::exists(logPath() + ".1"));
    EXPECT_TRUE(QFile::exists(logPath() + ".2"));
    EXPECT_FALSE(QFile::exists(logPath() + ".3"));
    EXPECT_LE(QFile(logPath()).size(), 400);
    EXPECT_TRUE(logText().contains("ligne 39\n"));
}
