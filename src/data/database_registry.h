#pragma once

#include <QString>
#include <QStringList>

namespace qv {
class ProgramFolder;
class Dialogs;
}  // namespace qv

namespace qv::data {

class Session;
class CipherKeys;

// Names of every connection of the program.
inline constexpr const char* kForeignVoice = "Foreign_Voice";
inline constexpr const char* kMenuData = "Menu_Data";
inline constexpr const char* kUserData = "User_Data";
inline constexpr const char* kGrammar = "Grammar";
inline constexpr const char* kResourceData = "Resource_Data";
inline constexpr const char* kUnFinishedDB = "UnFinishedDB";
inline constexpr const char* kWordData = "Word_Data";
inline constexpr const char* kSentenceData = "Sentence_Data";
inline constexpr const char* kCuTable = "CuTable";
inline constexpr const char* kMemory = "MEMORY";

// Sets file, password and name of the main window's fixed connections; opens nothing.
void configureMainConnections(Session& session, const ProgramFolder& folder, const CipherKeys& keys);
// The configuration database of the start-up window ("data\QvCuVar.Dat", CuTable).
void configureConfigConnection(Session& session, const ProgramFolder& folder, const CipherKeys& keys);
// The connections the shell disconnects when a module closes (UnFinishedDB stays).
QStringList moduleReleasedConnections();

// Points Word_Data or Sentence_Data at a course book's file. kind is "Word" or "Sentence";
// any other kind, or an empty book, does nothing. Each failed check shows the book message once
// and leaves the current book connection unchanged; so does a file name that leaves the data
// folder, and a word book file that does not open (damaged, empty, another password), each with
// the file's own message. Errors of the catalogue itself propagate as DbError.
void OpenBookDatabase(Session& session, const ProgramFolder& folder, const CipherKeys& keys, Dialogs& dialogs,
                      const QString& kind, const QString& book);

// True for a catalogue's DBFileName that names a file in the data folder itself: a plain name,
// with no folder, drive or parent step in it.
bool isBookFileName(const QString& fileName);

}  // namespace qv::data
