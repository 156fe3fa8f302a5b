/*
 * Opens a file with the desktop's default program through GIO. A missing file gives code 2 or 3.
 * For an existing file, its content type selects the default application, and a missing
 * application gives code 31. The chosen application is launched on the file, and its name and any
 * launch error are returned. Each GLib object sits in a unique_ptr whose deleter calls the
 * matching GLib free function, so every return path releases it.
 */
#include "app/editors/gio_file_associations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// GIO names a structure member "signals", a word that Qt defines as a keyword.
#undef signals
#include <gio/gio.h>

#include <memory>

namespace quorvane::app {
namespace {

struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct GErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};
struct GFreeRelease {
    void operator()(gchar* text) const { g_free(text); }
};

using FileHandle = std::unique_ptr<GFile, GObjectRelease>;
using FileInfoHandle = std::unique_ptr<GFileInfo, GObjectRelease>;
using AppInfoHandle = std::unique_ptr<GAppInfo, GObjectRelease>;
using ErrorHandle = std::unique_ptr<GError, GErrorRelease>;
using TextHandle = std::unique_ptr<gchar, GFreeRelease>;

// A missing file whose folder is missing too is a missing path.
int MissingFileCode(const QString& path) {
    QFileInfo file(path);
    // For a missing /a/b/c.txt, the code is 2 when /a/b is a folder and 3 otherwise.
    return QFileInfo(file.absolutePath()).isDir() ? kLookupFileNotFound : kLookupPathNotFound;
}

// The content type of an existing file; its name alone decides when it cannot be read.
TextHandle ContentTypeOf(GFile* file, const QByteArray& localPath) {
    GError* rawError = nullptr;
    FileInfoHandle info(g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                          G_FILE_QUERY_INFO_NONE, nullptr, &rawError));
    // The error is wrapped only so that it is freed; its text is not used.
    ErrorHandle error(rawError);
    // A query can succeed and still report no content type, so both checks are needed.
    if (info && g_file_info_get_content_type(info.get()))
        return TextHandle(g_strdup(g_file_info_get_content_type(info.get())));
    // With no data and a size of 0, the guess rests on the name alone.
    return TextHandle(g_content_type_guess(localPath.constData(), nullptr, 0, nullptr));
}

} // namespace

AssociationResult GioFileAssociations::OpenWithAssociatedProgram(const QString& path) {
    // An empty path counts as a missing file and is never looked up.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {path.isEmpty() ? kLookupFileNotFound : MissingFileCode(path), {}, {}};

    // The path is made absolute and cleaned, then encoded as the file system expects, before GIO
    // sees it.
    QByteArray localPath = QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    FileHandle file(g_file_new_for_path(localPath.constData()));
    TextHandle contentType = ContentTypeOf(file.get(), localPath);
    // FALSE also admits applications that accept only local paths, not URIs.
    AppInfoHandle program(contentType ? g_app_info_get_default_for_type(contentType.get(), FALSE)
                                      : nullptr);
    if (!program)
        return {kLookupNoAssociation, {}, {}};

    AssociationResult result;
    result.program = QString::fromUtf8(g_app_info_get_display_name(program.get()));
    // A one-element GList on the stack; the file stays owned by its handle.
    GList files{file.get(), nullptr, nullptr};
    GError* rawError = nullptr;
    if (!g_app_info_launch(program.get(), &files, nullptr, &rawError)) {
        ErrorHandle error(rawError);
        result.startFailure =
            error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    }
    return result;
}

} // namespace quorvane::app
