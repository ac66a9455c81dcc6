#pragma once
// Opening Conquest's database from a ConquestPath, and creating the tables of
// a fresh Conquest installation (demo generator, tests).
#include <QSqlDatabase>
#include <QString>

namespace vexa {

enum class SqlBackend { Sqlite, Postgres };

SqlBackend BackendOf(const QSqlDatabase& db);

// True when the path is a "postgresql://user:password@host:port/dbname" URL.
bool IsPostgresUrl(const QString& conquestPath);

enum class MissingFile { Fail, Create };

// Opens the database named by conquestPath under connectionName (replacing a
// connection of that name). A file path opens SQLite with a busy timeout, so
// Conquest writing at the same moment makes us wait instead of failing; a
// postgresql:// URL opens PostgreSQL. On failure the result is not open and
// *error (when given) holds the provider's description or a French reason.
QSqlDatabase OpenConquestDatabase(const QString& conquestPath, const QString& connectionName,
    QString* error = nullptr, MissingFile missing = MissingFile::Fail);

// Creates the five tables of a fresh Conquest database (patients, studies,
// series, images, worklist), with Conquest's own columns only. Returns "" on
// success, else the provider's description.
QString CreateConquestTables(QSqlDatabase& db);

} // namespace vexa
