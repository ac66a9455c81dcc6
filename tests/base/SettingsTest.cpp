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
        ASSERT_TRUE(folder.isValid());
        SetSettingsFile(folder.filePath("settings.ini"));
    }
    void TearDown() override { SetSettingsFile({}); }
    QTemporaryDir folder;
};

} // namespace

TEST_F(SettingsTest, NothingStoredGivesTheReadersDefaults)
{
    const AppValues v = ReadAppValues("Bureau-Laser");
    EXPECT_EQ(v.ImagePrinter, "Bureau-Laser");
    EXPECT_EQ(v.EtiquettePrinter, "Bureau-Laser");
    EXPECT_EQ(v.CR_Printer, "Bureau-Laser");
    EXPECT_EQ(v.ConquestPath, "");
    EXPECT_EQ(v.Entete, "");
    EXPECT_EQ(v.FujiPraticien, "VD");
    EXPECT_TRUE(v.EtiquetteAutoPrint);
    EXPECT_TRUE(v.LetOnTop);
    EXPECT_FALSE(v.Inverse);
    EXPECT_FALSE(v.IsEtiquette);
    EXPECT_EQ(v.FormatEtiquette, 1);
    EXPECT_EQ(v.NbEtiquette, 1);
    EXPECT_EQ(v.Position, 0);
    EXPECT_EQ(v.MonitorInterval, 6000);
    EXPECT_EQ(v.TodayDate, QDate::currentDate());
    EXPECT_TRUE(v.BurnStagingDir.endsWith("/ToBurn.tmp"));
    EXPECT_TRUE(v.DicomExportDir.endsWith("/DCM"));
    EXPECT_FALSE(QFile::exists(folder.filePath("settings.ini"))) << "reading must not create the store";
}

TEST_F(SettingsTest, StoredTextsReachTheValuesAndSurviveAReopen)
{
    SaveSetting("Conquest", "ConquestPath", "/srv/conquest/data/dbase/conquest.db3");
    SaveSetting("Print", "Entete", "Cabinet de radiologie, Dr Müller \"Centre\"");
    SaveSetting("Print", "NbEtiquette", "3");
    SaveSetting("Print", "EtiquetteAutoPrint", "0");
    SaveSetting("Print", "ImagePrinter", "Salle 2");
    SaveSetting("Print", "FormatEtiquette", "70000"); // beyond the 16-bit field

    const AppValues v = ReadAppValues("");
    EXPECT_EQ(v.ConquestPath, "/srv/conquest/data/dbase/conquest.db3");
    EXPECT_EQ(v.Entete, "Cabinet de radiologie, Dr Müller \"Centre\"");
    EXPECT_EQ(v.NbEtiquette, 3);
    EXPECT_FALSE(v.EtiquetteAutoPrint);
    EXPECT_EQ(v.ImagePrinter, "Salle 2");
    EXPECT_EQ(v.EtiquettePrinter, "") << "no printer installed";
    EXPECT_EQ(v.FormatEtiquette, 32767);
    EXPECT_TRUE(HasSetting("Print", "Entete"));
    EXPECT_FALSE(HasSetting("Windows", "PositionLeft"));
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
            SaveSetting("Image", "MaxImageMemoryMB", QString::fromLatin1(c.stored));
        EXPECT_EQ(ReadAppValues("").MaxImageBytes, c.megabytes << 20) << (c.stored ? c.stored : "absent");
    }
}

TEST_F(SettingsTest, ExplicitFileWinsOverTheEnvironmentVariable)
{
    const QString envFile = folder.filePath("env.ini");
    qputenv("VEXADICOM_SETTINGS", envFile.toUtf8());
    EXPECT_EQ(SettingsFile(), folder.filePath("settings.ini"));

    SetSettingsFile({});
    EXPECT_EQ(SettingsFile(), envFile);
    SaveSetting("Drive", "Device", "stdio:/tmp/cd.iso");
    qunsetenv("VEXADICOM_SETTINGS");

    EXPECT_EQ(QSettings(envFile, QSettings::IniFormat).value("Drive/Device").toString(), "stdio:/tmp/cd.iso");
    EXPECT_NE(SettingsFile(), envFile);
}

TEST(SettingsReading, IntegerAndYesNoReadingsOfStoredTexts)
{
    const std::pair<const char*, int> integers[]
        = {{"2.5", 2}, {"3.5", 4}, {"", 0}, {"abc", 0}, {"-1", -1}, {"12abc", 12}, {"1e12", 2147483647}};
    for (auto [text, expected] : integers)
        EXPECT_EQ(SettingAsInteger(text), expected) << text;

    const std::pair<const char*, bool> yesNo[] = {{"-1", true}, {"2", true}, {"0.5", true}, {"1", true},
        {"0", false}, {"", false}, {"abc", false}, {"0.0", false}};
    for (auto [text, expected] : yesNo)
        EXPECT_EQ(SettingAsYesNo(text), expected) << text;
}

TEST(CurrentPrinter, SelectionIsExactAndCaseSensitive)
{
    const QStringList installed = {"PDF", "Etiquettes", "Salle-2"};
    SetCurrentPrinterName("PDF");
    EXPECT_FALSE(SelectPrinterByName("etiquettes", installed));
    EXPECT_FALSE(SelectPrinterByName("Etiquette", installed));
    EXPECT_EQ(CurrentPrinterName(), "PDF");
    EXPECT_TRUE(SelectPrinterByName("Etiquettes", installed));
    EXPECT_EQ(CurrentPrinterName(), "Etiquettes");
}

namespace {

// The file's mode as ls shows it: 0600, 0644...
int FileMode(const QString& path)
{
    return static_cast<int>(
        std::filesystem::status(path.toStdString()).permissions() & std::filesystem::perms::mask);
}

} // namespace

// A password in the settings (a PostgreSQL URL) keeps the file to its owner,
// whether the file is new or was readable by all, and through later writes.
TEST_F(SettingsTest, FileHoldingAPasswordIsReadableByItsOwnerOnly)
{
    const QString path = folder.filePath("settings.ini");
    SaveSetting("Conquest", "ConquestPath", "/var/lib/conquest/data/dbase/conquest.db3");
    ASSERT_TRUE(QFile::setPermissions(path,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    SaveSetting("Print", "Entete", "Cabinet");
    EXPECT_EQ(FileMode(path), 0644) << "no password: the file keeps its permissions";

    SaveSetting("Conquest", "ConquestPath", "postgresql://conquest:s3cret@pacs:5432/conquest");
    EXPECT_EQ(FileMode(path), 0600);
    SaveSetting("Print", "Entete", "Cabinet de radiologie");
    EXPECT_EQ(FileMode(path), 0600) << "a later write keeps it private";
    EXPECT_EQ(GetSetting("Conquest", "ConquestPath"), "postgresql://conquest:s3cret@pacs:5432/conquest");

    // A file written first with the password is never readable by others.
    SetSettingsFile(folder.filePath("fresh/settings.ini"));
    SaveSetting("Conquest", "ConquestPath", "postgres://conquest:s3cret@pacs/conquest");
    EXPECT_EQ(FileMode(folder.filePath("fresh/settings.ini")), 0600);
}
