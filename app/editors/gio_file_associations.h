#pragma once

#include "app/editors/file_associations.h"

namespace quorvane::app {

// The associations of the desktop's own database, through GIO: the file's content type (from
// its name and its first bytes), then the default application for that type, launched as its
// desktop entry says.
class GioFileAssociations final : public FileAssociations {
public:
    AssociationResult OpenWithAssociatedProgram(const QString& path) override;
};

} // namespace quorvane::app
