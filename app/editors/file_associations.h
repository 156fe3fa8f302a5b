#pragma once

#include <QString>

namespace quorvane::app {

// The outcome codes of an association lookup. A lookup that fails gives a code below
// kAssociationFound; the codes that the editors report have messages of their own
// (AssociationFailureMessage).
inline constexpr int kLookupOutOfMemory = 0;
inline constexpr int kLookupFileNotFound = 2;   // the file does not exist
inline constexpr int kLookupPathNotFound = 3;   // its folder does not exist either
inline constexpr int kLookupNoAssociation = 31; // no program opens files of its type
inline constexpr int kAssociationFound = 32;

struct AssociationResult {
    int code = kAssociationFound;
    QString program;      // the program found, as the desktop names it
    QString startFailure; // why the program found could not be started; empty when it started
};

// The desktop's association of file types with programs: opens a file with the program that
// the desktop opens it with. The editors use it when no editor is named; tests script it.
class FileAssociations {
public:
    virtual ~FileAssociations() = default;
    // Looks up the program associated with `path` and, when there is one, starts it on the
    // file without waiting for it.
    [[nodiscard]] virtual AssociationResult OpenWithAssociatedProgram(const QString& path) = 0;
};

} // namespace quorvane::app
