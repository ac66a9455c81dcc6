#include "base/core/Settings.h"
#include "base/core/AppValues.h"
#include "base/core/CurrentPrinter.h"
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

using namespace vexa;

namespace {

// Each test works on its own INI file, never on the user's store.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        setSettingsFile(folder_.filePath("settings.ini"));
    }
    void TearDown() override { setSettingsFile({}); }
    QTemporaryDir folder_;
};

} // namespace

TEST_F(SettingsTest, NothingStoredGivesTheReadersDefaults)
{
    const AppValues v = readAppValues("Bureau-Laser");
    EXPECT_EQ(v.imagePrinter, "Bureau-Laser");
    EXPECT_EQ(v.etiquettePrinter, "Bureau-Laser");
    EXPECT_EQ(v.crPrinter, "Bureau-Laser");
    EXPECT_EQ(v.conquestPath, "");
    EXPECT_EQ(v.entete, "");
    EXPECT_EQ(v.fujiPraticien, "VD");
    EXPECT_TRUE(v.etiquetteAutoPrint);
    EXPECT_TRUE(v.letOnTop);
    EXPECT_FALSE(v.inverse);
    EXPECT_FALSE(v.isEtiquette);
    EXPECT_EQ(v.formatEtiquette, 1);
    EXPECT_EQ(v.nbEtiquette, 1);
    EXPECT_EQ(v.position, 0);
    EXPECT_EQ(v.monitorInterval, 6000);
    EXPECT_EQ(v.todayDate, QDate::currentDate());
    EXPECT_TRUE(v.burnStagingDir.endsWith("/ToBurn.tmp"));
    EXPECT_TRUE(v.dicomExportDir.endsWith("/DCM"));
    EXPECT_FALSE(QFile::exists(folder_.filePath("settings.ini"))) << "reading must not create the store";
}

TEST_F(SettingsTest, StoredTextsReachTheValuesAndSurviveAReopen)
{
    saveSetting("Conquest", "ConquestPath", "/srv/conquest/data/dbase/conquest.db3");
    saveSetting("Print", "Entete", "Cabinet de radiologie, Dr Müller \"Centre\"");
    saveSetting("Print", "NbEtiquette", "3");
    saveSetting("Print", "EtiquetteAutoPrint", "0");
    saveSetting("Print", "ImagePrinter", "Salle 2");
    saveSetting("Print", "FormatEtiquette", "70000"); // beyond the 16-bit field

    const AppValues v = readAppValues("");
    EXPECT_EQ(v.conquestPath, "/srv/conquest/data/dbase/conquest.db3");
    EXPECT_EQ(v.entete, "Cabinet de radiologie, Dr Müller \"Centre\"");
    EXPECT_EQ(v.nbEtiquette, 3);
    EXPECT_FALSE(v.etiquetteAutoPrint);
    EXPECT_EQ(v.imagePrinter, "Salle 2");
    EXPECT_EQ(v.etiquettePrinter, "") << "no printer installed";
    EXPECT_EQ(v.formatEtiquette, 32767);
    EXPECT_TRUE(hasSetting("Print", "Entete"));
    EXPECT_FALSE(hasSetting("Windows", "PositionLeft"));
}

TEST_F(SettingsTest, ImageMemoryLimitIsReadInMegabytesWithinSaneBounds)
{
    struct Case {
        const char* stored; // nullptr: absent
        std::uint64_t megabytes;
    };
    const Case cases[] = {
        {nullptr, 1024},
        {"2048", 2048},
        {" 512 ", 512},
        {"10", 64},
        {"999999", 65536},
        {"0", 1024},
        {"-5", 1024},
        {"beaucoup", 1024},
        {"", 1024},
    };
    for (const Case& c : cases) {
        if (c.stored)
            saveSetting("Image", "MaxImageMemoryMB", QString::fromLatin1(c.stored));
        EXPECT_EQ(readAppValues("").maxImageBytes, c.megabytes << 20) << (c.stored ? c.stored : "absent");
    }
}

TEST_F(SettingsTest, ExplicitFileWinsOverTheEnvironmentVariable)
{
    const QString envFile = folder_.filePath("env.ini");
    qputenv("VEXADICOM_SETTINGS", envFile.toUtf8());
    EXPECT_EQ(settingsFile(), folder_.filePath("settings.ini"));

    setSettingsFile({});
    EXPECT_EQ(settingsFile(), envFile);
    saveSetting("Drive", "Device", "stdio:/tmp/cd.iso");
    qunsetenv("VEXADICOM_SETTINGS");

    EXPECT_EQ(QSettings(envFile, QSettings::IniFormat).value("Drive/Device").toString(), "stdio:/tmp/cd.iso");
    EXPECT_NE(settingsFile(), envFile);
}

TEST(SettingsReading, IntegerAndYesNoReadingsOfStoredTexts)
{
    const std::pair<const char*, int> integers[]
        = {{"2.5", 2}, {"3.5", 4}, {"", 0}, {"abc", 0}, {"-1", -1}, {"12abc", 12}, {"1e12", 2147483647}};
    for (auto [text, expected] : integers)
        EXPECT_EQ(settingAsInteger(text), expected) << text;

    const std::pair<const char*, bool> yesNo[] = {{"-1", true}, {"2", true}, {"0.5", true}, {"1", true},
        {"0", false}, {"", false}, {"abc", false}, {"0.0", false}};
    for (auto [text, expected] : yesNo)
        EXPECT_EQ(settingAsYesNo(text), expected) << text;
}

TEST(CurrentPrinter, SelectionIsExactAndCaseSensitive)
{
    const QStringList installed = {"PDF", "Etiquettes", "Salle-2"};
    setCurrentPrinterName("PDF");
    EXPECT_FALSE(selectPrinterByName("etiquettes", installed));
    EXPECT_FALSE(selectPrinterByName("Etiquette", installed));
    EXPECT_EQ(currentPrinterName(), "PDF");
    EXPECT_TRUE(selectPrinterByName("Etiquettes", installed));
    EXPECT_EQ(currentPrinterName(), "Etiquettes");
}

namespace {

// The file's mode as ls shows it: 0600, 0644...
int fileMode(const QString& path)
{
    return static_cast<int>(
        std::filesystem::status(path.toStdString()).permissions() & std::filesystem::perms::mask);
}

} // namespace

// A password in the settings (a PostgreSQL URL) keeps the file to its owner,
// whether the file is new or was readable by all, and through later writes.
TEST_F(SettingsTest, FileHoldingAPasswordIsReadableByItsOwnerOnly)
{
    const QString path = folder_.filePath("settings.ini");
    saveSetting("Conquest", "ConquestPath", "/var/lib/conquest/data/dbase/conquest.db3");
    ASSERT_TRUE(QFile::setPermissions(path,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    saveSetting("Print", "Entete", "Cabinet");
    EXPECT_EQ(fileMode(path), 0644) << "no password: the file keeps its permissions";

    saveSetting("Conquest", "ConquestPath", "postgresql://conquest:s3cret@pacs:5432/conquest");
    EXPECT_EQ(fileMode(path), 0600);
    saveSetting("Print", "Entete", "Cabinet de radiologie");
    EXPECT_EQ(fileMode(path), 0600) << "a later write keeps it private";
    EXPECT_EQ(getSetting("Conquest", "ConquestPath"), "postgresql://conquest:s3cret@pacs:5432/conquest");

    // A file written first with the password is never readable by others.
    setSettingsFile(folder_.filePath("fresh/settings.ini"));
    saveSetting("Conquest", "ConquestPath", "postgres://conquest:s3cret@pacs/conquest");
    EXPECT_EQ(fileMode(folder_.filePath("fresh/settings.ini")), 0600);
}
