#include "base/core/Settings.h"
#include "base/core/Numeric.h"
#include "base/core/PrivateFiles.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <limits>

namespace vexa {
namespace {

const QString applicationName = QStringLiteral("VexaDICOM");
QString explicitSettingsFile;

QString settingsFileOverride()
{
    if (!explicitSettingsFile.isEmpty())
        return explicitSettingsFile;
    return qEnvironmentVariable("VEXADICOM_SETTINGS");
}

QSettings openStore()
{
    const QString file = settingsFileOverride();
    if (!file.isEmpty())
        return QSettings(file, QSettings::IniFormat);
    return QSettings(QSettings::IniFormat, QSettings::UserScope, applicationName, applicationName);
}

QString storeKey(const QString& section, const QString& key)
{
    return section + u'/' + key;
}

// A hand-edited value holding commas comes back from the INI reader as a
// list; the store only knows texts, so it is joined back.
QString asText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// A value holding a password: a URL with one ("postgresql://user:secret@host/db").
bool holdsPassword(const QString& value)
{
    if (!value.contains(QStringLiteral("://")))
        return false;
    return !QUrl(value.trimmed()).password().isEmpty();
}

bool storeHoldsPassword(const QSettings& store)
{
    const QStringList keys = store.allKeys();
    return std::any_of(keys.begin(), keys.end(),
        [&store](const QString& key) { return holdsPassword(asText(store.value(key))); });
}

// Makes the file readable and writable by its owner only, creating it empty
// when missing. The settings are then written through a temporary file that
// takes over the file's permissions, so the password is never readable by
// others, not even for a moment.
void keepPrivate(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (file.open(QIODevice::WriteOnly, OwnerOnlyFile))
            file.close();
    }
    file.setPermissions(OwnerOnlyFile);
}

} // namespace

void setSettingsFile(const QString& path)
{
    explicitSettingsFile = path;
}

QString settingsFile()
{
    return openStore().fileName();
}

QString getSetting(const QString& section, const QString& key, const QString& defaultValue)
{
    const QSettings store = openStore();
    const QString name = storeKey(section, key);
    return store.contains(name) ? asText(store.value(name)) : defaultValue;
}

void saveSetting(const QString& section, const QString& key, const QString& value)
{
    QSettings store = openStore();
    store.setValue(storeKey(section, key), value);
    // A password in the file (a PostgreSQL URL) keeps it to its owner.
    const bool secret = holdsPassword(value) || storeHoldsPassword(store);
    if (secret)
        keepPrivate(store.fileName());
    store.sync();
    if (secret)
        keepPrivate(store.fileName());
}

bool hasSetting(const QString& section, const QString& key)
{
    return openStore().contains(storeKey(section, key));
}

int settingAsInteger(const QString& text)
{
    // Clamped first: a huge stored number must not overflow the conversion.
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    return static_cast<int>(roundHalfEven(std::clamp(numericPrefix(text), low, high)));
}

bool settingAsYesNo(const QString& text)
{
    return numericPrefix(text) != 0.0;
}

int getIntegerSetting(const QString& section, const QString& key, const QString& defaultValue)
{
    return settingAsInteger(getSetting(section, key, defaultValue));
}

bool getYesNoSetting(const QString& section, const QString& key, const QString& defaultValue)
{
    return settingAsYesNo(getSetting(section, key, defaultValue));
}

QString yesNoText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace vexa
