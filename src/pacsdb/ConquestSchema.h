#pragma once
// Opening Conquest's database from a ConquestPath, and creating the tables of
// a fresh Conquest installation (demo generator, tests).
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

namespace vexa {

enum class SqlBackend { Sqlite, Postgres };

SqlBackend backendOf(const QSqlDatabase& db);

// True when the path is a "postgresql://user:password@host:port/dbname" URL.
bool isPostgresUrl(const QString& conquestPath);

enum class MissingFile { Fail, Create };

// Opens the database named by conquestPath under connectionName (replacing a
// connection of that name). A file path opens SQLite with a busy timeout, so
// Conquest writing at the same moment makes us wait instead of failing; a
// postgresql:// URL opens PostgreSQL. On failure the result is not open and
// *error (when given) holds the provider's description or a French reason.
QSqlDatabase openConquestDatabase(const QString& conquestPath, const QString& connectionName,
    QString* error = nullptr, MissingFile missing = MissingFile::Fail);

// Conquest stores a text column's value as the bytes the modality sent,
// whatever the database's own encoding. Decoded as the data were written:
// in the given Specific Character Set ("ISO_IR 192" UTF-8, "ISO_IR 100"
// Latin-1), else as UTF-8 when the bytes are valid UTF-8 and as
// Windows-1252 (Latin-1's superset) otherwise. Never gives U+FFFD for a
// byte: every byte has a character.
QString decodeStoredText(const QByteArray& bytes, const QString& specificCharacterSet = {});

// A text the PostgreSQL driver read from a LATIN1 database where Conquest
// had stored UTF-8 bytes (an ISO_IR 192 series): each byte became a
// character below U+0100. Gives the UTF-8 reading when the text is exactly
// that, else the text unchanged.
QString repairUtf8ReadAsLatin1(const QString& text);

// The SQL expression giving a text column's stored bytes (a blob or bytea),
// for DecodeStoredText.
QString storedBytesOf(const QString& column, SqlBackend backend);

// The PostgreSQL server's encoding ("UTF8", "LATIN1", "SQL_ASCII"); "UTF8"
// on SQLite. Read once per connection name.
QString serverEncoding(const QSqlDatabase& db);

// A text ready for a column of the database: on a LATIN1 server a letter
// Latin-1 cannot hold is written as the letters it reads as ("Œ" as "OE",
// "ẞ" as "SS", "Ł" as "L"), or "?" when there is none; no NUL anywhere.
QString fitForDatabase(const QString& text, const QString& serverEncoding);

// Creates the five tables of a fresh Conquest database (patients, studies,
// series, images, worklist), with Conquest's own columns only. Returns "" on
// success, else the provider's description.
QString createConquestTables(QSqlDatabase& db);

} // namespace vexa
