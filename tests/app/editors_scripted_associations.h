#pragma once

#include "app/editors/file_associations.h"

#include <QStringList>

namespace quorvane::testing {

// Associations that answer every lookup with `answer` and record the paths asked for.
class ScriptedAssociations final : public app::FileAssociations {
public:
    app::AssociationResult answer;
    QStringList opened;

    app::AssociationResult OpenWithAssociatedProgram(const QString& path) override {
        opened.append(path);
        return answer;
    }
};

} // namespace quorvane::testing
